#pragma once
// The edit dialogs of the records made of effect rows: "Spellmaking"
// (template 164, spells), "Enchanting" (template 166, enchantments) and
// "Alchemy" (template 165, potions). Each is opened with an
// OBJECT_DIALOG_PARAMS (the record, or null for a new one) and recomputes
// the costs whenever a row changes. Modeless; any number can be open.
#include "platform/WinTypes.h"

struct OBJECT_DIALOG_PARAMS;

win::INT_PTR SpellmakingDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::INT_PTR EnchantingDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::INT_PTR AlchemyDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

constexpr int SpellmakingTemplate = 164;
constexpr int AlchemyTemplate = 165;
constexpr int EnchantingTemplate = 166;

// Adapt the Spellmaking dialog to a spell type, the Enchanting dialog to a
// cast type: the effects each row may hold, the costs that apply.
void SpellTypeChanged(win::HWND dialog, int type);
void EnchantCastTypeChanged(win::HWND dialog, int castType);

#pragma once
// How the record classes fill and read their edit dialogs without knowing the
// windowing layer: the controls of a dialog are reached by id through these
// services, which the windowing layer installs at start-up (and tests replace
// with a fake dialog). Until then every call does nothing and reads empty.
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

class VRK3Object;

struct DialogControlServices {
    void (*setText)(win::HWND dialog, int id, const char* text) = nullptr;
    // The control's text, at most maxLength characters (all of it for a negative maxLength).
    std::string (*getText)(win::HWND dialog, int id, int maxLength) = nullptr;
    void (*setChecked)(win::HWND dialog, int id, bool checked) = nullptr;
    bool (*isChecked)(win::HWND dialog, int id) = nullptr;
    // Selects the first combo-box entry that begins with the text (from the top).
    void (*selectComboString)(win::HWND dialog, int id, const char* text) = nullptr;
    // Selects the entry whose text is exactly the text; none when there is none.
    void (*selectComboExact)(win::HWND dialog, int id, const char* text) = nullptr;
    // Selects the entry at index (-1: none).
    void (*selectComboIndex)(win::HWND dialog, int id, int index) = nullptr;
    // The item data of the selected entry; false when nothing is selected.
    bool (*getComboData)(win::HWND dialog, int id, std::intptr_t* data) = nullptr;
    // Removes every entry.
    void (*resetCombo)(win::HWND dialog, int id) = nullptr;
    void (*enableControl)(win::HWND dialog, int id, bool enable) = nullptr;
    // List views: removes every column and row; adds a column at the end
    // (format: 0 left, 1 right, 2 centred); adds a row whose texts and image
    // are asked of the dialog when shown, with the data as its item data.
    void (*listViewReset)(win::HWND dialog, int id) = nullptr;
    void (*listViewAddColumn)(win::HWND dialog, int id, const char* title, int width, int format) = nullptr;
    void (*listViewAddRow)(win::HWND dialog, int id, std::intptr_t data) = nullptr;
    // Every descendant window of the dialog.
    void (*enableChildControls)(win::HWND dialog, bool enable) = nullptr;
    // Replaces the question whether the references of a master object made
    // persistent are to be altered ("Alter References?", which is asked
    // through the message box by default).
    void (*warnPersistentMaster)(VRK3Object* record) = nullptr;
};

// Returns the services replaced.
DialogControlServices SetDialogControlServices(const DialogControlServices& services);

// The ids that mean the same in every object dialog template.
namespace DialogControl {
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int ID = 1028;
constexpr int Value = 1029;
constexpr int ArtFile = 1043;
constexpr int InventoryImage = 1044;
constexpr int Name = 1060;
constexpr int Quality = 1067;
constexpr int Script = 1226;
constexpr int Weight = 1478;
constexpr int Persistent = 1683;
constexpr int Blocked = 1684;
} // namespace DialogControl

void DialogSetText(win::HWND dialog, int id, const char* text);
// At most maxLength characters; a negative maxLength reads the whole text.
std::string DialogGetText(win::HWND dialog, int id, int maxLength = 31);
void DialogSetChecked(win::HWND dialog, int id, bool checked);
bool DialogIsChecked(win::HWND dialog, int id);
void DialogSelectComboString(win::HWND dialog, int id, const char* text);
void DialogSelectComboExact(win::HWND dialog, int id, const char* text);
void DialogSelectComboIndex(win::HWND dialog, int id, int index);
bool DialogGetComboData(win::HWND dialog, int id, std::intptr_t* data);
void DialogResetCombo(win::HWND dialog, int id);
void DialogEnableControl(win::HWND dialog, int id, bool enable);
void DialogListViewReset(win::HWND dialog, int id);
void DialogListViewAddColumn(win::HWND dialog, int id, const char* title, int width, int format);
void DialogListViewAddRow(win::HWND dialog, int id, std::intptr_t data);
void EnableChildControls(win::HWND dialog, bool enable);
void WarnPersistentMaster(VRK3Object* record);

#pragma once
// The "Enter a string" dialog (template 174): one line of text. Its contract
// is shared by every caller (records/EnterString.h): the limit comes from
// EnterStringLimit, the initial text and the answer from
// ScratchBuffers::Buffer1, the caption from the creation parameter (null keeps
// "Enter a string"). Ends with 1 for OK with a non-empty text, else 0.
#include "platform/ui/Windows.h"

constexpr int kEnterStringTemplate = 174;
constexpr int kEnterStringEdit = 1000;

win::INT_PTR EnterStringDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Puts the real dialog behind the "Enter a string" question of the modal hook
// (RunEnterStringDialog), so the loader's and every window's prompt shows it.
void InstallEnterStringDialog();

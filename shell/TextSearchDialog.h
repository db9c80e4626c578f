#pragma once
// Edit > Find Text ("Text Search", template 233) and Edit > Search &
// Replace... ("Search & Replace", template 198), modeless, owned by the frame.
#include "platform/ui/Windows.h"

win::INT_PTR TextSearchDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::INT_PTR SearchReplaceDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Edit > Find Text (40254) and Search & Replace... (40179).
void RegisterTextSearchCommands();
void RegisterSearchReplaceCommand();

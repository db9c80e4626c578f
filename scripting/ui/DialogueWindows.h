#pragma once
// The dialogue windows: the Dialogue editor (any number open at once, each
// for everyone or filtered to one speaker) and the Journal Preview it opens.
#include "platform/ui/Windows.h"

class VRK3Object;

namespace DialogueWindowIds {
constexpr int DialogueTemplate = 151;
constexpr int JournalPreviewTemplate = 222;
// Sent to the Dialogue window by its Journal Preview when that closes.
constexpr win::UINT PreviewClosed = 1050;
} // namespace DialogueWindowIds

// Opens a Dialogue window (modeless) for everyone, or with the creature or
// NPC whose topics and responses alone it lists.
win::HWND OpenDialogueWindow(win::HWND owner, VRK3Object* filter);
win::INT_PTR DialogueDlgProc(win::HWND window, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Opens the Journal Preview (modeless); the opener hears PreviewClosed.
win::HWND OpenJournalPreview(win::HWND opener);
win::INT_PTR JournalPreviewDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

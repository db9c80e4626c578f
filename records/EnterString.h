#pragma once
// The "Enter a string" question (dialog template 174): one line of text, such
// as a new ID for a record whose ID is taken. Its contract is shared by every
// caller: the caller sets EnterStringLimit, puts the initial text into
// ScratchBuffers::Buffer1 and runs the dialog; the answer comes back in the
// same buffer. It goes through the modal hook (platform/ModalHook.h) as a
// request of kind EnterString: caption, initial text in `path`, the limit in
// `type`; the answer's result is IDOK or IDCANCEL and its `text` the entry.
// The loader sits below the dialogs library, so the question lives here and
// the edit dialogs reuse it; the windowing layer's presenter shows the real
// dialog.
#include "platform/WinTypes.h"

#include <cstdint>

// The most characters the user may enter; 260 at start, below 512 always.
// Callers set it first: 31 for record IDs and names, 63 for cell names.
extern std::uint32_t EnterStringLimit;

// 1 when the user pressed OK with a non-empty text: Buffer1 holds it (at most
// EnterStringLimit characters). 0 for Cancel, leaving Buffer1 as it was, or
// for OK with an empty text, leaving Buffer1 empty. Null caption: "Enter a string".
int RunEnterStringDialog(win::HWND owner, const char* caption);

#pragma once
// Opening an object's edit dialog from the windows that live below the
// dialogs library (the render window's double-click on a placed reference,
// the Cell View). The dialogs library installs the opener at start-up; until
// then nothing opens.
#include "platform/WinTypes.h"

#include <cstdint>

class VRK3Object;

// The kind's edit dialog, modeless and owned by `owner`, on the record (null:
// a new record of the kind); for a placed reference also the reference and
// its placement block. Gives the dialog's window, null when none opened.
using EditDialogOpener = win::HWND (*)(win::HWND owner, std::uint32_t tag, VRK3Object* object,
                                       VRK3Object* reference, void* placement);
EditDialogOpener SetEditDialogOpener(EditDialogOpener opener);
win::HWND OpenEditDialog(win::HWND owner, std::uint32_t tag, VRK3Object* object,
                         VRK3Object* reference = nullptr, void* placement = nullptr);

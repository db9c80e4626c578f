#pragma once
// Whether a dialog has a control of the id: records that fill several
// templates of one dialog leave a flag alone whose box the shown template
// lacks, rather than reading the missing box as unchecked. The dialog layer
// installs the query; without it every control counts as present.
#include "platform/WinTypes.h"

bool DialogHasControl(win::HWND dialog, int id);
using DialogControlQuery = bool (*)(win::HWND dialog, int id);
DialogControlQuery SetDialogControlQuery(DialogControlQuery query);

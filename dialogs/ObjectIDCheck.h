#pragma once
// The check every edit dialog makes before it gives a record a new ID.
#include "platform/WinTypes.h"

// True when no record of the store has the ID; otherwise shows "Objects ID is
// not unique!" with the kind of the record that has it ("Object ID Error").
bool IsObjectIDFree(win::HWND dialog, const char* id);

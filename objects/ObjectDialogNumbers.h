#pragma once
// The number fields of the object edit dialogs: decimals shown with two
// places, unsigned whole numbers, and the reading back of both. A number read
// back is limited to what its record field holds, so nothing is cut to the
// field's width behind the user's back.
#include "platform/WinTypes.h"

#include <cstdint>

void DialogSetFloat(win::HWND dialog, int id, float value);
// The text as a decimal number; 0 for a text that is none.
float DialogGetFloat(win::HWND dialog, int id);
void DialogSetUnsigned(win::HWND dialog, int id, uint32_t value);
// The text as a whole number from 0 to max (a larger one gives max, a text
// that is no number or is negative gives 0).
uint32_t DialogGetUnsigned(win::HWND dialog, int id, uint32_t max);

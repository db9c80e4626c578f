#pragma once
// A whole number read back from an object dialog is limited to what its
// record field holds, so nothing is cut to the field's width behind the
// user's back.
#include "records/DialogControls.h"

#include <cstdint>

// The text as a whole number from 0 to max (a larger one gives max, a text
// that is no number or is negative gives 0).
std::uint32_t DialogGetUnsigned(win::HWND dialog, int id, std::uint32_t max);

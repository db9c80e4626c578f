/*
 * Caps a number read from a dialog: 300 with max 255 gives 255.
 */
#include "objects/ObjectDialogNumbers.h"

#include <algorithm>

std::uint32_t DialogGetUnsigned(win::HWND dialog, int id, std::uint32_t max) {
    return std::min(DialogGetUnsigned(dialog, id), max);
}

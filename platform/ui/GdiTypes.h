#pragma once
// Handles of drawing objects (brushes, pens, fonts, regions), kept apart so
// that window-class descriptions can name a background brush.
#include "platform/WinTypes.h"

namespace win {

struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HPEN__;
using HPEN = HPEN__*;
struct HFONT__;
using HFONT = HFONT__*;

} // namespace win

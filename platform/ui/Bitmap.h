#pragma once
// Bitmap resources: the program's bitmap strips (toolbar buttons, item icons),
// described in the resource script and drawn when they are loaded. The
// bitmaps are the drawing layer's (Gdi.h); free them with DeleteObject.
#include "platform/ui/Gdi.h"

namespace win {

// A bitmap resource by number (MAKEINTRESOURCEA) or name; null when there is none.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);

} // namespace win

#pragma once
// Files dropped from the desktop: a window that accepts them gets
// WM_DROPFILES (posted) with a drop handle in wParam; the handle gives the
// dropped paths (in the program's form, "\" between the parts) and the point,
// and is freed with DragFinish.
#include "platform/ui/Windows.h"

namespace win {

struct HDROP__;
using HDROP = HDROP__*;

void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of files. A null buffer: the length of that
// path. Else copies the path (cut to the size) and returns its length.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The drop point in the window's client coordinates; TRUE when it was in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

} // namespace win

#include <string>
#include <vector>

namespace platform::ui {
// A drop handle of the paths and the point, as a drop from the desktop makes
// one (for code that hands a window files, and for tests); freed by DragFinish.
win::HDROP MakeFileDrop(std::vector<std::string> paths, win::POINT point);
} // namespace platform::ui

// The keys of the render window that the mouse work depends on: the axis and
// drag-variant keys held during drags (X, Y, Z, S, V), Space and Shift for
// pan and orbit, and the undo, redo and clipboard shortcuts.
#include "platform/ui/WinKeys.h"
#include "platform/ui/Windows.h"
#include "records/BrowserWindows.h"
#include "render/PathGridEditing.h"
#include "render/RenderWindow.h"
#include "render/SelectionMoves.h"
#include "render/UndoList.h"

using namespace win;

namespace {

constexpr int kCmdUndo = 40143, kCmdRedo = 40164, kCmdSave = 40146;
constexpr UINT kCopy = 40149, kCut = 40150, kPaste = 40151, kPasteInPlace = 40188;

void MainCommand(int id) {
    if (MainWindow) SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void KeyDown(HWND window, RenderWindowState& s, WPARAM key) {
    const bool ctrl = s.ctrlHeld;
    switch (key) {
    case VK_BACK:
        if (TheUndoList) TheUndoList->Undo();
        break;
    case VK_SHIFT:
        if (!s.shiftOrbit) {
            s.shiftOrbit = true;
            SetCapture(window);
        }
        return;
    case VK_CONTROL:
        s.ctrlHeld = true;
        return;
    case VK_SPACE:
        if (!s.pan) {
            s.pan = true;
            SetCapture(window);
        }
        return;
    case VK_DELETE:
        if (!s.selectionDrag && !s.rotationDrag && !s.shiftOrbit && !s.landscapeMode && !s.aiMarkerMode &&
            !s.pathGridMode)
            renderwindow::DeleteSelection(window, s);
        break;
    case 'C':
        if (ctrl) SendMessageA(window, kCopy, 0, 0);
        break;
    case 'S':
        if (ctrl) MainCommand(kCmdSave);
        s.holdS = true;
        break;
    case 'V':
        if (ctrl) {
            SendMessageA(window, s.shiftOrbit ? kPasteInPlace : kPaste, 0, 0);
        } else if (!s.holdV) {
            s.holdV = true;
            SetCapture(window);
        }
        return;
    case 'X':
        if (ctrl) {
            SendMessageA(window, kCut, 0, 0);
        } else {
            ResetRotationAccumulators();
            s.holdX = true;
        }
        return;
    case 'Y':
        if (ctrl) {
            MainCommand(kCmdRedo);
        } else {
            ResetRotationAccumulators();
            s.holdY = true;
        }
        return;
    case 'Z':
        if (ctrl) {
            MainCommand(kCmdUndo);
        } else {
            ResetRotationAccumulators();
            s.holdZ = true;
        }
        return;
    default:
        return;
    }
    renderwindow::Redraw(s);
}

void KeyUp(RenderWindowState& s, WPARAM key) {
    switch (key) {
    case VK_SHIFT:
        ReleaseCapture();
        s.orbitAnchorFixed = false;
        s.shiftOrbit = false;
        break;
    case VK_CONTROL:
        s.ctrlHeld = false;
        break;
    case VK_SPACE:
        s.pan = false;
        break;
    case 'S':
        s.holdS = false;
        break;
    case 'V':
        s.holdV = false;
        ReleaseCapture();
        break;
    case 'X':
        ResetRotationAccumulators();
        s.holdX = false;
        break;
    case 'Y':
        ResetRotationAccumulators();
        s.holdY = false;
        break;
    case 'Z':
        ResetRotationAccumulators();
        s.holdZ = false;
        break;
    default:
        break;
    }
}

} // namespace

namespace renderwindow {

bool OnKey(HWND window, RenderWindowState& s, UINT message, WPARAM key) {
    if (message == WM_KEYDOWN && OnPathGridKey(s, key)) return true;
    if (message == WM_KEYDOWN) {
        KeyDown(window, s, key);
        return true;
    }
    if (message == WM_KEYUP) {
        KeyUp(s, key);
        return true;
    }
    return false;
}

} // namespace renderwindow

// The keys of the render window: the axis and drag-variant keys held during
// drags (X, Y, Z, S, V), Space and Shift for pan and orbit, the undo, redo and
// clipboard shortcuts, the framing views (C, T), the display switches (L, M,
// W, Shift+C), drop to surface (F), actor animation (Scroll Lock, Print
// Screen), the reference number check and the scene inspector (F10).
#include "engine/NiNode.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinStyles.h"
#include "platform/ui/Windows.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "render/NiTreeCtrl.h"
#include "render/PathGridEditing.h"
#include "render/RenderEditingHooks.h"
#include "render/RenderHelpers.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/SceneRoots.h"
#include "render/SelectionMoves.h"
#include "render/UndoList.h"
#include "render/VirtualIndexCheck.h"
#include "world/VRK3Reference.h"

using namespace win;

namespace {

constexpr int kCmdUndo = 40143, kCmdRedo = 40164, kCmdSave = 40146;
constexpr int kCmdFind = 40101;
constexpr UINT kCopy = 40149, kCut = 40150, kPaste = 40151, kPasteInPlace = 40188;
constexpr UINT kMarkers = 40030, kLightRadius = 40031, kWireframe = 40118;
constexpr const char* kSceneGraphTitle = "VRK Kostrel Scene Graph";

void MainCommand(int id) {
    if (MainWindow) SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

bool NormalMode(const RenderWindowState& s) {
    return !s.landscapeMode && !s.pathGridMode && !s.aiMarkerMode;
}

// The point the framing keys aim at in the editing modes: the land under the
// mouse, or in AI-marker mode what the marker's dialog answers.
Point3 FindAnchor(RenderWindowState& s) {
    Point3 anchor = s.orbitAnchor;
    if (s.roots && s.view)
        PickLandPoint(s.roots->landscapePick.get(), s.view->camera, s.mouseX, s.mouseY, &anchor, false);
    if (s.aiMarkerMode && s.aiMarkerOwner)
        SendMessageA(s.aiMarkerOwner, EditorMessage::PositionRequest, 0, reinterpret_cast<LPARAM>(&anchor));
    s.orbitAnchor = anchor;
    return anchor;
}

// C and T: in normal mode the first selected reference is framed (from
// above with T); in an editing mode the anchor is.
void FrameView(HWND window, RenderWindowState& s, bool top) {
    if (NormalMode(s)) {
        if (!objectCollection || objectCollection->IsEmpty()) return;
        VRK3Object* first = objectCollection->GetObjects().front();
        if (!first || first->GetTag() != MakeTag("REFR")) return;
        Point3 at = static_cast<VRK3Reference*>(first)->GetStoredPosition();
        s.keepSelection = true;
        s.topView = top;
        SendMessageA(window, EditorMessage::MoveCamera, reinterpret_cast<WPARAM>(first),
                     reinterpret_cast<LPARAM>(&at));
        s.topView = false;
        return;
    }
    s.framedView = true;
    s.topView = top;
    Point3 anchor = FindAnchor(s);
    SendMessageA(window, EditorMessage::MoveCamera, 0, reinterpret_cast<LPARAM>(&anchor));
    s.framedView = s.topView = false;
}

void OpenSceneGraphTree(HWND window, RenderWindowState& s) {
    if (!s.roots || !s.roots->sceneRoot) return;
    // The inspector frees itself when its window closes.
    new NiTreeCtrl(ProgramInstance, window, s.roots->sceneRoot, kSceneGraphTitle, CW_USEDEFAULT, CW_USEDEFAULT,
                   800, 600);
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
            // In an editing mode the orbit turns about the point being edited.
            if (!NormalMode(s)) {
                FindAnchor(s);
                s.orbitAnchorFixed = true;
            }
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
        if (s.selectionDrag || s.rotationDrag || s.shiftOrbit || s.landscapeMode || s.aiMarkerMode) break;
        if (s.pathGridMode)
            renderwindow::PathGridEditing(window, s, WM_KEYDOWN, s.mouseX, s.mouseY);
        else
            renderwindow::DeleteSelection(window, s);
        break;
    case 'C':
        if (s.shiftOrbit) {
            s.objectsHidden = !s.objectsHidden;
            if (s.roots && s.roots->objectRoot) s.roots->objectRoot->SetAppCulled(s.objectsHidden);
        } else if (ctrl) {
            SendMessageA(window, kCopy, 0, 0);
        } else if (!s.holdZ) {
            FrameView(window, s, false);
        }
        break;
    case 'T':
        FrameView(window, s, true);
        break;
    case 'D':
        // Duplicates in place; the originals stay selected.
        if (ctrl && NormalMode(s)) {
            SendMessageA(window, kCopy, 0, 0);
            renderwindow::PasteInPlace(s, true);
        }
        break;
    case 'F':
        if (ctrl)
            MainCommand(kCmdFind);
        else if (NormalMode(s))
            renderwindow::DropSelectionToSurface(s);
        break;
    case 'I':
        if (ctrl && s.pan && s.shiftOrbit) CheckVirtualIndexes();
        break;
    case 'L':
        SendMessageA(window, kLightRadius, 0, 0);
        break;
    case 'M':
        SendMessageA(window, kMarkers, 0, 0);
        break;
    case 'W':
        SendMessageA(window, kWireframe, 0, 0);
        break;
    case VK_SCROLL:
        s.animating = !s.animating;
        break;
    case VK_F10:
        if (!ctrl) OpenSceneGraphTree(window, s);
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
    case VK_SNAPSHOT: // Windows delivers only its release
        renderwindow::ToggleAnimationsInPlace(s);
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
    // F10 comes as a system key; the other system keys get the default handling.
    if (message == WM_SYSKEYDOWN && key == VK_F10) {
        KeyDown(window, s, key);
        return true;
    }
    return false;
}

} // namespace renderwindow

/*
 * Runs the render window as a dialog. RenderWndProc offers each message first to the mouse code,
 * then to the key code, and handles the rest in its switch, working on one heap-allocated state
 * that OnInit makes and OnClose deletes. Handlers change the camera, modes or renderer and then
 * mark the view dirty; the timer message hands over to OnTimer. The renderer can be released and
 * rebuilt while the window stays open, so code that needs it tests the view, its camera or
 * rendererLive first. Saved placement, the main client area and the preview window are reached
 * through host hooks that may be null.
 */
#include "render/RenderWindow.h"

#include "engine/Matrix3.h"
#include "engine/NiNode.h"
#include "engine/NiPick.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Windows.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "render/RenderHelpers.h"
#include "render/RenderView.h"
#include "render/RenderWindowHost.h"
#include "render/SceneRoots.h"
#include "render/VRK3Band.h"
#include "render/WindowRenderer.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <cmath>
#include <numbers>

using namespace win;

namespace {

// Loading and saving use this same key, so a saved place is found again.
constexpr const char* kPlacementName = "Render Window";
constexpr int kViewRenderWindowItem = 40198;
// These ids arrive as message numbers of their own in RenderWndProc, not inside WM_COMMAND.
constexpr int kCmdMarkers = 40030, kCmdLightRadius = 40031, kCmdWireframe = 40118;
constexpr int kCmdCopy = 40149, kCmdCut = 40150, kCmdPaste = 40151, kCmdPasteInPlace = 40188;

// Null before WM_INITDIALOG and again after OnClose.
RenderWindowState* state = nullptr;
RenderWindowHost host;

float HalfPi() {
    return std::numbers::pi_v<float> / 2;
}

// ToggleRenderWindow reads this check mark back to decide between minimizing and restoring, so it
// has to follow the window's real state.
void CheckViewItem(HWND frame, bool on) {
    if (HMENU menu = frame ? GetMenu(frame) : nullptr)
        CheckMenuItem(menu, kViewRenderWindowItem, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// Passes effects and properties down from the root; geometry would otherwise keep what it
// inherited before the change.
void UpdateSceneRoot(RenderWindowState& s) {
    if (!s.roots || !s.roots->sceneRoot) return;
    s.roots->sceneRoot->UpdateEffects();
    s.roots->sceneRoot->UpdateProperties();
}

// The default place: the upper right quarter of the frame's client area
// between its toolbar and status bar.
void PlaceWindow(HWND window, RenderWindowState& s) {
    // A place from the host wins; the default is used when the hook is null or returns false.
    int x = 0, y = 0, width = 0, height = 0;
    if (host.loadPlacement && host.loadPlacement(kPlacementName, &x, &y, &width, &height)) {
        MoveWindow(window, x, y, width, height, TRUE);
        return;
    }
    if (!s.frame) return;
    RECT area{};
    if (host.mainClientArea) {
        host.mainClientArea(&area);
    } else {
        // Client coordinates start at the frame's own corner, so both corners are turned into
        // screen coordinates before the placement below.
        GetClientRect(s.frame, &area);
        POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
        ClientToScreen(s.frame, &corners[0]);
        ClientToScreen(s.frame, &corners[1]);
        area = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    // An area from (0, 50) to (1000, 850) puts the window at (500, 50) with a size of 500 by 400.
    SetWindowPos(window, nullptr, (area.left + area.right) / 2, area.top, (area.right - area.left) / 2,
                 (area.bottom - area.top) / 2, SWP_NOZORDER);
}

// Message 1038: the camera above a position or framing a reference.
void PlaceCamera(RenderWindowState& s, WPARAM wParam, Point3* target) {
    // The target must be given for a reference too, although the node's place then replaces it.
    if (!s.view || !s.view->cameraNode || !target) return;
    // A copy, so the offsets added below do not reach the caller's point.
    Point3 p = *target;
    Matrix3 r;
    VRK* world = VRK::Current();
    const bool cellLoads = (ViewFlags & ViewFlag::RenderWindowCellLoads) != 0;
    // 0 and -1 say that the target is a position; any other value is the address of a reference.
    // The signed cast makes -1 comparable.
    const auto code = static_cast<std::intptr_t>(wParam);
    if (code == 0 || code == -1) {
        // Done before the offsets are added, so the world moves to the target and not to the
        // camera's raised or set-back place.
        if (cellLoads && world) world->MoveTo(p);
        if (!s.framedView) {
            r = Matrix3::XRotation(HalfPi());
            // 0 looks from 16384 units above the position; -1 keeps the height it was given.
            if (code != -1) p.z += 16384.0f;
        } else {
            // Plays the part that a reference's bound radius has below. In landscape mode a brush
            // radius of 5 gives 640: the top view then stands 2080 units up, the tilted view 1920
            // back and 800 up.
            float d = 740.0f;
            if (s.landscapeMode)
                d = static_cast<float>(LandscapeBrushRadius) * 128.0f;
            else if (s.aiMarkerMode)
                d = 180.0f;
            if (s.topView) {
                r = Matrix3::XRotation(HalfPi());
                p.z += 3.25f * d;
            } else {
                // A tilt of 22.5 degrees. Going 3 back and 1.25 up makes a slope of about 22.6
                // degrees, so the target stays near the middle of the picture.
                r = Matrix3::XRotation(std::numbers::pi_v<float> / 8);
                p.y -= 3.0f * d;
                p.z += 1.25f * d;
            }
        }
    } else {
        auto* reference = reinterpret_cast<VRK3Object*>(wParam);
        if (NiAVObject* node = reference->GetSceneNode()) {
            p = node->GetTranslate();
            if (cellLoads && world) world->MoveTo(p);
            r = Matrix3::XRotation(s.topView ? HalfPi() : std::numbers::pi_v<float> / 8);
            if (objectCollection) {
                // keepSelection holds for one framed reference: it lets this one join the present
                // selection and is cleared just after.
                if (!s.keepSelection) objectCollection->Clear(true);
                objectCollection->Add(reference, true);
            }
            s.keepSelection = false;
            // The cap limits how far a huge bound can push the camera away: at 24576 the top view
            // stands 79872 units up.
            const float radius = std::min(node->GetWorldBound().radius, 24576.0f);
            if (s.topView) {
                p.z += 3.25f * radius;
            } else {
                p.y -= 3.0f * radius;
                p.z += 1.25f * radius;
            }
        }
    }
    s.view->cameraNode->SetTranslate(p);
    s.view->cameraNode->SetRotate(r);
    // The two setters change only the node's local transform; this update carries it to the camera
    // below.
    s.view->cameraNode->Update(0.0f, true, true);
    UpdateSceneRoot(s);
    renderwindow::Redraw(s);
}

// Message 1048: back to normal mode after a load.
void ResetEditing(RenderWindowState& s) {
    // Pointers and the modes that use them are cleared together, so no mode stays on with a null
    // grid. OnClose runs this too.
    s.pathGrid = nullptr;
    s.pathPoint = nullptr;
    s.lastCell = nullptr;
    s.pathPointIndex = -1;
    s.pathGridMode = s.landscapeMode = s.aiMarkerMode = false;
    s.lastGridX = s.lastGridY = 0;
    s.topView = s.framedView = false;
}

void RefreshTitle(HWND window, RenderWindowState& s) {
    // While the renderer is released, the title and currentCell stay as they were.
    if (!s.rendererLive) return;
    // Busy with a live renderer means that drawing is paused; the title then names no cell and
    // GetCurrentCell answers null.
    if (s.busy) {
        SetWindowTextA(window, "Render Window");
        s.currentCell = nullptr;
        return;
    }
    VRK* world = VRK::Current();
    // A current interior wins; the camera's position is looked up on the exterior grid only
    // without one.
    VRK3Cell* cell = world ? world->GetCurrentInterior() : nullptr;
    if (!cell && s.view && s.view->cameraNode)
        cell = renderwindow::ExteriorCellAt(s.view->cameraNode->GetTranslate());
    s.currentCell = cell;
    renderwindow::SetTitle(window, cell);
}

void ReleaseRenderer(RenderWindowState& s) {
    // Has to be read before ReleaseRenderView, which takes the node away; RebuildRenderer puts the
    // values on the new node.
    if (s.view && s.view->cameraNode) {
        s.keptCameraTranslation = s.view->cameraNode->GetTranslate();
        const Matrix3& r = s.view->cameraNode->GetRotate();
        // Stored row by row: i = 5 is row 1, column 2. RebuildRenderer reads the entries in the
        // same order.
        for (int i = 0; i < 9; ++i)
            s.keptCameraRotation[i] = r.GetEntry(i / 3, i % 3);
    }
    if (s.view) ReleaseRenderView(s.view);
    s.busy = true;
    s.rendererLive = false;
}

void RebuildRenderer(HWND window, RenderWindowState& s) {
    if (PreviewWindowOpen && host.destroyPreviewWindow) host.destroyPreviewWindow();
    if (s.view) {
        // The view object outlives the release and is filled again in place, so TheRenderView
        // still points at it.
        CreateRenderView(s.roots, s.view, s.frame, window);
        if (s.view->cameraNode) {
            s.view->cameraNode->SetTranslate(s.keptCameraTranslation);
            Matrix3 r;
            for (int i = 0; i < 9; ++i)
                r.SetEntry(i / 3, i % 3, s.keptCameraRotation[i]);
            s.view->cameraNode->SetRotate(r);
            s.view->cameraNode->Update(0.0f, true, true);
        }
    }
    s.busy = false;
    s.rendererLive = true;
    renderwindow::Redraw(s);
}

// Message 1050.
void RenderControl(HWND window, RenderWindowState& s, WPARAM code, LPARAM argument) {
    // PathGridOff returns at once. The other codes go on to the last line, which derives the
    // path-grid mode from the grid pointer.
    switch (code) {
    case RenderControlCode::PathGridOff:
        s.pathGrid = s.pathPoint = nullptr;
        s.pathPointIndex = -1;
        s.pathGridMode = false;
        return;
    case RenderControlCode::PathGridEdit:
        // A null argument therefore turns the mode off, though unlike PathGridOff it leaves the
        // selected point as it is.
        s.pathGrid = reinterpret_cast<void*>(argument);
        break;
    case RenderControlCode::PathGridGenerated:
        // The point's index is the path-grid editing's to read; until then none.
        s.pathPoint = reinterpret_cast<void*>(argument);
        s.pathPointIndex = -1;
        break;
    case RenderControlCode::RegisterDialog:
        // The argument is a window handle; zero ends the mode and forgets the owner.
        s.aiMarkerMode = argument != 0;
        s.aiMarkerOwner = reinterpret_cast<HWND>(argument);
        break;
    case RenderControlCode::RefreshCell:
        RefreshTitle(window, s);
        break;
    case RenderControlCode::PauseDrawing:
        // Ignored while the renderer is released, so busy stays true until RebuildRenderer clears
        // it.
        if (s.rendererLive) s.busy = argument != 0;
        break;
    case RenderControlCode::PreviewWindow:
        // A nonzero argument releases the renderer and zero rebuilds it. The rendererLive tests
        // make a repeated request do nothing, so the kept camera is not overwritten and no second
        // renderer is made.
        if (argument && s.rendererLive)
            ReleaseRenderer(s);
        else if (!argument && !s.rendererLive)
            RebuildRenderer(window, s);
        // The old camera goes with the released renderer, so the band must get null after a
        // release and the new camera after a rebuild.
        if (s.band) s.band->SetCamera(s.rendererLive && s.view ? s.view->camera : nullptr);
        break;
    default:
        break;
    }
    s.pathGridMode = s.pathGrid != nullptr;
}

void OnSize(HWND window, RenderWindowState& s, WPARAM type, LPARAM lParam) {
    if (type == SIZE_MINIMIZED) {
        CheckViewItem(s.frame, false);
        renderwindow::Redraw(s);
        return;
    }
    if (type == SIZE_RESTORED) CheckViewItem(s.frame, true);
    const int width = LOWORD(lParam), height = HIWORD(lParam);
    // Minimizing stores no size, so a restore to the earlier size ends here and the renderer is
    // not recreated.
    if (width == s.width && height == s.height) return;
    s.width = width;
    s.height = height;
    // The size is kept even when there is no renderer yet. A zero width or height gives no usable
    // buffer or aspect ratio.
    if (!s.view || !s.view->renderer || width == 0 || height == 0) return;
    (void)window;
    s.view->renderer->Recreate();
    // The frustum follows the new ratio of width to height; with the old one the picture would be
    // stretched.
    s.view->renderer->SetFrustum(s.view->camera, width, height, ClipDistance);
    UpdateSceneRoot(s);
    if (s.roots && s.roots->sceneRoot) s.roots->sceneRoot->Update(0.0f, true, true);
    renderwindow::Redraw(s);
}

// The order matters: the state must exist before this window is sent anything, because
// RenderWndProc ignores messages without it, and the view must exist before the camera is moved.
void OnInit(HWND window) {
    state = new RenderWindowState;
    RenderWindowState& s = *state;
    s.moveCursor = LoadCursorA(nullptr, IDC_SIZEALL);
    s.selectCursor = LoadCursorA(nullptr, IDC_HAND);
    s.arrowCursor = LoadCursorA(nullptr, IDC_ARROW);
    s.frame = GetParent(window) ? GetParent(window) : MainWindow;
    RenderWindowOpen = true;
    RenderWindow = window;
    RECT client{};
    GetClientRect(window, &client);
    s.width = client.right - client.left;
    s.height = client.bottom - client.top;
    // Moving the window can send WM_SIZE back into OnSize at once; as there is no view yet, that
    // only stores the new size.
    PlaceWindow(window, s);

    s.view = new RenderView;
    // The camera the start position is read from and stored to.
    TheRenderView = s.view;
    HWND owner = MainWindow ? MainWindow : s.frame;
    // The owner answers with a pointer as the message result. Zero means that no renderer, camera
    // or band is made.
    s.roots = reinterpret_cast<EditorSceneRoots*>(SendMessageA(owner, EditorMessage::GetSceneRoots, 0, 0));
    if (s.roots) CreateRenderView(s.roots, s.view, s.frame, window);
    s.handler = reinterpret_cast<DataHandler*>(SendMessageA(owner, EditorMessage::GetDataHandler, 0, 0));
    if (s.roots && s.view->camera) s.band = std::make_unique<VRK3Band>(s.roots->sceneRoot, s.view->camera);

    Point3 origin;
    // Runs PlaceCamera with code 0 on the world's origin; unless framedView is set, the camera
    // ends 16384 units above it.
    SendMessageA(window, EditorMessage::MoveCamera, 0, reinterpret_cast<LPARAM>(&origin));
    SetTimer(window, kRenderTimer, kRenderTimerPeriod, nullptr);
    VRK* world = VRK::Current();
    // Reads the camera node, so it has to follow the move above.
    if (world && s.view->cameraNode) world->JumpToExteriorPosition(s.view->cameraNode->GetTranslate(), false);

    s.pick = std::make_unique<NiPick>();
    // Finding the first hit with sorting on gives the nearest one, tested against triangles and
    // not just bounds. Back faces and hidden objects are passed over, and texture, normal and
    // colour are not asked for.
    s.pick->SetPickType(NiPick::FIND_FIRST);
    s.pick->SetSortType(NiPick::SORT);
    s.pick->SetIntersectType(NiPick::TRIANGLE_INTERSECT);
    s.pick->SetFrontOnly(true);
    s.pick->SetObserveAppCullFlag(true);
    s.pick->SetReturnTexture(false);
    s.pick->SetReturnNormal(false);
    s.pick->SetReturnColor(false);

    if (s.view->cameraNode) s.currentCell = renderwindow::ExteriorCellAt(s.view->cameraNode->GetTranslate());
    renderwindow::SetTitle(window, s.currentCell);
    renderwindow::Redraw(s);
}

// WM_CLOSE and WM_DESTROY: the second run finds everything released.
void OnClose(HWND window) {
    if (!state) return;
    RenderWindowState& s = *state;
    s.closed = true;
    KillTimer(window, kRenderTimer);
    // Saved while the window still exists and has a place to read.
    if (host.savePlacement) host.savePlacement(window, kPlacementName);
    // The band was built on the scene root and the camera, so it goes before the view that holds
    // the camera.
    s.band.reset();
    if (s.view) {
        // A renderer already released for the preview window is not released a second time.
        if (s.rendererLive) ReleaseRenderView(s.view);
        if (TheRenderView == s.view) TheRenderView = nullptr;
        delete s.view;
        s.view = nullptr;
    }
    RenderWindowOpen = false;
    RenderWindow = nullptr;
    ResetEditing(s);
    delete state;
    state = nullptr;
}

void LightRadiusCommand(RenderWindowState& s) {
    const bool shown = !LightRadiusShown;
    if (HMENU menu = s.frame ? GetMenu(s.frame) : nullptr)
        CheckMenuItem(menu, kCmdLightRadius, MF_BYCOMMAND | (shown ? MF_CHECKED : MF_UNCHECKED));
    renderwindow::ShowLightRadius(s, shown);
}

void SetMenuCheck(RenderWindowState& s, int item, bool on) {
    if (HMENU menu = s.frame ? GetMenu(s.frame) : nullptr)
        CheckMenuItem(menu, static_cast<UINT>(item), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// A handled message's result, as a dialog procedure gives it.
INT_PTR Handled(HWND window, LONG_PTR result) {
    // TRUE only says that the message was handled; the value the sender gets travels in
    // DWLP_MSGRESULT. That way a result of 0, such as landscape mode being off, still counts as
    // handled.
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
}

} // namespace

// Replaces the whole set; a hook left null in the new one is skipped by its callers here or, for
// the client area, replaced by the frame's own.
RenderWindowHost SetRenderWindowHost(const RenderWindowHost& hooks) {
    RenderWindowHost previous = host;
    host = hooks;
    return previous;
}

const RenderWindowHost& GetRenderWindowHost() {
    return host;
}

// Null while no window is open. The pointer must not be kept past the close, which deletes the
// object.
RenderWindowState* GetRenderWindowState() {
    return state;
}

namespace renderwindow {

// Only sets a flag, so any number of calls before the next drawing cost no more than one.
void Redraw(RenderWindowState& s) {
    s.dirty = true;
}

// Keeps the collection's order and leaves out null entries and other record types; the tag test is
// what makes the static cast valid. A null collection gives an empty list.
std::vector<VRK3Reference*> ReferencesOf(const ObjectCollection* collection) {
    std::vector<VRK3Reference*> references;
    if (collection)
        for (VRK3Object* object : collection->GetObjects())
            if (object && object->GetTag() == MakeTag("REFR"))
                references.push_back(static_cast<VRK3Reference*>(object));
    return references;
}

// Only x and y choose the cell; height plays no part.
VRK3Cell* ExteriorCellAt(const Point3& position) {
    VRK* world = VRK::Current();
    return world ? world->GetExteriorCell(VRK::CellCoordinate(position.x), VRK::CellCoordinate(position.y))
                 : nullptr;
}

void SetTitle(HWND window, VRK3Cell* cell) {
    SetWindowTextA(window, FormatCellName(cell));
}

} // namespace renderwindow

INT_PTR RenderWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OnInit(window);
        return TRUE;
    }
    // Windows sends a dialog messages such as WM_SETFONT before WM_INITDIALOG, and more arrive
    // after OnClose; neither has a state to work on.
    if (!state) return FALSE;
    RenderWindowState& s = *state;
    // Repairs the modifier flags after a key went up while another window had the focus.
    s.ctrlHeld = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    // Space or the middle button alone keeps the pan going. Unlike ctrlHeld, pan and shiftOrbit
    // are only cleared here, never set.
    if (s.pan && !(GetAsyncKeyState(VK_SPACE) & 0x8000) && !(GetAsyncKeyState(VK_MBUTTON) & 0x8000))
        s.pan = false;
    if (s.shiftOrbit && !(GetAsyncKeyState(VK_SHIFT) & 0x8000)) s.shiftOrbit = false;

    if (renderwindow::OnMouse(window, s, message, wParam, lParam)) return Handled(window, 0);
    if (renderwindow::OnKey(window, s, message, wParam)) return Handled(window, 0);
    switch (message) {
    // Gives the point at wParam times the direction along the ray through the window's middle. The
    // caller's point stays unwritten without a camera or when no ray can be made.
    case EditorMessage::PointAtDistance: {
        auto* out = reinterpret_cast<Point3*>(lParam);
        Point3 origin, direction;
        if (out && s.view && s.view->camera &&
            s.view->camera->WindowPointToRay(s.width / 2, s.height / 2, origin, direction))
            *out = origin + direction * static_cast<float>(static_cast<unsigned>(wParam));
        return Handled(window, 0);
    }
    case EditorMessage::GetCurrentCell:
        if (auto* out = reinterpret_cast<VRK3Cell**>(lParam)) *out = s.currentCell;
        return Handled(window, 0);
    case EditorMessage::DropObjects:
        renderwindow::DropObjects(window, s, reinterpret_cast<const POINT*>(lParam));
        return Handled(window, 0);
    case EditorMessage::Redraw:
        renderwindow::Redraw(s);
        // A zero lParam also reports changed cells; any other value asks for a new picture alone.
        if (lParam == 0) s.cellsChanged = true;
        return Handled(window, 0);
    case EditorMessage::MoveCamera:
        PlaceCamera(s, wParam, reinterpret_cast<Point3*>(lParam));
        return Handled(window, 0);
    case EditorMessage::GetLandscapeEditMode:
        return Handled(window, s.landscapeMode ? 1 : 0);
    case EditorMessage::SetLandscapeEditing: {
        // The earlier mode is the result, so a caller can put it back later.
        const bool previous = s.landscapeMode;
        s.landscapeMode = wParam != 0;
        return Handled(window, previous ? 1 : 0);
    }
    case EditorMessage::ForgetLoadedData:
        ResetEditing(s);
        return Handled(window, 0);
    case EditorMessage::RenderControl:
        RenderControl(window, s, wParam, lParam);
        return Handled(window, 0);
    case EditorMessage::ClipDistanceChanged: {
        RECT outer{};
        GetWindowRect(window, &outer);
        if (s.view && s.view->renderer)
            s.view->renderer->SetFrustum(s.view->camera, outer.right - outer.left, outer.bottom - outer.top,
                                         ClipDistance);
        renderwindow::Redraw(s);
        return Handled(window, 0);
    }
    // Answers null while the renderer is released, so a caller has to test the pointer.
    case EditorMessage::GetWindowRenderer:
        if (auto* out = reinterpret_cast<WindowRenderer**>(lParam))
            *out = s.view && s.rendererLive ? s.view->renderer : nullptr;
        return Handled(window, 0);
    case kCmdMarkers:
        // The toggle runs as the argument, and the state it returns sets the check mark.
        SetMenuCheck(s, kCmdMarkers, ToggleMarkers());
        renderwindow::Redraw(s);
        return Handled(window, 0);
    case kCmdLightRadius:
        LightRadiusCommand(s);
        renderwindow::Redraw(s);
        return Handled(window, 0);
    case kCmdCopy:
        renderwindow::CopySelection(s);
        return Handled(window, 0);
    case kCmdCut:
        renderwindow::CutSelection(window, s);
        return Handled(window, 0);
    case kCmdPaste:
        renderwindow::PasteAtCamera(s);
        return Handled(window, 0);
    case kCmdPasteInPlace:
        renderwindow::PasteInPlace(s, false);
        return Handled(window, 0);
    case kCmdWireframe:
        SetMenuCheck(s, kCmdWireframe, ToggleWireframe(s.roots));
        renderwindow::Redraw(s);
        return Handled(window, 0);
    case WM_SIZE:
        OnSize(window, s, wParam, lParam);
        return Handled(window, 0);
    case WM_PAINT:
    case WM_MDIACTIVATE:
        renderwindow::Redraw(s);
        return Handled(window, 0);
    case WM_TIMER:
        if (wParam == kRenderTimer) renderwindow::OnTimer(window, s);
        return Handled(window, 0);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(window, 0);
            return TRUE;
        }
        return Handled(window, 0);
    // OnClose leaves the state null, so the messages DestroyWindow sends end at the state test
    // above.
    case WM_CLOSE:
        OnClose(window);
        DestroyWindow(window);
        return TRUE;
    // Reached when the window is destroyed without a WM_CLOSE, for example together with its
    // owner.
    case WM_DESTROY:
        OnClose(window);
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenRenderWindow(HWND frame) {
    if (RenderWindowOpen && RenderWindow) return RenderWindow;
    // WM_INITDIALOG is handled inside this call, so OnInit has finished and RenderWindow is set
    // when it returns.
    HWND window = CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(kRenderWindowTemplate), frame,
                                     &RenderWndProc, 0);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOW);
    CheckViewItem(frame, true);
    return window;
}

void ToggleRenderWindow(HWND frame) {
    if (!RenderWindowOpen || !RenderWindow) return;
    HMENU menu = frame ? GetMenu(frame) : nullptr;
    // The check mark stands for "shown". A frame without a menu counts as unchecked, so the window
    // is then restored, never minimized.
    const bool checked = menu && (GetMenuState(menu, kViewRenderWindowItem, MF_BYCOMMAND) & MF_CHECKED);
    if (checked) {
        ShowWindow(RenderWindow, SW_MINIMIZE);
        CheckViewItem(frame, false);
        return;
    }
    ShowWindow(RenderWindow, SW_RESTORE);
    SetForegroundWindow(RenderWindow);
    if (PreviewWindowOpen && host.destroyPreviewWindow) host.destroyPreviewWindow();
    CheckViewItem(frame, true);
}

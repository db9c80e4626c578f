/*
 * Carries out the render window's key commands. One group acts on the selection: it steps or plays
 * animations on the selected actors and shows the data of the first reference. The others change
 * the view or the world: camera height, collision and land bounds display, cell reloading, the
 * cell test, landscape colour editing and the current path grid. The functions keep no state of
 * their own; they work on the window state, the current VRK and the global selection and landscape
 * flags, and go without whichever of the window's pointers they find null.
 */
#include "render/RenderWindow_KeyActions.h"

#include "actors/Animation.h"
#include "engine/NiNode.h"
#include "platform/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Windows.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/SceneRoots.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3PathGrid.h"
#include "world/VRK3Reference.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

using namespace win;

namespace {

// The main menu item whose check mark ToggleCollisionView reads and sets.
constexpr int kCmdCollision = 40189;
constexpr int kEditColorsBox = 1008;
constexpr float kFrameStep = 1.0f / 15.0f;
constexpr float kCameraAboveGround = 512.0f;

// The test motions: "Idle", "WalkForward" and "WeaponOneHand".
constexpr std::uint8_t kIdle = 0, kWalkForward = 53, kWeaponOneHand = 141;

// The selected references that carry an animation, with it.
std::vector<std::pair<VRK3Reference*, Animation*>> SelectedActors() {
    // References without an animation are left out, so callers can use the second member of a pair
    // without a null check.
    std::vector<std::pair<VRK3Reference*, Animation*>> actors;
    for (VRK3Reference* reference : renderwindow::ReferencesOf(objectCollection))
        if (Animation* animation = reference->GetAnimation()) actors.emplace_back(reference, animation);
    return actors;
}

VRK3Reference* FirstSelectedReference() {
    // Only the front of the selection counts: if it is not a placed reference the answer is null,
    // even when references follow it.
    if (!objectCollection || objectCollection->IsEmpty()) return nullptr;
    VRK3Object* first = objectCollection->GetObjects().front();
    return first && first->GetTag() == MakeTag("REFR") ? static_cast<VRK3Reference*>(first) : nullptr;
}

// The groups a step may land on: the movement and idle kinds, not the
// attacks, casting or lock picking.
bool Steppable(std::uint8_t group) {
    return GetAnimGroupPlayType(group) <= 4;
}

// The next (previous) group after this one that the actor has, round the
// table once; none when it has no other.
std::uint8_t NeighbourGroup(const Animation& animation, std::uint8_t from, bool backwards) {
    // Going backwards adds AnimGroupCount - step instead of subtracting, which keeps the sum from
    // going negative: from group 0 the first backward try is AnimGroupCount - 1. Stopping short of
    // AnimGroupCount steps keeps the starting group itself from being returned.
    for (int step = 1; step < AnimGroupCount; ++step) {
        const int at = (from + (backwards ? AnimGroupCount - step : step)) % AnimGroupCount;
        if (animation.HasAnimGroup(static_cast<std::uint8_t>(at))) return static_cast<std::uint8_t>(at);
    }
    return NoAnimGroup;
}

void UpdateSceneRoot(RenderWindowState& s) {
    if (!s.roots || !s.roots->sceneRoot) return;
    s.roots->sceneRoot->UpdateEffects();
    s.roots->sceneRoot->UpdateProperties();
}

} // namespace

namespace renderwindow {

// Moves each selected actor to its next or previous steppable group and plays that on the lower
// layer. The animation supplies the first candidate; NeighbourGroup then walks on from it until
// Steppable accepts one. The try counter ends the walk when the actor has only unsteppable groups,
// which would otherwise circle without end, and such an actor keeps what it is playing.
void StepActorsToNextGroup(bool backwards) {
    for (auto [reference, animation] : SelectedActors()) {
        // The first step starts from the queued group (else the playing one).
        std::uint8_t group =
            backwards ? animation->PrevAnimGroup(NoAnimGroup) : animation->NextAnimGroup(NoAnimGroup);
        // The skipped groups are passed here: a step that started from the
        // queued group again would answer the same group for ever.
        for (int tries = 0; group != NoAnimGroup && !Steppable(group); ++tries)
            group = tries < AnimGroupCount ? NeighbourGroup(*animation, group, backwards) : NoAnimGroup;
        if (group != NoAnimGroup) animation->PlayGroup(group, AnimLayer::Lower, 0, -1);
    }
}

void PlayActorTestGroup(int key) {
    for (auto [reference, animation] : SelectedActors()) {
        if (key == '0') {
            animation->PlayGroup(kWeaponOneHand, AnimLayer::Upper, 7, 1);
        } else if (key == '5') {
            // Key 5 switches between two motions: an actor whose lower layer is at idle starts
            // walking, and one in any other group goes back to idle.
            if (animation->GetCurrentGroup(AnimLayer::Lower) != kIdle)
                animation->PlayGroup(kIdle, AnimLayer::Lower, 1, -1);
            else
                animation->PlayGroup(kWalkForward, AnimLayer::Lower, 0, -1);
        } else if (key >= '6' && key <= '9') {
            // The four attack swings, modes 3 to 6.
            animation->PlayGroup(kWeaponOneHand, AnimLayer::Upper, key - '6' + 3, 1);
        }
    }
}

// Moves the lower layer's time by a fifteenth of a second, about 0.067. A backward step stops at
// zero, so 0.05 becomes 0 and not -0.017, and an actor already at zero is skipped.
void StepActorsFrame(RenderWindowState& s, bool forward) {
    for (auto [reference, animation] : SelectedActors()) {
        float time = animation->GetLayerTime(AnimLayer::Lower);
        if (forward)
            time += kFrameStep;
        else if (time > 0.0f)
            time = std::max(time - kFrameStep, 0.0f);
        else
            continue;
        animation->Update(reference, time, -1.0f, true);
    }
    // The window draws only when something changed, so the new pose needs this request to appear.
    Redraw(s);
}

void ShowReferenceData(HWND window) {
    VRK3Reference* reference = FirstSelectedReference();
    if (!reference) return;
    VRK3Object* base = reference->GetBaseObject();
    const Point3& at = reference->GetStoredPosition();
    const Point3& turn = reference->GetRotation();
    // A reference without a source file is shown with NONE as its file.
    const VRK3File* file = reference->GetSourceFile();
    char text[1024];
    std::snprintf(text, sizeof text,
                  "Selected reference '%s':\n\nPOS: (%.2f, %.2f, %.2f)\nROT: (%.2f, %.2f, %.2f)\n\nFile: "
                  "'%s'\nVirtIndex: %i\nPhysIndex: %i",
                  base ? base->GetID() : "", at.x, at.y, at.z, turn.x, turn.y, turn.z,
                  file ? file->GetName() : "NONE", static_cast<int>(reference->GetReferenceNumber()),
                  static_cast<int>(reference->GetLocalNumber()));
    MessageBoxA(window, text, "Reference Data", MB_OK);
}

void AskForStatistics(HWND window, RenderWindowState& s, bool references) {
    const char* question = references ? "Get data about References?" : "Get data about Objects?";
    // The question comes first, so without a handler it is still asked but OK then reports
    // nothing.
    if (MessageBoxA(window, question, "Get Data?", MB_OKCANCEL) != IDOK || !s.handler) return;
    if (references)
        s.handler->ReportReferenceStatistics();
    else
        s.handler->ReportObjectStatistics();
}

void CameraToGround(RenderWindowState& s) {
    VRK* world = VRK::Current();
    if (!s.view || !s.view->cameraNode) return;
    Point3 at = s.view->cameraNode->GetTranslate();
    float height = 0.0f;
    // Where there is no land the camera stays where it is.
    if (world && world->GetLandHeightAt(at, height)) {
        // Only the height changes: over land at 200 the camera goes to 712, with x and y kept.
        at.z = height + kCameraAboveGround;
        s.view->cameraNode->SetTranslate(at);
    }
    s.view->cameraNode->Update(0.0f, true, true);
    SetCursor(LoadCursorA(nullptr, IDC_APPSTARTING));
    UpdateSceneRoot(s);
}

void ToggleCollisionView(RenderWindowState& s) {
    VRK* world = VRK::Current();
    HMENU menu = s.frame ? GetMenu(s.frame) : nullptr;
    const UINT state = menu ? GetMenuState(menu, kCmdCollision, MF_BYCOMMAND) : static_cast<UINT>(-1);
    // The menu's check mark decides the new state when the item exists. GetMenuState answers -1
    // for a missing item, and the same value stands in for a missing menu; then the world's own
    // setting is reversed instead.
    const bool on =
        state != static_cast<UINT>(-1) ? (state & MF_CHECKED) == 0 : !(world && world->IsShowingCollision());
    if (menu) CheckMenuItem(menu, kCmdCollision, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    if (world) world->SetShowCollision(on, true);
    if (s.roots && s.roots->sceneRoot) {
        s.roots->sceneRoot->UpdateProperties();
        s.roots->sceneRoot->Update(0.0f, true, true);
    }
}

void ReloadWorldCells(RenderWindowState&) {
    VRK* world = VRK::Current();
    if (!world) return;
    // An interior is attached again on its own, while outdoors the whole exterior grid is
    // reloaded.
    if (world->GetCurrentInterior())
        world->ReattachInteriorCell();
    else
        world->ReloadExteriorGrid(true);
}

void ToggleLandBounds(RenderWindowState&) {
    VRK* world = VRK::Current();
    // Land bounds belong to the exterior, so the key does nothing while an interior is current.
    if (world && !world->GetCurrentInterior()) world->SetShowLandBounds(!world->IsShowingLandBounds());
}

// Reverses colour editing in the landscape flags. Turning it on also clears flatten and soften,
// since the modes exclude each other here; turning it off leaves those two bits as they are.
void ToggleEditColors() {
    const bool on = (LandscapeFlags & LandscapeFlag::EditColors) == 0;
    if (on)
        LandscapeFlags =
            (LandscapeFlags | LandscapeFlag::EditColors) & ~(LandscapeFlag::Flatten | LandscapeFlag::Soften);
    else
        LandscapeFlags &= ~LandscapeFlag::EditColors;
    // The flags are already set at this point, so the key works without the settings dialog, and
    // an open dialog handles the click with the new value in place.
    if (!LandscapeSettingsOpen || !LandscapeSettingsWindow) return;
    // The dialog's own click handling keeps its flatten and soften boxes in step.
    CheckDlgButton(LandscapeSettingsWindow, kEditColorsBox, on ? BST_CHECKED : BST_UNCHECKED);
    // CheckDlgButton changes the box without notifying the dialog, so the click is sent by hand.
    SendMessageA(LandscapeSettingsWindow, WM_COMMAND, MAKEWPARAM(kEditColorsBox, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(LandscapeSettingsWindow, kEditColorsBox)));
}

void ToggleCellTour(RenderWindowState& s) {
    VRK* world = VRK::Current();
    if (!world) return;
    // The same key ends a running test with -1 or starts one with 1. The cell list is sorted only
    // before a start, so its order does not change under a running test.
    if (world->IsCellTestRunning()) {
        world->TestCells(-1);
        return;
    }
    if (s.handler) s.handler->SortCellList();
    world->TestCells(1);
}

void CleanUpCurrentPathGrid(RenderWindowState& s) {
    VRK3Cell* cell = s.currentCell;
    auto* grid = cell ? static_cast<VRK3PathGrid*>(cell->GetPathGrid()) : nullptr;
    if (!grid) return;
    const bool quiet = WarningsQuiet;
    // Warnings are silenced while the points are fixed, leaving one summary in their place. The
    // earlier setting is restored before that summary, so it is not swallowed by the silence set
    // here.
    WarningsQuiet = true;
    const std::int32_t fixed = grid->FixInvalidPoints();
    WarningsQuiet = quiet;
    ReportWarning("FixInvalidPoints fixed %i PathGrid points.", fixed);
    Redraw(s);
}

} // namespace renderwindow

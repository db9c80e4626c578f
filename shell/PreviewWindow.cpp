/*
 * Runs one modeless dialog that shows a model in a scene of its own and plays its animation.
 * OnInit creates the single state object and OnDestroy deletes it; outside that span the dialog
 * procedure handles no message. ShowModel loads a file and decides what drives it: nothing,
 * controllers on the model's objects, or an animation with groups. User actions change the
 * playback or the scene and mark the view dirty, and the timer does the drawing. With groups the
 * animation keeps the time and the playback follows it; otherwise the playback's clock sets the
 * time.
 */
#include "shell/PreviewWindow.h"

#include "actors/Animation.h"
#include "dialogs/FilePickers.h"
#include "engine/Matrix3.h"
#include "engine/NiCamera.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiNode.h"
#include "engine/NiTimeController.h"
#include "engine/NiWireframeProperty.h"
#include "engine/NiZBufferProperty.h"
#include "platform/SystemTime.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Tooltip.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/KeyframeExtraction.h"
#include "records/AnimGroupTables.h"
#include "records/ModelLoader.h"
#include "records/ScratchBuffers.h"
#include "render/CameraMoves.h"
#include "render/RenderWindowHost.h"
#include "render/WindowRenderer.h"
#include "shell/MainCommands.h"
#include "shell/PreviewModel.h"
#include "shell/PreviewPlayback.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

using namespace win;

namespace {

constexpr int kCmdRenderWindowItem = 40198, kCmdLoadModel = 40113;
constexpr int kBegin = 40168, kStop = 40169, kPlay = 40170, kEnd = 40171, kLoop = 40172, kPause = 40173,
              kNextGroup = 40181;
constexpr UINT_PTR kTimer = 1;
constexpr UINT kTimerPeriod = 40;
constexpr UINT kToolbarId = 1;
constexpr float kFarDistance = 40960.0f;
constexpr const char* kSequenceName = "Preview Sequence";

DWORD SystemClock() {
    return timeGetTime();
}
// Read wherever the playback needs the time, so swapping this pointer is enough to run it by
// another clock.
PreviewClock previewClock = &SystemClock;

// The scene of the window.
struct PreviewScene {
    std::unique_ptr<WindowRenderer> renderer;
    RefPtr<NiCamera> camera;
    // Carries the camera: keys and ResetCamera move this node, while the camera below it keeps the
    // fixed rotation that Build gives it.
    RefPtr<NiNode> cameraNode;
    RefPtr<NiNode> sceneRoot;
    // Lives as long as the window; loading a model replaces its children, so a turn made with the
    // keys stays on this node.
    RefPtr<NiNode> modelRoot;
    RefPtr<NiZBufferProperty> zbuffer;
    RefPtr<NiWireframeProperty> wireframe;

    void Build(HWND window);
    void Release();
};

// The window's one state (there is at most one Preview Window).
struct PreviewState {
    HWND window = nullptr;
    // The window whose menu shows the check marks: the main window, or the dialog's parent when
    // there is none.
    HWND frame = nullptr;
    HWND toolbar = nullptr;
    HWND frameField = nullptr;
    HWND groupField = nullptr;
    HMENU popups = nullptr;
    PreviewScene scene;
    PreviewPlayback playback;
    // Held from LoadKF until ForgetKeyframes hands it back to the loader; the animation uses its
    // groups meanwhile.
    KeyframeEntry* keyframes = nullptr;
    // A model with a keyframe file plays its animation groups through it.
    std::unique_ptr<Animation> animation;
    std::uint8_t shownGroup = NoAnimGroup; // the group whose name "Anim Group" shows
    int sourceKind = 0; // 0 still, 1 its own controllers, 2 its keyframe file
    // Set while drawing or resizing, so that a timer message handled in the middle of either is
    // skipped by OnTimer.
    bool busy = false;
    // Decided once at opening; it tells OnDestroy to show the render window again in this window's
    // place.
    bool replacedRenderWindow = false;
};
// Null before WM_INITDIALOG and after WM_DESTROY. Most helpers use it untested and rely on the
// dialog procedure's check.
PreviewState* state = nullptr;

// The renderer is made first because the camera comes from it; the tree is updated last, when all
// of its parts are attached.
void PreviewScene::Build(HWND window) {
    renderer = std::make_unique<WindowRenderer>(nullptr, window);
    renderer->Initialise();
    sceneRoot = new NiNode();
    modelRoot = new NiNode();
    cameraNode = new NiNode();
    zbuffer = new NiZBufferProperty();
    zbuffer->SetZBufferTest(true);
    zbuffer->SetZBufferWrite(true);
    zbuffer->SetTestFunction(NiZBufferProperty::TEST_LESSEQUAL);
    wireframe = new NiWireframeProperty();
    // Off at the root, so shapes draw filled unless a property of their own further down says
    // otherwise.
    wireframe->SetWireframe(false);
    sceneRoot->AttachProperty(zbuffer);
    sceneRoot->AttachProperty(wireframe);
    RefPtr<NiDirectionalLight> light = new NiDirectionalLight();
    light->SetDiffuseColor(NiColor{0.95f, 0.85f, 0.85f});
    light->SetAmbientColor(NiColor{0.28f, 0.2f, 0.2f});
    // The angles are radians: -120 degrees about Z and -22 degrees about Y.
    light->SetRotate(Matrix3::ZRotation(-2.0943952f) * Matrix3::YRotation(-0.38397244f));
    sceneRoot->AttachChild(light);
    // As a child the light gets its place in the tree; as an effect it lights what lies below the
    // scene root. It needs both.
    sceneRoot->AttachEffect(light);
    renderer->SetSceneRoot(sceneRoot);
    sceneRoot->AttachChild(modelRoot);
    sceneRoot->AttachChild(cameraNode);
    renderer->NewCamera(camera);
    if (camera) {
        cameraNode->AttachChild(camera);
        Matrix3 rotation;
        // An NiCamera looks along its own X axis with Y up. The columns of this matrix send X to
        // the node's Y and Y to its Z, so a camera placed at negative Y faces the origin with Z
        // upward.
        rotation.SetRow(0, {0, 0, 1});
        rotation.SetRow(1, {1, 0, 0});
        rotation.SetRow(2, {0, 1, 0});
        camera->SetTranslate(0, 0, 0);
        camera->SetRotate(rotation);
        camera->UpdateProperties();
        camera->Update(0.0f, true, true);
    }
    // Properties and effects attached above reach the objects below them through these calls;
    // Update then works out the world transforms and bounds.
    sceneRoot->UpdateProperties();
    sceneRoot->UpdateEffects();
    sceneRoot->Update(0.0f, true, true);
}

// The renderer goes while the scene it was given still exists. The light has no field here; it
// goes with the scene root that holds it.
void PreviewScene::Release() {
    if (renderer) renderer->ReleaseAll();
    renderer.reset();
    camera = nullptr;
    cameraNode = nullptr;
    if (modelRoot) modelRoot->RemoveAllChildren();
    modelRoot = nullptr;
    sceneRoot = nullptr;
    zbuffer = nullptr;
    wireframe = nullptr;
}

void CheckMenu(HWND frame, int item, bool on) {
    if (HMENU menu = frame ? GetMenu(frame) : nullptr)
        CheckMenuItem(menu, static_cast<UINT>(item), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

bool MenuChecked(HWND frame, int item) {
    HMENU menu = frame ? GetMenu(frame) : nullptr;
    return menu && (GetMenuState(menu, static_cast<UINT>(item), MF_BYCOMMAND) & MF_CHECKED);
}

// TB_CHECKBUTTON changes the look of the button and sends no command back, so showing the
// playback's state cannot set off OnCommand.
void SetButton(int command, bool down) {
    if (state->toolbar)
        SendMessageA(state->toolbar, TB_CHECKBUTTON, static_cast<WPARAM>(command), down ? 1 : 0);
}

// A check button toggles before its command is sent, so a handler that asks here gets the new
// state.
bool ButtonDown(int command) {
    return state->toolbar &&
           SendMessageA(state->toolbar, TB_ISBUTTONCHECKED, static_cast<WPARAM>(command), 0) != 0;
}

// The buttons and the fields as the playback says.
void ShowPlayback() {
    const PreviewPlayback& p = state->playback;
    SetButton(kPlay, p.PlayDown());
    SetButton(kStop, p.StopDown());
    SetButton(kPause, p.PauseDown());
    char text[32];
    // Frame 12 of an animation that ends at 38 reads "12:38".
    std::snprintf(text, sizeof text, "%d:%d", p.Frame(), p.LastFrame());
    if (state->frameField) SetWindowTextA(state->frameField, text);
    SetScrollPos(state->window, SB_HORZ, p.Frame(), TRUE);
}

void ShowControls(bool shown) {
    if (state->toolbar) ShowWindow(state->toolbar, shown ? SW_SHOW : SW_HIDE);
    ShowScrollBar(state->window, SB_HORZ, shown ? TRUE : FALSE);
}

void ResetCamera() {
    PreviewScene& scene = state->scene;
    if (!scene.cameraNode || !scene.modelRoot) return;
    // A model with a bound radius of 100 puts the camera at 2 * 100 + 60 = 260 units along
    // negative Y. The model's own rotation is left alone.
    scene.cameraNode->SetTranslate(0.0f, -PreviewCameraDistance(scene.modelRoot), 0.0f);
    scene.cameraNode->SetRotate(Matrix3());
    scene.sceneRoot->Update(0.0f, true, true);
    state->playback.SetDirty();
}

// Can run with nothing loaded. It also sets the source kind to 0, so a caller that goes on with
// another kind must set it afterwards.
void ForgetKeyframes() {
    // The animation goes first: its groups belong to the keyframe entry.
    state->animation.reset();
    state->shownGroup = NoAnimGroup;
    if (state->keyframes)
        if (ModelLoader* loader = GetModelLoader()) loader->ReleaseKF(state->keyframes);
    state->keyframes = nullptr;
    state->sourceKind = 0;
}

// The animation while it drives the model shown.
Animation* AttachedAnimation() {
    // An animation without a skeleton root counts as none, which leaves the timer to the
    // playback's own clock.
    Animation* animation = state->animation.get();
    return animation && animation->GetSkeletonRoot() ? animation : nullptr;
}

// "Anim Group": the group the lower body plays, and the one waiting to follow it.
void ShowGroupName(const Animation& animation) {
    const std::uint8_t current = animation.GetCurrentGroup(AnimLayer::Lower);
    const std::uint8_t queued = animation.GetQueuedGroup();
    // Numbers at or past AnimGroupCount, which stand for no group here, give empty text instead of
    // a read beyond the name table. Group A with B waiting reads "A (B)"; B waiting alone reads
    // "(B)".
    std::string text = current < AnimGroupCount ? AnimGroupNames[current] : "";
    if (queued < AnimGroupCount) text += std::string(text.empty() ? "(" : " (") + AnimGroupNames[queued] + ")";
    if (state->groupField) SetWindowTextA(state->groupField, text.c_str());
    // AdvanceAnimation compares against this and rewrites the field just when the group has
    // changed.
    state->shownGroup = current;
}

// The animation posed at the frame the playback holds; the layers that play
// the lower body's group go there with it.
void PoseAnimationAtFrame() {
    Animation* animation = AttachedAnimation();
    if (!animation) return;
    // Frame 30 at 15 frames a second is 2.0 seconds.
    const float time = state->playback.Time();
    const std::uint8_t lower = animation->GetCurrentGroup(AnimLayer::Lower);
    // Layers busy with another group keep their own time; when the lower body plays nothing, no
    // layer is moved.
    for (int layer = AnimLayer::Upper; layer < AnimLayer::Count; ++layer)
        if (lower != NoAnimGroup && animation->GetCurrentGroup(layer) == lower)
            animation->SetLayerGroup(lower, -1, time, layer);
    animation->Update(nullptr, time, 0.0f, true);
}

// Queues a group on the lower body, to start when the current one ends.
void PlayAnimationGroup(std::uint8_t group) {
    if (Animation* animation = AttachedAnimation()) animation->PlayGroup(group, AnimLayer::Lower, 0, -1);
}

// A keyframe file without animation groups plays whole: each of its tracks
// goes to the object of its name in the model shown.
void BindKeyframes(NiNode* root, KeyframeEntry* keyframes) {
    for (const NiKeyframeSequence::Track& track : keyframes->sequence->GetTracks()) {
        NiAVObject* target = root->GetObjectByName(track.target);
        // Tracks for objects this model lacks are passed over, so a file made for a fuller
        // skeleton still plays what fits.
        if (!target || !track.controller) continue;
        // A copy is bound, because setting a target on the entry's own controller would tie the
        // loaded keyframe file to this one model.
        RefPtr<NiObject> copy = track.controller->Clone();
        if (auto* controller = NiDynamicCast<NiTimeController>(copy.Get())) controller->SetTarget(target);
    }
}

// The keyframe file's animation groups on the model shown, played through
// an animation state as a placed actor plays them.
bool AttachAnimation(NiNode* root, KeyframeEntry* keyframes) {
    // Stored in the state only once attached; after a failure the state holds no animation and
    // ShowModel shows the model still.
    auto animation = std::make_unique<Animation>();
    if (!animation->Attach(keyframes, root, true, AnimKind::Special)) return false;
    animation->AddAnimGroup(keyframes->groups, AnimKind::Special);
    // Starts the count here, so that the time spent loading is not played.
    animation->RestartClock();
    state->animation = std::move(animation);
    return true;
}

void ShowModel(const char* path) {
    // A null or empty path leaves the present model and its animation as they are.
    if (!path || !*path || !state->scene.modelRoot) return;
    ForgetKeyframes();
    std::string file = path;
    ModelLoader* loader = GetModelLoader();
    // When this returns false the kind stays 0, and the model is shown still from the path as
    // given.
    if (EnsureKeyframeFile(path)) {
        state->sourceKind = 1;
        if (loader)
            state->keyframes = loader->LoadKF(path, kSequenceName);
        if (state->keyframes && state->keyframes->sequence) {
            // With a usable sequence the model comes from the name made here with "NIF"; in the
            // other cases the path itself is loaded.
            file = MakeKeyframeFileName(path, "NIF", false);
            state->sourceKind = 2;
        } else {
            ForgetKeyframes();
            // Set again because ForgetKeyframes has just put it back to 0.
            state->sourceKind = 1;
        }
    }
    std::string caption;
    const bool loaded = LoadPreviewModel(state->scene.modelRoot, file.c_str(), &caption);
    SetWindowTextA(state->window, caption.c_str());
    // After a failed load no part of the former animation may go on, so keyframes, playback and
    // controls are all reset and the view is drawn anew.
    if (!loaded) {
        ForgetKeyframes();
        state->playback.Clear();
        ShowControls(false);
        state->playback.SetDirty();
        return;
    }
    // Binding waits until now because both ways look up objects in the tree that has just been
    // loaded.
    if (state->sourceKind == 2) {
        if (!state->keyframes->groups)
            BindKeyframes(state->scene.modelRoot, state->keyframes);
        else if (!AttachAnimation(state->scene.modelRoot, state->keyframes))
            state->sourceKind = 0;
    }
    // Kind 1 was a guess made before loading; a model without any controller falls back to still.
    if (state->sourceKind == 1 && !HasControllers(state->scene.modelRoot)) state->sourceKind = 0;
    if (state->sourceKind == 0) {
        state->playback.Clear();
        ShowControls(false);
    } else {
        float length = 0.0f;
        if (state->animation) {
            length = state->animation->GetSequenceLength(AnimKind::Special);
        } else {
            state->scene.modelRoot->Update(0.0f, true, true);
            // Measured on the loaded tree, for a model that moves by controllers and not by
            // animation groups.
            length = ControllerEndTime(state->scene.modelRoot);
        }
        state->playback.Start(length, previewClock());
        ShowControls(true);
        // The scroll bar counts in frames: 2.5 seconds give a range of 0 to 38. It must follow
        // Start, which works out the last frame.
        SetScrollRange(state->window, SB_HORZ, 0, state->playback.LastFrame(), FALSE);
        if (state->animation)
            ShowGroupName(*state->animation);
        else if (state->groupField)
            SetWindowTextA(state->groupField, "");
        ShowPlayback();
    }
    // Comes last for still and animated models alike, since the distance depends on the bound of
    // the model now loaded.
    ResetCamera();
}

void Draw() {
    PreviewScene& scene = state->scene;
    // Leaves the dirty mark set, so a later tick tries again once there is a renderer and a
    // camera.
    if (!scene.renderer || !scene.camera) return;
    state->busy = true;
    // Moves the model's controllers to the time of the shown frame, for example 1.0 second at
    // frame 15.
    scene.modelRoot->Update(state->playback.Time(), true, true);
    scene.renderer->DrawFrame(scene.camera);
    state->busy = false;
    state->playback.Drawn();
}

// The animation's groups advance by its own clock; the frame follows them.
void AdvanceAnimation(Animation& animation) {
    PreviewPlayback& p = state->playback;
    if (p.Paused() || p.Tracking()) {
        // Held still: the time it waits is not played through afterwards.
        animation.RestartClock();
        return;
    }
    // The -1 in place of a time lets the animation advance by its own clock; PoseAnimationAtFrame
    // passes a real time to set it.
    animation.Update(nullptr, -1.0f, 0.0f, true);
    // Follow turns the layer's time back into a frame: 1.2 seconds become frame 18. It also marks
    // the view dirty, so a running group is drawn at each tick.
    p.Follow(animation.GetLayerTime(AnimLayer::Lower));
    ShowPlayback();
    const std::uint8_t current = animation.GetCurrentGroup(AnimLayer::Lower);
    if (current != state->shownGroup && current != NoAnimGroup) ShowGroupName(animation);
}

void OnTimer() {
    if (!state->scene.modelRoot || state->busy) return;
    const bool wasDirty = state->playback.Dirty();
    // An attached animation takes the place of Tick; running both would move the frame by two
    // clocks.
    if (Animation* animation = AttachedAnimation())
        AdvanceAnimation(*animation);
    else if (state->playback.Animated() && state->playback.Tick(previewClock()))
        ShowPlayback();
    // A still model or a paused animation is drawn once after a change and then left alone.
    if (state->playback.Dirty() || wasDirty) Draw();
}

HWND CreatePreviewToolbar(HWND window) {
    struct Button {
        int command;
        int image; // -1: a separator
        bool check;
    };
    std::vector<Button> layout = {{kBegin, 0, false}, {kStop, 1, true}, {kPause, 2, true}, {kPlay, 3, true},
                                  {kEnd, 4, false},   {0, -1, false},   {kLoop, 5, true}};
    // Thirteen separators in a row push the group button well to the right of Loop. OnInit lays
    // the frame field on the same toolbar from 160 to 240, so changes to the buttons must be
    // matched there.
    for (int i = 0; i < 13; ++i)
        layout.push_back({0, -1, false});
    layout.push_back({kNextGroup, 6, false});
    std::vector<TBBUTTON> buttons(layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        // For a separator this field is a width and not an image index, hence the 0 instead of -1.
        buttons[i].iBitmap = layout[i].image < 0 ? 0 : layout[i].image;
        buttons[i].idCommand = layout[i].command;
        buttons[i].fsState = layout[i].image < 0 ? 0 : TBSTATE_ENABLED;
        // Check buttons keep their pressed state between clicks, which ButtonDown reads; the
        // others spring back.
        buttons[i].fsStyle = static_cast<BYTE>(layout[i].image < 0 ? TBSTYLE_SEP
                                               : layout[i].check   ? TBSTYLE_CHECK
                                                                   : TBSTYLE_BUTTON);
    }
    return CreateToolbarEx(window, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | CCS_TOP, kToolbarId, 21,
                           GetModuleHandleA(nullptr), 194, buttons.data(), static_cast<int>(buttons.size()),
                           0, 0, 0, 0, sizeof(TBBUTTON));
}

void Tooltip(NMTTDISPINFOA* request) {
    const char* text = "";
    switch (request->hdr.idFrom) {
    case kBegin:
        text = "Begin";
        break;
    case kStop:
        text = "Stop";
        break;
    case kPause:
        text = "Pause";
        break;
    case kPlay:
        text = "Play";
        break;
    case kEnd:
        text = "End";
        break;
    case kLoop:
        text = "Loop";
        break;
    case kNextGroup:
        text = "Next Anim Group";
        break;
    default:
        break;
    }
    // Written into the request's own buffer, which outlives this call; longer text would be cut to
    // fit. An unknown button gets an empty tip.
    std::snprintf(request->szText, sizeof request->szText, "%s", text);
    request->lpszText = request->szText;
}

void OnInit(HWND window) {
    // Must come before anything that sends messages to this window, as their handlers and the
    // helpers below read the state.
    state = new PreviewState;
    state->window = window;
    state->frame = MainWindow ? MainWindow : GetParent(window);
    // The render window has to give up its renderer before Build makes one for this window.
    if (RenderWindowOpen && RenderWindow)
        SendMessageA(RenderWindow, EditorMessage::RenderControl, RenderControlCode::PreviewWindow, 1);
    CheckMenu(state->frame, kCmdPreviewWindow, true);
    RECT place{0, 0, 300, 400};
    // Takes over the render window's rectangle if its menu item is checked; otherwise the window
    // opens at 300 by 400 in the corner.
    if (RenderWindowOpen && RenderWindow && MenuChecked(state->frame, kCmdRenderWindowItem)) {
        GetWindowRect(RenderWindow, &place);
        state->replacedRenderWindow = true;
    }
    PreviewWindowOpen = true;
    PreviewWindow = window;
    state->popups = LoadMenuA(nullptr, "Popups");
    state->toolbar = CreatePreviewToolbar(window);
    if (state->toolbar) {
        // Both fields are children of the toolbar and placed in its coordinates. Without a toolbar
        // they stay null, which their users test for.
        state->frameField = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_SUNKEN | SS_CENTER,
                                            160, 5, 80, 18, state->toolbar, nullptr, nullptr, nullptr);
        state->groupField = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_SUNKEN, 280, 5, 300,
                                            18, state->toolbar, nullptr, nullptr, nullptr);
    }
    // The size message this causes reaches OnSize before the scene is built, which is why that
    // handler tests for a renderer. Build then finds the window at its final size.
    MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    state->scene.Build(window);
    if (state->replacedRenderWindow) {
        CheckMenu(state->frame, kCmdRenderWindowItem, false);
        // Hidden and not destroyed, so OnDestroy can show the same window again.
        ShowWindow(RenderWindow, SW_HIDE);
    }
    SetTimer(window, kTimer, kTimerPeriod, nullptr);
    // The toolbar and scroll bar stay hidden until ShowModel loads something that plays.
    ShowControls(false);
    state->playback.Clear();
    state->playback.SetDirty();
}

void OnDestroy(HWND window) {
    if (!state) return;
    PreviewWindowOpen = false;
    CheckMenu(state->frame, kCmdPreviewWindow, false);
    // Before the scene is released, while the model that the animation is attached to still
    // exists.
    ForgetKeyframes();
    KillTimer(window, kTimer);
    state->scene.Release();
    if (state->popups) DestroyMenu(state->popups);
    RECT place{};
    // The window still exists during WM_DESTROY, so its last place can be read here for the render
    // window to take.
    GetWindowRect(window, &place);
    // Copied out because the state is deleted before the render window is told.
    const bool replaced = state->replacedRenderWindow;
    HWND frame = state->frame;
    delete state;
    state = nullptr;
    PreviewWindow = nullptr;
    if (RenderWindowOpen && RenderWindow) {
        // Sent after the scene has released its renderer and the globals are cleared, so the
        // render window can take up its own again.
        SendMessageA(RenderWindow, EditorMessage::RenderControl, RenderControlCode::PreviewWindow, 0);
        if (replaced) {
            CheckMenu(frame, kCmdRenderWindowItem, true);
            MoveWindow(RenderWindow, place.left, place.top, place.right - place.left,
                       place.bottom - place.top, TRUE);
            ShowWindow(RenderWindow, SW_SHOW);
        }
    }
}

void OnCommand(HWND window, int command) {
    PreviewPlayback& p = state->playback;
    const DWORD now = previewClock();
    // Taken before the command runs. A load refreshes the display itself inside ShowModel.
    const bool animated = p.Animated();
    switch (command) {
    case kBegin:
        if (animated) p.Begin();
        // Moving the playback's frame is not enough with animation groups: the next running tick
        // would overwrite it with the layer's time. The layers are therefore moved to the same
        // frame.
        PoseAnimationAtFrame();
        break;
    case kStop:
        if (animated) p.Stop();
        break;
    case kPlay:
        if (animated) p.Play(now);
        PoseAnimationAtFrame();
        break;
    case kEnd:
        if (animated) p.End();
        PoseAnimationAtFrame();
        break;
    case kLoop:
        p.SetLoop(ButtonDown(kLoop), now);
        break;
    case kPause:
        if (animated) p.SetPause(ButtonDown(kPause), now);
        break;
    case kNextGroup:
        if (Animation* animation = AttachedAnimation()) {
            PlayAnimationGroup(animation->NextAnimGroup(NoAnimGroup));
            // Shown at once, so that the waiting group appears in brackets; the timer rewrites the
            // name only when the current group changes.
            ShowGroupName(*animation);
        }
        break;
    case kCmdLoadModel:
        if (SelectModelFile(window, "Data Files\\Meshes\\") == 1) ShowModel(ScratchBuffers::Buffer1());
        break;
    case IDCANCEL:
        DestroyWindow(window);
        // DestroyWindow has already run OnDestroy, so the state and the playback are gone and
        // ShowPlayback below must not be reached.
        return;
    default:
        return;
    }
    if (animated) ShowPlayback();
}

void OnScroll(WPARAM wParam) {
    PreviewPlayback& p = state->playback;
    if (!p.Animated()) return;
    switch (LOWORD(wParam)) {
    case SB_LINELEFT:
        p.LineLeft();
        break;
    case SB_LINERIGHT:
        p.LineRight();
        break;
    case SB_PAGELEFT:
        p.PageLeft();
        break;
    case SB_PAGERIGHT:
        p.PageRight();
        break;
    case SB_THUMBTRACK:
        // The message carries 16 bits for the position; Track holds the result between 0 and the
        // last frame.
        p.Track(static_cast<short>(HIWORD(wParam)));
        break;
    case SB_THUMBPOSITION:
    case SB_ENDSCROLL:
        // Either message may end a drag. The test makes the first one count and keeps the end of a
        // line or page click from restarting the clock.
        if (p.Tracking()) p.EndTrack(previewClock());
        break;
    default:
        break;
    }
    PoseAnimationAtFrame();
    ShowPlayback();
}

void OnKey(int key) {
    PreviewScene& scene = state->scene;
    struct Move {
        int key;
        bool model;
        int code;
        float amount;
    };
    // Entries marked false move the camera node and those marked true move the model root. The
    // last two values go to MoveCamera; opposite keys for the model share a code and differ in
    // sign.
    static constexpr Move moves[] = {
        {'W', false, 0, 10},        {'S', false, 1, 10},       {'A', false, 2, 10},
        {'D', false, 3, 10},        {VK_PRIOR, false, 4, 50},  {VK_NEXT, false, 5, 50},
        {VK_INSERT, true, 6, 0.1f}, {VK_HOME, true, 6, -0.1f}, {VK_UP, true, 7, 0.1f},
        {VK_DOWN, true, 7, -0.1f},  {VK_RIGHT, true, 8, 0.1f}, {VK_LEFT, true, 8, -0.1f},
    };
    for (const Move& move : moves) {
        if (move.key != key) continue;
        NiNode* node = move.model ? scene.modelRoot.Get() : scene.cameraNode.Get();
        if (node) {
            MoveCamera(node, move.code, move.amount);
            // Draw updates the model root but not the camera node, which hangs beside it, so the
            // camera's new place must be worked out here.
            if (!move.model) node->Update(0.0f, true, true);
        }
    }
    if (key == '0') {
        state->playback.Restart(previewClock());
        PoseAnimationAtFrame();
    }
    if (key == 'R') ResetCamera();
    state->playback.SetDirty();
}

void OnSize(HWND window, LPARAM lParam) {
    PreviewScene& scene = state->scene;
    const int width = LOWORD(lParam), height = HIWORD(lParam);
    state->busy = true;
    // A minimised window reports a size of 0 by 0, which would give no usable view, so the former
    // frustum stays.
    if (scene.renderer && scene.camera && width > 0 && height > 0) {
        scene.renderer->Recreate();
        scene.renderer->SetFrustum(scene.camera, width, height, kFarDistance);
    }
    state->busy = false;
    // A toolbar fits itself to its parent's width when it is passed WM_SIZE.
    if (state->toolbar) SendMessageA(state->toolbar, WM_SIZE, 0, lParam);
    (void)window;
    state->playback.SetDirty();
}

} // namespace

INT_PTR PreviewWindowDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OnInit(dialog);
        return TRUE;
    }
    // Messages that come before WM_INITDIALOG or after WM_DESTROY find no state and are left to
    // the default handling.
    if (!state || state->window != dialog) return FALSE;
    switch (message) {
    case EditorMessage::PreviewModel:
        ShowModel(reinterpret_cast<const char*>(lParam));
        return TRUE;
    case EditorMessage::PlayAnimationGroup:
        // A group chosen in the Animation dialog: it follows the one playing.
        if (AttachedAnimation() && lParam) {
            PlayAnimationGroup(reinterpret_cast<const VRK3AnimGroup*>(lParam)->GetGroup());
            // Matches no playing group, so the next running tick writes the group field again with
            // the newly queued name.
            state->shownGroup = NoAnimGroup;
            state->playback.Resume(previewClock());
        }
        return TRUE;
    case EditorMessage::ShowFrame:
        // The frame can be set from outside just for a model that plays animation groups; for
        // others the message is taken and nothing changes.
        if (!AttachedAnimation() || !state->playback.Animated()) return TRUE;
        if (static_cast<std::intptr_t>(lParam) == -1) {
            state->playback.Resume(previewClock());
        } else {
            state->playback.ShowFrame(static_cast<int>(lParam));
            PoseAnimationAtFrame();
        }
        ShowPlayback();
        return TRUE;
    case WM_TIMER:
        if (wParam == kTimer) OnTimer();
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
        OnScroll(wParam);
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TTN_GETDISPINFOA) Tooltip(reinterpret_cast<NMTTDISPINFOA*>(lParam));
        state->playback.SetDirty();
        return TRUE;
    }
    case WM_KEYDOWN:
        OnKey(static_cast<int>(wParam));
        return TRUE;
    case WM_SIZE:
        OnSize(dialog, lParam);
        return TRUE;
    case WM_RBUTTONUP:
        if (HMENU popup = state->popups ? GetSubMenu(state->popups, 0) : nullptr) {
            POINT at{};
            // TrackPopupMenu wants screen coordinates, while the mouse message carries client
            // ones. The chosen item comes back as WM_COMMAND.
            GetCursorPos(&at);
            TrackPopupMenu(popup, 0, at.x, at.y, 0, dialog, nullptr);
        }
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        OnDestroy(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenPreviewWindow(HWND frame) {
    // A second request returns the open window, since the state and the globals have room for one.
    if (PreviewWindowOpen && PreviewWindow) return PreviewWindow;
    HWND window = CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(kPreviewWindowTemplate), frame,
                                     &PreviewWindowDlgProc, 0);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}

void DestroyPreviewWindow() {
    // Does nothing when the window is closed, so callers need not check first. OnDestroy clears
    // the flag and the handle during this call.
    if (PreviewWindowOpen && PreviewWindow && IsWindow(PreviewWindow)) DestroyWindow(PreviewWindow);
}

WindowRenderer* GetPreviewRenderer() {
    // The state keeps ownership, so the pointer must not be kept beyond the window's life.
    return state ? state->scene.renderer.get() : nullptr;
}

void SetPreviewClock(PreviewClock replacement) {
    // Null brings back the system clock. A start time already taken is not converted, so the
    // change belongs before a model starts playing.
    previewClock = replacement ? replacement : &SystemClock;
}

void RegisterPreviewWindowCommands() {
    RegisterMainCommand(kCmdPreviewWindow, [](HWND frame, WPARAM, LPARAM) {
        if (PreviewWindowOpen)
            DestroyPreviewWindow();
        else
            OpenPreviewWindow(frame);
        return true;
    });
    // The host is read, changed and written back, so that its other hooks keep their values.
    RenderWindowHost host = GetRenderWindowHost();
    host.destroyPreviewWindow = &DestroyPreviewWindow;
    SetRenderWindowHost(host);
}

/*
 * Builds a world on fresh scene roots with a main frame window, opens the render window under that
 * frame, and takes everything down again. The frame's procedure answers two editor messages from
 * shared pointers that CreateWorld fills and hands the rest to the test's own procedure.
 * CreateWorld therefore has to run before OpenWindow. The recorder stands in for the message box
 * handler as long as it lives.
 */
#include "tests/render/gl/RenderWindowFixture.h"

#include "objects/ObjectKinds.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinStyles.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "render/RenderWorldServices.h"
#include "world/WorldKinds.h"

using namespace win;

namespace rendertest {

EditorSceneRoots* frameRoots = nullptr;
DataHandler* frameHandler = nullptr;

namespace {

FrameMessages frameMessages = nullptr;

// Without a procedure from the test, as after TearDown, messages fall through to the default
// handling.
LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EditorMessage::GetSceneRoots) return reinterpret_cast<LRESULT>(frameRoots);
    if (msg == EditorMessage::GetDataHandler) return reinterpret_cast<LRESULT>(frameHandler);
    if (frameMessages) return frameMessages(hwnd, msg, wParam, lParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

BoxRecorder::BoxRecorder(int reply) : answer(reply) {
    // The handler keeps a pointer to this recorder, so the recorder must stay in place until its
    // destructor restores the previous handler. Nested recorders have to end in reverse order.
    previous = platform::SetModalHandler([this](const platform::ModalRequest& request) {
        captions.push_back(request.caption);
        texts.push_back(request.text);
        platform::ModalAnswer result;
        result.result = answer;
        return result;
    });
}

BoxRecorder::~BoxRecorder() {
    platform::SetModalHandler(previous);
}

void RenderWindowFixture::CreateWorld(FrameMessages messages) {
    RegisterObjectKinds();
    RegisterWorldKinds();
    InstallRenderWorldServices();
    SetEditorSettingDefaults();
    ViewFlags &= ~(ViewFlag::SnapToGrid | ViewFlag::SnapToAngle | ViewFlag::RenderWindowCellLoads);
    CreateEditorSceneRoots(&roots_);
    world_ = std::make_unique<VRK>(nullptr, roots_.objectRoot, nullptr, roots_.landscapeRoot,
                                   roots_.directionalLight, roots_.fog);
    // The pointers and the procedure are set before the frame is created, because creating and
    // showing it already sends messages.
    frameRoots = &roots_;
    frameHandler = world_->GetDataHandler();
    frameMessages = messages;
    objectCollection = &selection_;
    clipboardCollection = &clipboard_;
    TheUndoList = &undo_;
    // The class stays registered for the whole process while the fixture is built anew for each
    // test, so it is registered once.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXA wc;
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = "RenderWindowTestFrame";
        RegisterClassExA(&wc);
        registered = true;
    }
    frame_ = CreateWindowExA(0, "RenderWindowTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 900, 700,
                             nullptr, nullptr, nullptr, nullptr);
    ShowWindow(frame_, SW_SHOW);
    MainWindow = frame_;
}

void RenderWindowFixture::OpenWindow() {
    window_ = OpenRenderWindow(frame_);
    ASSERT_NE(window_, nullptr);
    MoveWindow(window_, 0, 0, 420, 340, TRUE);
    state_ = GetRenderWindowState();
    ASSERT_NE(state_, nullptr);
}

void RenderWindowFixture::TearDown() {
    // The render window may be missing or already closed, so it is checked first.
    if (IsWindow(window_)) DestroyWindow(window_);
    DestroyWindow(frame_);
    MainWindow = nullptr;
    // The undo list and the collections refer to objects of the world, so they are emptied before
    // the world goes. The scene roots outlast it.
    undo_.Clear();
    selection_.Clear(false);
    clipboard_.Clear(false);
    objectCollection = clipboardCollection = nullptr;
    TheUndoList = nullptr;
    frameMessages = nullptr;
    world_.reset();
    ReleaseSceneRootParts(&roots_);
    ReleaseSceneRoots(&roots_);
}

} // namespace rendertest

#pragma once
// What the render window tests share: the world with its scene roots, the
// selection, clipboard and undo list the window works on, a frame window that
// answers the window's questions, the window itself, and a recorder for the
// message boxes it shows.
#include "engine/gl/NiGLRenderer.h"
#include "platform/MessageBox.h"
#include "platform/ModalHook.h"
#include "platform/ui/Windows.h"
#include "records/ObjectCollection.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/SceneRoots.h"
#include "render/UndoList.h"
#include "render/WindowRenderer.h"
#include "tests/render/RenderTestSupport.h"
#include "world/VRK.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rendertest {

// The frame answers the scene roots and the data handler; a test's own
// procedure gets every other message.
extern EditorSceneRoots* frameRoots;
extern DataHandler* frameHandler;
using FrameMessages = win::LRESULT (*)(win::HWND, win::UINT, win::WPARAM, win::LPARAM);

// Answers every box (with OK unless told otherwise) and keeps its caption and text.
struct BoxRecorder {
    explicit BoxRecorder(int reply = win::IDOK);
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;
    std::vector<std::string> captions, texts;
    int answer;
    platform::ModalHandler previous;
};

class RenderWindowFixture : public ::testing::Test {
protected:
    // The world, the program-wide collections and undo list, and a shown
    // frame that is the main window.
    void CreateWorld(FrameMessages messages);
    // The render window under the frame, 420 x 340; it may not draw yet
    // (tests wait for its renderer's first frame).
    void OpenWindow();
    void TearDown() override;

    NiGLRenderer* renderer() const {
        return state_ && state_->view && state_->view->renderer ? state_->view->renderer->GetRenderer()
                                                                : nullptr;
    }

    RegistryScope registry_;
    EditorSceneRoots roots_;
    std::unique_ptr<VRK> world_;
    ObjectCollection selection_, clipboard_;
    UndoList undo_;
    win::HWND frame_ = nullptr, window_ = nullptr;
    RenderWindowState* state_ = nullptr;
};

} // namespace rendertest

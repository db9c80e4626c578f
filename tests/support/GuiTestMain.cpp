// The main of every gui and gl test program: a QApplication (the platform
// comes from QT_QPA_PLATFORM, offscreen for gui tests) and the test process
// set-up. A modal dialog that a test does not drive itself becomes a question
// to the modal hook (answered by test::ModalAnswers, or failing the test), and
// ends with the answer as its result.
#include "platform/ModalHook.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UiTest.h"
#include "tests/support/TestProcess.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Gui tests draw offscreen even where a display is at hand; gl tests run
    // under tools/with-xvfb.sh (which also asks for software GL) on its server.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", std::getenv("LIBGL_ALWAYS_SOFTWARE") ? "xcb" : "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    test::PrepareTestProcess();
    platform::ui::test::SetDialogDriver([](win::HWND dialog) {
        char caption[256];
        win::GetWindowTextA(dialog, caption, sizeof caption);
        platform::ModalRequest request;
        request.kind = platform::ModalRequest::Kind::Dialog;
        request.caption = caption;
        request.dialogId = platform::ui::test::DialogTemplateId(dialog);
        request.defaultResult = win::IDCANCEL;
        win::EndDialog(dialog, platform::AskModal(request).result);
    });
    return RUN_ALL_TESTS();
}

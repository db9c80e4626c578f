// The main of every gui and gl test program: a QApplication (the platform
// comes from QT_QPA_PLATFORM, offscreen for gui tests), and a modal-dialog
// driver that fails a test which opens a modal dialog it did not expect.
#include "platform/ui/UiTest.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    platform::ui::test::SetDialogDriver([](win::HWND dialog) {
        char caption[256];
        win::GetWindowTextA(dialog, caption, sizeof caption);
        ADD_FAILURE() << "unexpected modal dialog \"" << caption << "\"";
        win::EndDialog(dialog, win::IDCANCEL);
    });
    return RUN_ALL_TESTS();
}

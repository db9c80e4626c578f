// "Enter a string": the limit and the text travel in the shared places, OK
// with an empty text counts as Cancel, and the loader's question shows it.
#include "dialogs/EnterStringDialog.h"

#include "platform/ModalHook.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/EnterString.h"
#include "records/ScratchBuffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Runs the dialog, letting `drive` act on it as the user would.
INT_PTR RunDialog(const char* caption, const std::function<void(HWND)>& drive) {
    // The driver must be set before DialogBoxParamA, which returns only when the dialog has ended.
    // It holds drive by reference, which is fine because the previous driver is put back before
    // this function returns.
    ui::DialogDriver previous = ui::SetDialogDriver([&](HWND dialog) { drive(dialog); });
    // The caption travels as the init parameter; the result is whatever the dialog procedure ends
    // the dialog with, 1 for an accepted text and 0 for a cancelled one.
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kEnterStringTemplate), nullptr,
                                           &EnterStringDlgProc, reinterpret_cast<LPARAM>(caption));
    ui::SetDialogDriver(previous);
    return result;
}

std::string Caption(HWND dialog) {
    char text[64];
    GetWindowTextA(dialog, text, sizeof text);
    return text;
}

} // namespace

TEST(EnterStringDialog, ThirtyOneCharactersComeBackWholeAndAThirtySecondCannotBeTyped) {
    // The limit and the starting text must both be in place before the dialog opens. Buffer1
    // serves both ways: it supplies the old text and receives the new one.
    EnterStringLimit = 31;
    std::strcpy(ScratchBuffers::Buffer1(), "Old");
    std::string caption, shown;
    const INT_PTR result = RunDialog("New Race Name", [&](HWND dialog) {
        caption = Caption(dialog);
        HWND edit = GetDlgItem(dialog, kEnterStringEdit);
        EXPECT_EQ(ui::ShownText(edit), "Old");
        ui::Focus(edit);
        // 32 characters are typed over "Old". The last one is a "b", so a text cut at the wrong
        // end or overwritten at its end would be noticed.
        ui::Type(edit, std::string(31, 'a') + "b");
        shown = ui::ShownText(edit);
        ui::Click(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(caption, "New Race Name");
    EXPECT_EQ(shown, std::string(31, 'a'));
    EXPECT_EQ(std::string(ScratchBuffers::Buffer1()), std::string(31, 'a'));
}

TEST(EnterStringDialog, AnEmptyOkIsCancelledWithAnEmptyTextAndCancelKeepsTheText) {
    EnterStringLimit = 63;
    std::strcpy(ScratchBuffers::Buffer1(), "Vorsk Hold");
    std::string caption;
    EXPECT_EQ(RunDialog(nullptr,
                        [&](HWND dialog) {
                            caption = Caption(dialog);
                            HWND edit = GetDlgItem(dialog, kEnterStringEdit);
                            ui::Focus(edit);
                            ui::Type(edit, "x");
                            // Typing a character and deleting it leaves a field that was edited to
                            // empty, with nothing remaining of "Vorsk Hold".
                            ui::PressKey(edit, VK_BACK);
                            ui::Click(GetDlgItem(dialog, IDOK));
                        }),
              0);
    EXPECT_EQ(caption, "Enter a string") << "a null caption keeps the template's";
    // The result is that of Cancel, but the buffer is emptied all the same. A caller that needs
    // the old text after a 0 must keep its own copy.
    EXPECT_STREQ(ScratchBuffers::Buffer1(), "");

    std::strcpy(ScratchBuffers::Buffer1(), "Vorsk Hold");
    EXPECT_EQ(RunDialog("Go To Cell",
                        [](HWND dialog) {
                            HWND edit = GetDlgItem(dialog, kEnterStringEdit);
                            ui::Focus(edit);
                            ui::Type(edit, "Elsewhere");
                            // Escape acts as Cancel: "Elsewhere" was typed but is never copied to
                            // the buffer.
                            ui::PressKey(edit, VK_ESCAPE);
                        }),
              0);
    EXPECT_STREQ(ScratchBuffers::Buffer1(), "Vorsk Hold");
}

TEST(EnterStringDialog, TheLoadersQuestionShowsTheDialog) {
    // Connects the records' question, RunEnterStringDialog, with the real dialog.
    InstallEnterStringDialog();
    // The test's own answers would take the question first; let the dialog have it.
    platform::ModalHandler handler = platform::SetModalHandler(nullptr);
    EnterStringLimit = 31;
    std::strcpy(ScratchBuffers::Buffer1(), "Gold_001");
    int limit = 0;
    std::string caption;
    ui::DialogDriver previous = ui::SetDialogDriver([&](HWND dialog) {
        caption = Caption(dialog);
        HWND edit = GetDlgItem(dialog, kEnterStringEdit);
        // Read from the edit control itself, to show that the shared limit has reached it.
        limit = static_cast<int>(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0));
        ui::Focus(edit);
        ui::Type(edit, "Gold_001_Renamed");
        ui::Click(GetDlgItem(dialog, IDOK));
    });
    const int result = RunEnterStringDialog(nullptr, "New ID");
    ui::SetDialogDriver(previous);
    // Restored before the checks, so the test answers are back in charge for later tests whatever
    // the outcome here.
    platform::SetModalHandler(handler);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(caption, "New ID");
    EXPECT_EQ(limit, 31);
    EXPECT_STREQ(ScratchBuffers::Buffer1(), "Gold_001_Renamed");
}

// The Data Files dialog: the list of files, choosing and activating them, the
// questions of OK, the header fields written only when the user confirms, and
// the merge into a master.
#include "shell/DataFilesDialog.h"

#include "platform/Profile.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorHooks.h"
#include "records/EditorMessages.h"
#include "records/VRK3File.h"
#include "shell/FileDetailsDialog.h"
#include "shell/ShellState.h"
#include "tests/records/DataFileBytes.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

using namespace win;
namespace ui = platform::ui::test;
namespace Control = DataFilesControl;

namespace {

// A window procedure is a plain function and cannot see the fixture's members, so SetUp puts the
// handler's address here and TearDown clears it.
DataHandler* handlerOfOwner = nullptr;
int savesAsked = 0;

// The main window as the dialog sees it: it answers 1028 and counts File > Save.
LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EditorMessage::GetDataHandler) return reinterpret_cast<LRESULT>(handlerOfOwner);
    // The low word holds the command number; the high word carries the notification code and must
    // not enter the comparison.
    if (msg == WM_COMMAND && LOWORD(wParam) == 40127) {
        ++savesAsked;
        // Clears the mark as a finished save would, so the dialog's next OK no longer finds
        // unsaved work.
        SetModified(false);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class DataFilesDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A copy of the sample plug-in gives the list two plug-ins beside the master, enough to
        // move the active mark from one to the other.
        std::filesystem::copy_file(game_.Path("Data Files/Sample.qvp"), game_.Path("Data Files/Other.qvp"));
        WNDCLASSA wc;
        wc.lpfnWndProc = &OwnerProc;
        wc.lpszClassName = "DataFilesTestOwner";
        RegisterClassA(&wc);
        owner_ = CreateWindowExA(0, wc.lpszClassName, "VRK Kostrel", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
        // The dialog's owner is also made the main window, so a message sent to either one arrives
        // at OwnerProc.
        MainWindow = owner_;
        handlerOfOwner = &handler_;
        savesAsked = 0;
        SetModified(false);
        CurrentUserName[0] = 0;
        // The right to merge is looked up under this name; AllowMerging writes its entry for the
        // same one.
        std::strcpy(CurrentUserName, "designer");
    }
    void TearDown() override {
        SetModified(false);
        // The global is cleared before the window is destroyed, so it does not hold a dead handle,
        // and the class is unregistered once its window is gone.
        MainWindow = nullptr;
        handlerOfOwner = nullptr;
        DestroyWindow(owner_);
        UnregisterClassA("DataFilesTestOwner", nullptr);
        CurrentUserName[0] = 0;
    }

    // DialogBoxParamA does not return until the dialog ends, so the steps are handed to a driver
    // that runs while it is open. The steps must end the dialog themselves. In these tests the
    // result is 0 after Cancel, 1 after OK, and 2 for OK after a merge.
    INT_PTR Run(const std::function<void(HWND)>& drive) {
        ui::DialogDriver previous = ui::SetDialogDriver([&](HWND dialog) {
            // Other dialogs that open on the way are ended at once with 0, so they cannot hold up
            // the test.
            if (ui::DialogTemplateId(dialog) == kDataFilesTemplate)
                drive(dialog);
            else
                EndDialog(dialog, 0);
        });
        const INT_PTR result =
            DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kDataFilesTemplate), owner_, &dataFilesDlgProc, 0);
        // The earlier driver is put back, because the new one refers to variables of this call.
        ui::SetDialogDriver(previous);
        return result;
    }

    static HWND List(HWND dialog) { return GetDlgItem(dialog, Control::FileList); }
    // The search starts at -1, which means before the first row, and gives -1 when the name is not
    // listed.
    static int Item(HWND dialog, const char* name) {
        LVFINDINFOA find;
        find.flags = LVFI_STRING;
        find.psz = name;
        return static_cast<int>(SendMessageA(List(dialog), LVM_FINDITEMA, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(&find)));
    }
    static std::string Text(HWND dialog, int item, int column) {
        char text[64] = {};
        LVITEMA query;
        query.iSubItem = column;
        query.pszText = text;
        query.cchTextMax = sizeof text;
        SendMessageA(List(dialog), LVM_GETITEMTEXTA, static_cast<WPARAM>(item),
                     reinterpret_cast<LPARAM>(&query));
        return text;
    }
    static std::string Status(HWND dialog, const char* name) { return Text(dialog, Item(dialog, name), 1); }
    // Sends mouse messages to the list instead of a ready-made notification, so the list itself
    // finds the row under the point and tells the dialog. The point lies 3 pixels inside the row's
    // corner, and releasing the button completes the click.
    static void Press(HWND dialog, const char* name, UINT message) {
        POINT at{};
        SendMessageA(List(dialog), LVM_GETITEMPOSITION, static_cast<WPARAM>(Item(dialog, name)),
                     reinterpret_cast<LPARAM>(&at));
        const LPARAM where = MAKELPARAM(static_cast<WORD>(at.x + 3), static_cast<WORD>(at.y + 3));
        SendMessageA(List(dialog), message, MK_LBUTTON, where);
        SendMessageA(List(dialog), WM_LBUTTONUP, 0, where);
    }
    static void Choose(HWND dialog, const char* name) { Press(dialog, name, WM_LBUTTONDOWN); }
    static void DoubleClick(HWND dialog, const char* name) { Press(dialog, name, WM_LBUTTONDBLCLK); }
    // The Set Active command names no row but acts on the one in focus, so the row is clicked
    // first.
    static void Activate(HWND dialog, const char* name) {
        Choose(dialog, name);
        SendMessageA(dialog, WM_COMMAND, Control::SetActive, 0);
    }
    static std::string Field(HWND dialog, int id) {
        char text[300] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    // The entry's key is the user name from SetUp. It is to be called before Run, so that the
    // entry exists when the dialog opens.
    void AllowMerging() const { game_.AddIni("[WhoCanMerge]\r\ndesigner=1"); }

    // Declared first and so destroyed last: the sample folder outlives the handler.
    test::SampleGame game_;
    DataHandler handler_;
    HWND owner_ = nullptr;
};

TEST_F(DataFilesDialogTest, ListsTheDataFilesAndShowsTheFirstOnesHeader) {
    Run([&](HWND dialog) {
        HWND list = List(dialog);
        // The master, the sample plug-in and the copy made in SetUp.
        ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
        // The master comes first although "Other.qvp" precedes it alphabetically.
        EXPECT_EQ(Text(dialog, 0, 0), "Quenlith.qvm");
        EXPECT_EQ(Status(dialog, "Quenlith.qvm"), "Master File");
        EXPECT_EQ(Status(dialog, "Sample.qvp"), "Plugin File");
        EXPECT_EQ(Field(dialog, Control::CurrentVersion), "1.30");
        EXPECT_EQ(Field(dialog, Control::FileVersion), "1.30");
        // No row has been clicked yet, so the dialog picks the first one by itself.
        EXPECT_FALSE(Field(dialog, Control::CreatedBy).empty()) << "the first file is shown";
        // Not allowed to merge: no button, and a master's header stays as it is.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, Control::MergeToMasters)));
        RECT details, merge;
        GetWindowRect(GetDlgItem(dialog, Control::Details), &details);
        GetWindowRect(GetDlgItem(dialog, Control::MergeToMasters), &merge);
        // With the merge button hidden, Details takes its place, so their left edges agree.
        EXPECT_EQ(details.left, merge.left);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Control::CreatedBy)));
        Choose(dialog, "Sample.qvp");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Control::CreatedBy)));
        HWND masters = GetDlgItem(dialog, Control::ParentMasters);
        ASSERT_EQ(SendMessageA(masters, LB_GETCOUNT, 0, 0), 1);
        char master[64] = {};
        // LB_GETTEXT is given no buffer size, so the buffer must be longer than the name; the
        // count is asserted first so that entry 0 exists.
        SendMessageA(masters, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(master));
        EXPECT_STREQ(master, "Quenlith.qvm");
        EndDialog(dialog, 0);
    });
}

TEST_F(DataFilesDialogTest, OnePluginIsActiveAndAMasterNever) {
    test::ModalAnswers answers;
    // Queued ahead for the last command in the steps; the activations before it ask nothing, as
    // the count of one shows.
    answers.Answer(IDOK); // "Set as Active File" with nothing focused
    const INT_PTR result = Run([&](HWND dialog) {
        Activate(dialog, "Quenlith.qvm");
        EXPECT_EQ(Status(dialog, "Quenlith.qvm"), "Master File");
        Activate(dialog, "Sample.qvp");
        EXPECT_EQ(Status(dialog, "Sample.qvp"), "Active File");
        // Making a file active also chooses it for loading.
        EXPECT_TRUE(handler_.FindFile("Sample.qvp")->IsSelected());
        Activate(dialog, "Other.qvp");
        EXPECT_EQ(Status(dialog, "Other.qvp"), "Active File");
        // Activating a second plug-in takes the mark from the first.
        EXPECT_EQ(Status(dialog, "Sample.qvp"), "Plugin File");
        EXPECT_TRUE(handler_.FindFile("Sample.qvp")->IsSelected()) << "still chosen for loading";
        // A double-click on the active plug-in drops both its marks.
        DoubleClick(dialog, "Other.qvp");
        VRK3File* other = handler_.FindFile("Other.qvp");
        EXPECT_FALSE(other->IsSelected());
        EXPECT_FALSE(other->IsActive());
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Control::MergeToMasters)));
        // Focus and selection are taken off all three rows, so that Set Active finds none to work
        // on.
        for (int item = 0; item < 3; ++item) {
            LVITEMA state;
            state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
            SendMessageA(List(dialog), LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                         reinterpret_cast<LPARAM>(&state));
        }
        SendMessageA(dialog, WM_COMMAND, Control::SetActive, 0);
        EndDialog(dialog, 0);
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "An item must be selected to be activated.");
    EXPECT_EQ(answers.asked()[0].caption, "Error");
}

TEST_F(DataFilesDialogTest, OkAsksAboutAMissingActiveFileAndUnsavedWork) {
    {
        // Masters only: no question.
        test::ModalAnswers none;
        EXPECT_EQ(Run([&](HWND dialog) {
                      // A double-click on a file that is not chosen marks it for loading without
                      // making it active. For a master that is enough.
                      DoubleClick(dialog, "Quenlith.qvm");
                      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                  }),
                  1);
    }
    test::ModalAnswers answers;
    answers.Answer(IDNO).Answer(IDYES);
    EXPECT_EQ(Run([&](HWND dialog) {
                  // The plug-in is chosen but not active, which is the case that OK asks about.
                  DoubleClick(dialog, "Sample.qvp");
                  SendMessageA(dialog, WM_COMMAND, IDOK, 0); // No: the dialog stays
                  EXPECT_TRUE(IsWindowVisible(dialog));
                  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
              }),
              1);
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[0].text,
              "You have not set a file as the active file. Do you wish to continue?");
    EXPECT_EQ(answers.asked()[0].caption, "Active File Warning");

    // Unsaved work: Cancel keeps the dialog, Yes saves it first and the dialog stays.
    SetModified(true);
    test::ModalAnswers save;
    save.Answer(IDCANCEL).Answer(IDYES);
    EXPECT_EQ(Run([&](HWND dialog) {
                  // With an active file the other question does not arise, so unsaved work is the
                  // one thing left to ask about.
                  Activate(dialog, "Sample.qvp");
                  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                  EXPECT_EQ(savesAsked, 0);
                  // Yes sends File > Save to the owner window, where it is counted; the dialog
                  // waits for another OK.
                  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                  EXPECT_EQ(savesAsked, 1);
                  EXPECT_TRUE(IsWindowVisible(dialog));
                  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
              }),
              1);
    // Two questions for three presses of OK: the save cleared the modified mark, so the third
    // press passes straight through.
    EXPECT_EQ(save.asked().size(), 2u);
}

TEST_F(DataFilesDialogTest, HeaderEditsReachTheFileOnlyWhenTheUserConfirms) {
    const std::string path = game_.Path("Data Files/Sample.qvp");
    const std::string before = datafile_test::ReadFileBytes(path);
    // One script for both endings: the same edits are made and the button pressed last is the one
    // difference, so a change in the file can be due to that button alone.
    auto edit = [&](int button) {
        return Run([&](HWND dialog) {
            Choose(dialog, "Sample.qvp");
            HWND author = GetDlgItem(dialog, Control::CreatedBy);
            ui::Focus(author);
            ui::Type(author, "A Designer");
            ui::LeaveControl(author);
            HWND summary = GetDlgItem(dialog, Control::Summary);
            ui::Focus(summary);
            // The summary is not left explicitly, unlike the author, so choosing another file must
            // also take over text from the field still in focus.
            ui::Type(summary, "New summary");
            Choose(dialog, "Quenlith.qvm"); // leaving the file keeps its edits
            Choose(dialog, "Sample.qvp");
            EXPECT_EQ(Field(dialog, Control::CreatedBy), "A Designer");
            EXPECT_EQ(Field(dialog, Control::Summary), "New summary");
            SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
    };
    EXPECT_EQ(edit(IDCANCEL), 0);
    EXPECT_EQ(datafile_test::ReadFileBytes(path), before) << "Cancel writes nothing";
    EXPECT_EQ(edit(IDOK), 1);
    const std::string after = datafile_test::ReadFileBytes(path);
    // The texts are replaced in place, so the length may not change. This is asserted before the
    // pieces are compared.
    ASSERT_EQ(after.size(), before.size());
    // Reading from byte 32 stops at the first zero byte. The summary begins at 64, so the author's
    // text has the 32 bytes from 32 to 63, and the summary at most the 256 up to 319.
    EXPECT_EQ(std::string(after.c_str() + 32), "A Designer");
    EXPECT_EQ(std::string(after.c_str() + 64), "New summary");
    EXPECT_EQ(after.substr(0, 32), before.substr(0, 32));
    EXPECT_EQ(after.substr(320), before.substr(320)) << "nothing after the header's texts moves";
    // A new object reads the file from disk, independent of the handler that the dialog changed.
    VRK3File reread("Data Files\\", "Sample.qvp");
    EXPECT_EQ(reread.GetAuthor(), "A Designer");
}

TEST_F(DataFilesDialogTest, MergingAsksAboutUnsavedWorkAndACancelledTargetChangesNothing) {
    AllowMerging();
    SetModified(true);
    test::ModalAnswers answers;
    // The first merge attempt uses one answer, Cancel at the save question. The second uses two,
    // No and then Cancel in the picker, which makes the picker the third question.
    answers.Answer(IDCANCEL).Answer(IDNO).Answer(IDCANCEL);
    const INT_PTR result = Run([&](HWND dialog) {
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, Control::MergeToMasters)));
        // The master is the file shown at first. Without the right to merge, the same field is
        // disabled.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Control::CreatedBy))) << "a merger may edit masters";
        Activate(dialog, "Sample.qvp");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Control::MergeToMasters)));
        SendMessageA(dialog, WM_COMMAND, Control::MergeToMasters, 0); // Save? Cancel: no merge
        SendMessageA(dialog, WM_COMMAND, Control::MergeToMasters, 0); // Save? No; the target: cancelled
        // Cancel stays enabled because nothing was merged; a completed merge disables it.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(answers.asked().size(), 3u);
    EXPECT_EQ(answers.asked()[0].caption, "Save Plugin?");
    EXPECT_EQ(answers.asked()[2].caption, "Select Target Master for Data");
}

TEST_F(DataFilesDialogTest, AMergeWritesTheMasterAndLeavesOnlyOk) {
    AllowMerging();
    const std::string master = game_.Path("Data Files/Quenlith.qvm");
    // Taken before the merge, because the target is this same master and is replaced.
    const std::uintmax_t sizeBefore = std::filesystem::file_size(master);
    platform::ModalAnswer target;
    target.result = IDOK;
    target.text = "Data Files\\Quenlith.qvm";
    test::ModalAnswers answers;
    answers.Answer(target).Answer(IDYES); // the master, and yes, replace it
    // Whatever the merge asks beyond the two queued answers gets Yes, so the test does not depend
    // on the number of such questions.
    answers.AnswerWith([](const platform::ModalRequest&) {
        platform::ModalAnswer goOn;
        goOn.result = IDYES;
        return goOn;
    });
    const INT_PTR result = Run([&](HWND dialog) {
        Activate(dialog, "Sample.qvp");
        SendMessageA(dialog, WM_COMMAND, Control::MergeToMasters, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));
        // A command sent directly arrives even though the button is disabled, so the dialog
        // procedure has to refuse it itself.
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); // refused: the data are gone
        EXPECT_TRUE(IsWindowVisible(dialog));
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // 2 instead of the usual 1 lets the caller tell that a merge took place.
    EXPECT_EQ(result, 2);
    EXPECT_NE(std::filesystem::file_size(master), sizeBefore) << "the plug-in's records are in the master";
    // The plug-in is no longer active once its records have gone into the master.
    EXPECT_EQ(handler_.GetActiveFile(), nullptr);
}

} // namespace

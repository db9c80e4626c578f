// The Path Grid dialog over cells of the test's own: the working copy it
// shows, its granularity list, and what Save, Cancel and the question before
// another cell do with the copy.
#include "shell/PathGridDialog.h"

#include "platform/ui/Controls.h"
#include "records/BrowserWindows.h"
#include "tests/shell/ObjectWindowFixture.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK3Cell.h"
#include "world/VRK3PathGrid.h"
#include "world/WorldKinds.h"

namespace object_window_test {
namespace {

// Both go straight to the dialog's window: the first brings up the question about saving, the
// second makes the dialog put its working copy in DWLP_MSGRESULT.
constexpr UINT kOfferSave = 1041;
constexpr UINT kGetWorkingCopy = 1049;

class PathGridDialogTest : public ObjectWindowTest {
protected:
    void SetUp() override {
        ObjectWindowTest::SetUp();
        RegisterWorldKinds();
    }
    void TearDown() override {
        // A test that fails early leaves its dialog open, so it is closed here while the cell it
        // shows is still in the store. IsWindow skips a handle the test has already destroyed.
        if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
        ObjectWindowTest::TearDown();
    }
    // An interior with a grid of one point at the granularity.
    VRK3Cell* HallWithGrid(std::uint16_t granularity) {
        auto* cell = static_cast<VRK3Cell*>(handler_->CreateInteriorCell("Hall"));
        auto* grid = new VRK3PathGrid();
        grid->SetCell(cell);
        grid->SetGranularity(granularity);
        grid->AddPoint(new VRK3PathPoint(), false);
        grid->SetPointsLoaded(true);
        cell->SetPathGrid(grid);
        // Cleared last, after the grid is set, so that a modified cell later in a test can only be
        // the dialog's doing.
        cell->SetModified(false);
        return cell;
    }
    // The pointer is read from the dialog's own result slot after the message returns, so the
    // dialog must still exist. Null means it no longer holds a copy, as after Save or an answered
    // question.
    VRK3PathGrid* WorkingCopy() {
        SendMessageA(dialog_, kGetWorkingCopy, 0, 0);
        return reinterpret_cast<VRK3PathGrid*>(GetWindowLongPtrA(dialog_, DWLP_MSGRESULT));
    }
    std::string Title() {
        char text[128] = {};
        GetWindowTextA(dialog_, text, sizeof text);
        return text;
    }
    // The index counts from 0 and is CB_ERR when no row is selected.
    LRESULT Selected() { return SendMessageA(GetDlgItem(dialog_, kPathGridGranularity), CB_GETCURSEL, 0, 0); }

    HWND dialog_ = nullptr;
};

TEST_F(PathGridDialogTest, TheDialogEditsACopyAndSaveMakesItTheCellsGrid) {
    VRK3Cell* hall = HallWithGrid(256);
    VRK3Form* original = hall->GetPathGrid();
    dialog_ = OpenPathGridDialog(MainWindow, hall);
    ASSERT_NE(dialog_, nullptr);
    EXPECT_TRUE(PathGridWindowOpen);
    EXPECT_EQ(Title(), "Path Grid - Hall (0, 0)");
    EXPECT_EQ(Selected(), 1) << "256";
    VRK3PathGrid* copy = WorkingCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->GetPointCount(), 1u);
    EXPECT_EQ(OpenPathGridDialog(MainWindow, hall), dialog_) << "one at a time";

    // The second point goes into the copy alone; the cell gets it when Save hands over the grid.
    copy->AddPoint(new VRK3PathPoint(), false);
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(kPathGridSave, BN_CLICKED), 0);
    // The cell takes the very object that was edited, not its contents, so the addresses must
    // match.
    EXPECT_EQ(hall->GetPathGrid(), copy);
    EXPECT_TRUE(hall->IsModified());
    // The copy is the cell's now, and the dialog must have let go of it before it is destroyed.
    EXPECT_EQ(WorkingCopy(), nullptr);
    DestroyWindow(dialog_);
    EXPECT_FALSE(PathGridWindowOpen);
    EXPECT_EQ(PathGridWindow, nullptr);
}

TEST_F(PathGridDialogTest, BeforeAnotherCellTheUserKeepsOrDropsTheCopy) {
    struct Case {
        int answer;
        bool kept;
    } cases[] = {{IDYES, true}, {IDNO, false}};
    for (const Case& c : cases) {
        // Each round starts from an empty store. The previous dialog is gone by then; were it
        // still open, OpenPathGridDialog would return it instead of showing the new cell.
        handler_->ClearData();
        VRK3Cell* hall = HallWithGrid(1024);
        VRK3Form* original = hall->GetPathGrid();
        dialog_ = OpenPathGridDialog(MainWindow, hall);
        VRK3PathGrid* copy = WorkingCopy();
        test::ModalAnswers answers;
        // The answer is lined up before the message, because the question is asked while
        // SendMessageA is still running.
        answers.Answer(c.answer);
        SendMessageA(dialog_, kOfferSave, 0, 0);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text, "Save changes to path grid of cell 'Hall'?");
        EXPECT_EQ(answers.asked()[0].caption, "Confirm");
        // Only addresses are compared here, so neither grid is read after the dialog has settled
        // which one stays.
        EXPECT_EQ(hall->GetPathGrid(), c.kept ? static_cast<VRK3Form*>(copy) : original);
        EXPECT_EQ(WorkingCopy(), nullptr);
        DestroyWindow(dialog_);
    }
}

TEST_F(PathGridDialogTest, AGranularityOutsideTheListSelectsNothingAndAChoiceIsTaken) {
    VRK3Cell* hall = HallWithGrid(300);
    dialog_ = OpenPathGridDialog(MainWindow, hall);
    EXPECT_EQ(Selected(), CB_ERR);
    HWND combo = GetDlgItem(dialog_, kPathGridGranularity);
    SendMessageA(combo, CB_SETCURSEL, 5, 0);
    // CB_SETCURSEL does not notify the parent, so the test sends the CBN_SELCHANGE that a user's
    // choice would cause. Row 5 is 4096.
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(kPathGridGranularity, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(WorkingCopy()->GetGranularity(), 4096);
    EXPECT_EQ(static_cast<VRK3PathGrid*>(hall->GetPathGrid())->GetGranularity(), 300)
        << "the cell's grid waits for Save";
}

} // namespace
} // namespace object_window_test

// The undo list's structure: groups, the current entry, the redo tail, the
// two warnings and the three windows it tells. What it does to references
// and land is checked over a small world of its own (UndoWorldTest).
#include "render/UndoList.h"

#include "platform/ui/WinStyles.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace win;

namespace {

// The window procedure is a plain function with no access to the fixture, so the counts live in
// one static map shared by it and the tests. Looking up a message that never came yields 0.
std::map<UINT, int>& Received() {
    static std::map<UINT, int> received;
    return received;
}

LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_USER is 1024, so the range begins just above it. Messages the system sends while a window
    // is created or destroyed, such as WM_CREATE, stay out of the counts.
    if (msg >= 1025 && msg <= 1053) ++Received()[msg];
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND CountingWindow() {
    // A class name can be registered only once per process, while each test makes three windows;
    // the class therefore outlives the windows.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXA wc;
        wc.lpfnWndProc = CountingProc;
        wc.lpszClassName = "UndoListTestWindow";
        RegisterClassExA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "UndoListTestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                           nullptr, nullptr);
}

class UndoListTest : public ::testing::Test {
protected:
    void SetUp() override {
        WarningsQuiet = true;
        // The map outlives the fixture, so counts from an earlier test would otherwise add to this
        // one's.
        Received().clear();
        RenderWindow = CountingWindow();
        ObjectWindow = CountingWindow();
        CellViewWindow = CountingWindow();
        RenderWindowOpen = ObjectWindowOpen = CellViewOpen = true;
        // The global only borrows the fixture's selection; TearDown sets it back to null before
        // the member is destroyed.
        objectCollection = &selection_;
    }
    void TearDown() override {
        // The flags go down before the handles die, so at no moment is a destroyed window marked
        // as open.
        RenderWindowOpen = ObjectWindowOpen = CellViewOpen = false;
        for (HWND w : {RenderWindow, ObjectWindow, CellViewWindow})
            DestroyWindow(w);
        RenderWindow = ObjectWindow = CellViewWindow = nullptr;
        objectCollection = nullptr;
        WarningsQuiet = false;
    }
    // Adds up the three messages, so 0 means that none of the windows was told. An undo that tells
    // each window once makes 3.
    int Told() const {
        return Received()[EditorMessage::Redraw] + Received()[EditorMessage::RedrawObjectList] +
               Received()[EditorMessage::RefillReferenceList];
    }

    rendertest::RegistryScope folder_; // the working folder for the warnings log
    ObjectCollection selection_;
    UndoList list_;
    // Plain objects, not references: recording them stores the zero position and scale 1.
    VRK3Object a_, b_, c_;
};

} // namespace

TEST_F(UndoListTest, AnEmptyListUndoesAndRedoesNothingAndTellsNoOne) {
    list_.Undo();
    list_.Redo();
    EXPECT_EQ(Told(), 0);
    const std::vector<VRK3Object*> objects = {&a_};
    // One entry moves the current position to 1, behind the newest entry, so the redo below has
    // nothing ahead of it.
    list_.RecordObjects(UndoList::Created, &objects);
    list_.Redo();
    EXPECT_EQ(Told(), 0) << "redo at the newest entry does nothing";
    list_.Undo();
    EXPECT_EQ(Received()[EditorMessage::Redraw], 1);
    EXPECT_EQ(Received()[EditorMessage::RedrawObjectList], 1);
    EXPECT_EQ(Received()[EditorMessage::RefillReferenceList], 1);
}

TEST_F(UndoListTest, AGroupNumbersItsObjectsAndPassesOverNulls) {
    // The null sits in the middle on purpose: b_ is third in the input but must get index 1, and
    // the group size must be 3, not 4.
    const std::vector<VRK3Object*> objects = {&a_, nullptr, &b_, &c_};
    list_.RecordObjects(UndoList::Deleted, &objects);
    ASSERT_EQ(list_.GetEntries().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const UndoEntry& e = list_.GetEntries()[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.indexInGroup, i);
        EXPECT_EQ(e.groupSize, 3);
        EXPECT_EQ(e.action, UndoList::Deleted);
        EXPECT_FLOAT_EQ(e.scale, 1.0f) << "an object that is no reference";
        EXPECT_EQ(e.position, Point3());
    }
    EXPECT_EQ(list_.GetEntries()[1].object, &b_);
    EXPECT_EQ(list_.GetCurrent(), 3u);
}

TEST_F(UndoListTest, NullInputIsReportedAndRecordsNothing) {
    // The counter is global, so it starts from zero here for the 3 below to mean these three
    // calls.
    WarningCount = 0;
    // The casts choose the overload; a bare nullptr would fit both pointer types and not compile.
    list_.RecordObjects(UndoList::Created, static_cast<const ObjectCollection*>(nullptr));
    list_.RecordObjects(UndoList::Created, static_cast<const std::vector<VRK3Object*>*>(nullptr));
    list_.RecordLandChange(UndoList::LandHeights, nullptr);
    EXPECT_EQ(WarningCount, 3u);
    EXPECT_TRUE(list_.GetEntries().empty());
    const std::string log = folder_.dir().Read("Warnings.txt");
    EXPECT_NE(log.find("Program tried to add null object collection to undo list.\r\n(safe to continue)\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("Program tried to add null land change to undo list.\r\n(safe to continue)\r\n"),
              std::string::npos);
}

TEST_F(UndoListTest, RecordingAfterTwoUndosFreesTheUndoneGroups) {
    // The second group has two objects, so two undos step from 3 to 1 to 0, a whole group at a
    // time.
    const std::vector<VRK3Object*> first = {&a_}, second = {&b_, &c_}, third = {&c_};
    list_.RecordObjects(UndoList::Created, &first);
    list_.RecordObjects(UndoList::Created, &second);
    list_.Undo();
    list_.Undo();
    EXPECT_EQ(list_.GetCurrent(), 0u);
    EXPECT_TRUE(a_.IsDeleted());
    EXPECT_TRUE(b_.IsDeleted());
    // Recording at position 0 drops all three undone entries before it adds its own, which leaves
    // 1 entry instead of 4.
    list_.RecordObjects(UndoList::Deleted, &third);
    ASSERT_EQ(list_.GetEntries().size(), 1u);
    EXPECT_EQ(list_.GetEntries()[0].object, &c_);
    EXPECT_FALSE(list_.CanRedo());
    list_.Redo();
    EXPECT_EQ(list_.GetCurrent(), 1u);
}

TEST_F(UndoListTest, DeletionsAndCreationsFlipTheDeletedFlagBothWays) {
    const std::vector<VRK3Object*> objects = {&a_, &b_};
    // A recording only notes what has already happened, so the flags are set by hand first.
    a_.SetDeleted(true);
    b_.SetDeleted(true);
    list_.RecordObjects(UndoList::Deleted, &objects);
    list_.Undo();
    EXPECT_FALSE(a_.IsDeleted());
    EXPECT_FALSE(b_.IsDeleted());
    list_.Redo();
    EXPECT_TRUE(a_.IsDeleted());
    EXPECT_TRUE(b_.IsDeleted());
}

TEST_F(UndoListTest, AMoveIsUndoneOverBothGroupsAndRedoneToItsLastEntry) {
    const std::vector<VRK3Object*> objects = {&a_, &b_, &c_};
    list_.RecordObjects(UndoList::State, &objects); // before
    list_.RecordObjects(UndoList::State, &objects); // after
    // Selected beforehand so that the empty selection after the undo proves it was cleared; a
    // plain object in the group is not selected again.
    selection_.Add(&a_, false);
    list_.Undo();
    EXPECT_EQ(list_.GetCurrent(), 0u);
    EXPECT_TRUE(selection_.IsEmpty()) << "undo starts from an empty selection";
    list_.Redo();
    // State groups work in pairs: three entries before and three after, so undo steps from 6 to 0
    // and redo returns to 6, from where the move can be undone again.
    EXPECT_EQ(list_.GetCurrent(), 6u);
    list_.Undo();
    EXPECT_EQ(list_.GetCurrent(), 0u);
}

TEST_F(UndoListTest, ALandStrokeIsAPairOfSingleEntries) {
    LandChange before;
    before.centre = {100, 200, 0};
    before.radius = 1;
    // Radius 1 spans 2 * 1 + 1 = 3 vertices each way, hence 9 heights.
    before.heights.assign(9, 5.0f);
    LandChange after = before;
    after.heights.assign(9, 7.0f);
    const std::vector<VRK3Object*> objects = {&a_};
    // A group of another kind lies under the stroke, so an undo that went one step too far would
    // reach 0 and delete a_.
    list_.RecordObjects(UndoList::Created, &objects);
    list_.RecordLandChange(UndoList::LandHeights, &before);
    list_.RecordLandChange(UndoList::LandHeights, &after);
    ASSERT_EQ(list_.GetEntries().size(), 3u);
    EXPECT_EQ(list_.GetEntries()[2].groupSize, 1);
    EXPECT_EQ(list_.GetEntries()[2].land.heights, after.heights) << "the buffer is kept as given";
    list_.Undo();
    EXPECT_EQ(list_.GetCurrent(), 1u) << "both halves of the stroke";
    EXPECT_FALSE(a_.IsDeleted());
    list_.Redo();
    EXPECT_EQ(list_.GetCurrent(), 3u);
    list_.Clear();
    EXPECT_TRUE(list_.GetEntries().empty());
    EXPECT_FALSE(list_.CanUndo());
}

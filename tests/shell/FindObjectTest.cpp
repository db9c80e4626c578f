// Edit > Find..., Find Next and Find Prev over the loaded sample: the first
// reference of an object, then its others cell by cell in both directions,
// and a search forgotten when data is loaded again.
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"
#include "render/RenderView.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

#include <gtest/gtest.h>

#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Drives the find commands of a running editor through its main window and reads each result back
// from the object collection. The expected references are first gathered from the cells' own
// lists, and the commands must then visit them in that order. The steps build on one another: each
// step starts where the last one left the search, so they can't be reordered. The last step loads
// the data again, after which the gathered pointers are no longer used.
constexpr int kFind = 40101, kFindNext = 40192, kFindPrev = 40193;

VRK3Object* Selected() {
    // No collection, an empty one and one with several objects all give nullptr. A command that
    // added to the selection instead of replacing it would therefore fail the comparisons below.
    if (!objectCollection || objectCollection->GetObjects().size() != 1) return nullptr;
    return objectCollection->GetObjects().front();
}

void Command(int id) {
    SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
    ui::ProcessEvents(20);
}

void FindObject(const char* id) {
    Command(kFind);
    // The dialog is found by its caption. A failed ASSERT here returns from this helper alone, so
    // CheckFind goes on and its own expectations report what follows.
    HWND dialog = FindWindowA(nullptr, "Find Object");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ui::PickEntry(GetDlgItem(dialog, 1439), id)) << id;
    ui::Click(GetDlgItem(dialog, IDOK));
    ui::ProcessEvents(20);
    EXPECT_FALSE(IsWindow(dialog)) << "the dialog closes itself";
}

bool IsPlaced(DataHandler* handler, VRK3Object* object) {
    // The cell list is walked to its end; items that are not a VRK3Cell are skipped by the cast. A
    // true result comes from the first cell that holds a reference.
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next)
        if (auto* cell = dynamic_cast<VRK3Cell*>(static_cast<VRK3Form*>(node->item)))
            if (cell->FindReferenceToObject(object, false)) return true;
    return false;
}

void CheckFind() {
    DataHandler* handler = DataHandler::Current();
    ASSERT_NE(handler, nullptr);
    VRK3Object* sign = handler->FindObject("sample_sign");
    ASSERT_NE(sign, nullptr);
    // The sign stands in the crossing; two more in other cells. Expected: the
    // cells' list order.
    auto* hall = dynamic_cast<VRK3Cell*>(handler->FindCell("Sample Hall"));
    auto* west = dynamic_cast<VRK3Cell*>(handler->FindExteriorCell(-1, 0));
    ASSERT_TRUE(hall && west);
    PlaceReference(hall, sign, Point3(10, 10, 0), Point3());
    PlaceReference(west, sign, Point3(-4000, 100, 0), Point3());
    // Built after both placements and from the lists themselves, so it doesn't matter where in a
    // cell's list a new reference is put.
    std::vector<VRK3Reference*> order;
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next)
        if (auto* cell = dynamic_cast<VRK3Cell*>(static_cast<VRK3Form*>(node->item)))
            for (VRK3Object* o = cell->GetOtherReferences().First(); o; o = o->GetNext())
                if (auto* r = dynamic_cast<VRK3Reference*>(o); r && static_cast<VRK3Object*>(r->GetBase()) == sign)
                    order.push_back(r);
    // Three references make last at least 2, so the first, the second and the last are different
    // entries in the checks below.
    ASSERT_GE(order.size(), 3u);
    const std::size_t last = order.size() - 1;

    FindObject("sample_sign");
    EXPECT_EQ(Selected(), order[0]);
    float camera[3], turn[9];
    ASSERT_TRUE(GetRenderViewCamera(camera, turn));
    EXPECT_FLOAT_EQ(camera[0], order[0]->GetPosition().x) << "the view moves to it";
    // A step back from the first reference must also leave the search position alone: the loop
    // below expects order[1] from the very next step forward.
    Command(kFindPrev);
    EXPECT_EQ(Selected(), order[0]) << "nothing before the first";
    for (std::size_t i = 1; i <= last; ++i) {
        Command(kFindNext);
        EXPECT_EQ(Selected(), order[i]) << i;
    }
    Command(kFindNext);
    EXPECT_EQ(Selected(), order[last]) << "nothing after the last";
    // The test runs before the decrement. With last = 2 the body sees 1 and then 0, and the
    // unsigned index never has to pass below zero to end the loop.
    for (std::size_t i = last; i-- > 0;) {
        Command(kFindPrev);
        EXPECT_EQ(Selected(), order[i]) << i;
    }

    // An object without references changes nothing: F3 still steps from the
    // sign's search.
    VRK3Object* unplaced = nullptr;
    // Stops at the first object that no cell refers to; IsPlaced walks the cells again for each
    // candidate.
    for (VRK3Object* object = handler->GetObjects()->First(); object && !unplaced; object = object->GetNext())
        if (!IsPlaced(handler, object)) unplaced = object;
    ASSERT_NE(unplaced, nullptr);
    FindObject(unplaced->GetID());
    // The backward loop ended on order[0], so this is the selection from before the failed search.
    // The step to order[1] then shows that the search position was kept too.
    EXPECT_EQ(Selected(), order[0]);
    Command(kFindNext);
    EXPECT_EQ(Selected(), order[1]);

    // Loading again (the placed signs given up) forgets the search: F3 does nothing.
    {
        test::ModalAnswers answers;
        // The placements left unsaved changes, so the load asks about them; No lets it go on
        // without saving.
        answers.Answer(IDNO);
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
    }
    ui::ProcessEvents(20);
    ASSERT_NE(objectCollection, nullptr);
    EXPECT_TRUE(objectCollection->IsEmpty());
    Command(kFindNext);
    EXPECT_TRUE(objectCollection->IsEmpty());
}

TEST(FindObject, FindsTheFirstReferenceAndStepsThroughTheCellsBothWays) {
    test::SampleGame game;
    test::RunEditor("", [] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        // A failed ASSERT inside CheckFind returns only to this lambda, so the editor is still
        // closed.
        CheckFind();
        test::CloseEditor();
        ui::ProcessEvents(20);
    });
}

} // namespace

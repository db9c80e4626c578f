// The Alchemy dialog opened for a placed potion: the reference panel below
// it changes the reference live, Cancel puts back what the reference had, and
// a potion saved under a new ID with Yes becomes the reference's base.
#include "ObjectDialogTestSupport.h"
#include "dialogs/MagicDialogs.h"
#include "objects/VRK3ObjectALCH.h"
#include "records/DialogControls.h"
#include "tests/support/ModalAnswers.h"
#include "world/BuiltInObjects.h"
#include "world/VRK3Cell.h"
#include "world/VRK3ItemData.h"
#include "world/VRK3Reference.h"
#include "world/WorldKinds.h"
#include "world/WorldPlacement.h"

#include <gtest/gtest.h>

namespace {

using namespace object_dialog_test;

constexpr int PositionX = 1095;

class AlchemyReference : public ObjectDialogFixture {
protected:
    // The world kinds, the built-in objects and the reference panel have to be in place before a
    // test places a reference or opens the dialog.
    AlchemyReference() {
        RegisterWorldKinds();
        CreateBuiltInObjects(handler_.get());
        InstallReferencePanel();
    }
    VRK3Cell* Exterior(float x, float y) {
        bool created = false;
        return static_cast<VRK3Cell*>(handler_->GetOrCreateExteriorCell(x, y, 0, &created));
    }
    // `params` lives only until this method returns. The dialog receives its address in
    // WM_INITDIALOG, which is sent while CreateDialogParamA runs. The placement is the reference's
    // own, not a copy, so edits in the panel can act on it live.
    void OpenFor(VRK3Reference* reference) {
        OBJECT_DIALOG_PARAMS params;
        params.tag = MakeTag("ALCH");
        params.object = reference->GetBase();
        params.reference = reference;
        params.placement = reference->GetPlacement();
        dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(AlchemyTemplate), nullptr, &AlchemyDlgProc,
                                     reinterpret_cast<LPARAM>(&params));
        ui::ProcessEvents();
    }
    // A control of the embedded panel (a child of the dialog's child).
    HWND PanelControl(int id) const {
        struct Search {
            int id;
            HWND dialog;
            HWND found;
        } search{id, dialog_, nullptr};
        // EnumChildWindows visits children at every depth. Direct children of the dialog are
        // skipped because one of them may have the same ID as a panel control. Returning FALSE
        // stops at the first match; `found` stays null if there is none.
        EnumChildWindows(
            dialog_,
            [](HWND child, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                if (GetDlgCtrlID(child) != s->id || GetParent(child) == s->dialog) return TRUE;
                s->found = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
};

TEST_F(AlchemyReference, CancelPutsBackThePositionTheCellAndACopyOfTheItemData) {
    auto* potion = Add<VRK3ObjectALCH>("p_cure");
    VRK3Cell* home = Exterior(0, 0);
    VRK3Reference* reference = PlaceReference(home, potion, Point3(100, 200, 0), Point3());
    // A count other than the usual single item, so that the check after Cancel can tell restored
    // data from a fresh block.
    reference->GetOrCreateItemData()->count = 4;
    OpenFor(reference);
    ASSERT_TRUE(IsOpen());
    HWND x = PanelControl(PositionX);
    ASSERT_NE(x, nullptr);
    ui::Focus(x);
    ui::Type(x, "9000");
    // The position is typed as a user would do it, and the control is left before the result is
    // checked. With cells 8192 units wide, x = 9000 lies beyond the home cell, so the reference
    // must change cells as well.
    ui::LeaveControl(x);
    ui::ProcessEvents();
    ASSERT_NE(reference->GetCell(), home);
    // The panel may replace the item data meanwhile; Cancel does not rely on the old block.
    reference->ResetItemData();
    Click(IDCANCEL);
    EXPECT_FALSE(IsOpen());
    EXPECT_FLOAT_EQ(reference->GetPlacement()->position.x, 100.0f);
    EXPECT_EQ(reference->GetCell(), home);
    // The block was thrown away above, so finding a count of 4 proves that the dialog had kept a
    // copy of the contents and not just a pointer.
    ASSERT_NE(reference->GetItemData(), nullptr);
    EXPECT_EQ(reference->GetItemData()->count, 4);
}

TEST_F(AlchemyReference, YesToANewIDMakesASecondPotionThatTheReferenceShowsAndMarksItModified) {
    auto* potion = Add<VRK3ObjectALCH>("p_cure");
    VRK3Reference* reference = PlaceReference(Exterior(0, 0), potion, Point3(100, 200, 0), Point3());
    // Cleared so that the flag checked at the end can only come from the dialog.
    reference->SetModified(false);
    // Read after placing, so it already includes this reference.
    const std::int32_t uses = potion->GetUseCount();
    OpenFor(reference);
    ASSERT_TRUE(IsOpen());
    TypeInto(DialogControl::ID, "p_cure_strong");
    test::ModalAnswers answers;
    // The answer has to be queued before OK is clicked, because the question comes up during that
    // click.
    answers.Answer(IDYES);
    Click(IDOK);
    EXPECT_FALSE(IsOpen());
    auto* created = dynamic_cast<VRK3ObjectALCH*>(handler_->FindObject("p_cure_strong"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(handler_->FindObject("p_cure"), potion);
    EXPECT_EQ(reference->GetBase(), created);
    EXPECT_TRUE(reference->IsModified());
    EXPECT_EQ(created->GetUseCount(), 1);
    // The reference's use moves from one potion to the other: the new one has exactly 1, the old
    // one loses 1.
    EXPECT_EQ(potion->GetUseCount(), uses - 1);
}

} // namespace

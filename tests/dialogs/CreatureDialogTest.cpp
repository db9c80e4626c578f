// The Creature dialog on its real template: the working copy, the rules the
// fields keep while the user types, and what OK stores.
#include "dialogs/ActorDialogs.h"
#include "dialogs/DialogControlServices.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/ItemListOrder.h"
#include "dialogs/ObjectDialogParams.h"

#include "actors/AIPackages.h"
#include "actors/ActorKinds.h"
#include "actors/VRK3ObjectCREA.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectSPEL.h"
#include "platform/MessageBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/LinkList.h"
#include "tests/records/DataFileBytes.h"
#include "tests/support/ListViewRows.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// The attack fields of further rows follow on by one: AttackMin + 1 is 1200 and pairs with
// AttackMax + 1, which is 1203.
constexpr int AttackMin = 1199, AttackMax = 1202, Biped = 1007, None = 1221, Flies = 1218, Walks = 1219;
constexpr int Swims = 1217, SoundGen = 1171, ItemList = 1018, Dialogue = 1207, Name = 1060;

std::vector<VRK3Object*> selection;

// Opens the creature dialog modeless, so that a test can send it input and look at its controls
// between steps. The member window_ holds the dialog opened last, and the helpers below act on
// that one.
class CreatureDialog : public ::testing::Test {
protected:
    CreatureDialog() {
        RegisterObjectKinds();
        RegisterActorKinds();
        handler_ = std::make_unique<DataHandler>();
        InstallDialogControlServices();
        DialogHooks hooks;
        hooks.selectedObjects = [] { return selection; };
        previousHooks_ = SetDialogHooks(hooks);
        selection.clear();
    }
    // The dialog is destroyed while the hooks, the control services and the records it uses are
    // still in place. Putting in default-constructed services then undoes
    // InstallDialogControlServices for whatever test runs next.
    ~CreatureDialog() override {
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        SetDialogHooks(previousHooks_);
        SetDialogControlServices(DialogControlServices());
        handler_->ClearData();
    }
    VRK3ObjectCREA* AddCreature(const char* id) {
        auto* creature = new VRK3ObjectCREA();
        creature->SetID(id);
        EXPECT_TRUE(handler_->AddNewObject(creature));
        // Clears the modified flag after the record is added, so that a flag seen later comes from
        // the dialog.
        creature->SetModified(false);
        return creature;
    }
    // Null opens the dialog for a new creature, a record opens it for editing. The parameters live
    // on this function's stack, so the dialog procedure may use the pointer while it initialises
    // but must not keep it.
    HWND Open(VRK3ObjectCREA* creature) {
        OBJECT_DIALOG_PARAMS params;
        params.tag = MakeTag("CREA");
        params.object = creature;
        window_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(CreatureTemplate), nullptr, &CreatureDlgProc,
                                     reinterpret_cast<LPARAM>(&params));
        // Lets queued messages run before the test reads the controls.
        ui::ProcessEvents();
        return window_;
    }
    HWND Item(int id) const { return GetDlgItem(window_, id); }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    bool Checked(int id) const { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }
    std::string Shown(int id) const { return ui::ShownText(Item(id)); }
    int Rows() const { return static_cast<int>(SendMessageA(Item(ItemList), LVM_GETITEMCOUNT, 0, 0)); }
    // Reports a drop at a point five pixels inside the top left corner of the item list.
    // GetWindowRect gives screen coordinates, so the message carries a screen position; the point
    // may be a local because SendMessageA waits for the handler.
    void Drop() {
        RECT bounds{};
        GetWindowRect(Item(ItemList), &bounds);
        POINT at{bounds.left + 5, bounds.top + 5};
        SendMessageA(window_, 1031, 0, reinterpret_cast<LPARAM>(&at));
    }
    // Sends the notification a list view gives its parent when a label edit ends, without opening
    // an edit field. The cast is needed because pszText is not const.
    void EndCountEdit(int row, const char* text) {
        NMLVDISPINFOA info{};
        info.hdr.hwndFrom = Item(ItemList);
        info.hdr.idFrom = ItemList;
        info.hdr.code = LVN_ENDLABELEDITA;
        info.item.iItem = row;
        info.item.pszText = const_cast<char*>(text);
        SendMessageA(window_, WM_NOTIFY, ItemList, reinterpret_cast<LPARAM>(&info));
    }

    datafile_test::GameFolder game_;
    std::unique_ptr<DataHandler> handler_;
    DialogHooks previousHooks_;
    HWND window_ = nullptr;
};

TEST_F(CreatureDialog, AttackMinimumAndMaximumFollowWhicheverWasTypedLast) {
    ASSERT_NE(Open(nullptr), nullptr);
    ui::Type(Item(AttackMax), "5");
    struct Case {
        int typed;
        const char* text;
        int other;
        const char* otherShows;
    };
    // The cases run in order on one dialog and build on each other. With the maximum at 5, a
    // minimum of 10 pulls it up to 10; a maximum of 3 then pulls the minimum down to 3. In the
    // second row a minimum of 2 already fits under the maximum of 5, so nothing moves.
    for (const Case& c : {Case{AttackMin, "10", AttackMax, "10"}, Case{AttackMax, "3", AttackMin, "3"},
                          Case{AttackMin + 1, "2", AttackMax + 1, "5"}}) {
        ui::Type(Item(c.typed), c.text);
        EXPECT_EQ(Shown(c.other), c.otherShows) << c.typed << " " << c.text;
    }
}

TEST_F(CreatureDialog, BipedAndNoneExcludeEachOtherAndTheWaysOfMoving) {
    VRK3ObjectCREA* bird = AddCreature("bird");
    bird->SetFlag(VRK3ObjectCREA::FliesFlag, true);
    ASSERT_NE(Open(bird), nullptr);
    EXPECT_TRUE(Checked(Flies));
    ui::Click(Item(Biped));
    EXPECT_TRUE(Checked(Biped));
    // Choosing Biped clears the flag the bird came with and locks all three ways of moving.
    for (int box : {Flies, Walks, Swims}) {
        EXPECT_FALSE(Checked(box)) << box;
        EXPECT_FALSE(Enabled(box)) << box;
    }
    ui::Click(Item(None));
    EXPECT_TRUE(Checked(None));
    EXPECT_FALSE(Checked(Biped));
    // Clicking None again unchecks it and unlocks the three boxes, but the Flies check from the
    // start does not come back.
    ui::Click(Item(None));
    for (int box : {Flies, Walks, Swims}) {
        EXPECT_TRUE(Enabled(box)) << box;
        EXPECT_FALSE(Checked(box)) << box;
    }
}

TEST_F(CreatureDialog, ANewCreatureWandersAndIsStoredOnOK) {
    AddCreature("rat");
    ASSERT_NE(Open(nullptr), nullptr);
    // The dialogue button stays disabled while a new creature is being made.
    EXPECT_FALSE(Enabled(Dialogue));
    EXPECT_EQ(DialogGetEntryCount(window_, SoundGen), 2); // the empty entry and the rat
    ui::Type(Item(DialogControl::ID), "wolf");
    ui::Click(Item(IDOK));
    EXPECT_FALSE(IsWindow(window_));
    // The cast gives null both when no wolf was stored and when the ID belongs to another kind of
    // object.
    auto* wolf = dynamic_cast<VRK3ObjectCREA*>(handler_->FindObject("wolf"));
    ASSERT_NE(wolf, nullptr);
    ASSERT_NE(wolf->GetAIPackList(), nullptr);
    // The test adds no package, so the one found here was supplied by the dialog.
    ASSERT_EQ(wolf->GetAIPackList()->Count(), 1u);
    EXPECT_TRUE(wolf->IsModified());
}

TEST_F(CreatureDialog, TheSoundListOfAnEditedCreatureLeavesItOut) {
    VRK3ObjectCREA* rat = AddCreature("rat");
    AddCreature("bat");
    ASSERT_NE(Open(rat), nullptr);
    // For an existing record the OK button reads "Save".
    EXPECT_EQ(Shown(IDOK), "Save");
    std::vector<std::string> entries;
    for (int k = 0; k < DialogGetEntryCount(window_, SoundGen); ++k)
        entries.push_back(DialogGetEntryText(window_, SoundGen, k));
    // The rat being edited is missing from its own sound list, while the bat and the empty entry
    // remain.
    EXPECT_EQ(entries, (std::vector<std::string>{"", "bat"}));
}

TEST_F(CreatureDialog, RenamingWithNoGivesTheRecordTheNewIDAndCancelKeepsItUntouched) {
    VRK3ObjectCREA* rat = AddCreature("rat");
    ASSERT_NE(Open(rat), nullptr);
    ui::Type(Item(Name), "Big Rat");
    ui::Click(Item(IDCANCEL));
    // Typed text goes into a working copy, so after Cancel the record has neither the new name nor
    // the modified flag.
    EXPECT_STRNE(rat->GetName(), "Big Rat");
    EXPECT_FALSE(rat->IsModified());

    ASSERT_NE(Open(rat), nullptr);
    ui::Type(Item(DialogControl::ID), "giant_rat");
    test::ModalAnswers answers;
    // Changing the ID of an existing record makes OK ask whether to create a new object. No means
    // the same record is renamed.
    answers.Answer(IDNO);
    ui::Click(Item(IDOK));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "Create New Object?");
    EXPECT_STREQ(rat->GetID(), "giant_rat");
    // The same pointer answers to the new ID and the old ID finds nothing, which shows a rename
    // and not a copy.
    EXPECT_EQ(handler_->FindObject("giant_rat"), rat);
    EXPECT_EQ(handler_->FindObject("rat"), nullptr);
}

TEST_F(CreatureDialog, DroppedObjectsJoinTheInventoryOrTheSpellsAndCountsKeepTheirRules) {
    auto* coin = new VRK3ObjectMISC();
    coin->SetID("coin");
    ASSERT_TRUE(handler_->AddNewObject(coin));
    auto* spell = new VRK3ObjectSPEL();
    spell->SetID("bite");
    ASSERT_TRUE(handler_->AddNewObject(spell));
    VRK3ObjectCREA* rat = AddCreature("rat");
    selection = {coin, spell};
    struct Case {
        const char* typed;
        int stored;
    };
    // A negative count is kept, zero becomes 1 and a positive count is kept. All three cases use
    // the same rat, so its inventory is emptied first; otherwise the coin from the last pass would
    // still be there.
    for (const Case& c : {Case{"-3", -3}, Case{"0", 1}, Case{"7", 7}}) {
        rat->GetInventoryList().clear();
        ASSERT_NE(Open(rat), nullptr);
        Drop();
        Drop();
        // The coin makes the one row. The spell goes to the spell list, and dropping the coin
        // again joins the row that exists.
        ASSERT_EQ(Rows(), 1) << "the second drop merges";
        EndCountEdit(0, c.typed);
        EXPECT_TRUE(rat->GetInventoryList().empty()) << "only OK writes";
        ui::Click(Item(IDOK));
        // OK closes the dialog and copies the working inventory into the record, with the
        // corrected count.
        ASSERT_EQ(rat->GetInventoryList().size(), 1u);
        EXPECT_EQ(rat->GetInventoryList().front().count, c.stored) << c.typed;
        EXPECT_TRUE(rat->GetSpells().Contains(spell));
    }
}

TEST_F(CreatureDialog, ACancelledModelPickKeepsTheModel) {
    VRK3ObjectCREA* rat = AddCreature("rat");
    rat->SetModel("r\\rat.nif");
    // SetModel comes after AddCreature has cleared the flag, so it is cleared once more before the
    // dialog opens.
    rat->SetModified(false);
    ASSERT_NE(Open(rat), nullptr);
    EXPECT_EQ(Shown(DialogControl::ArtFile), "r\\rat.nif");
    test::ModalAnswers answers;
    platform::ModalAnswer cancel;
    // The picker opened by the art button gets a cancel, which must leave both the button text and
    // the model in the record alone.
    cancel.result = IDCANCEL;
    answers.Answer(cancel);
    ui::Click(Item(DialogControl::ArtFile));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(Shown(DialogControl::ArtFile), "r\\rat.nif");
    ui::Click(Item(IDOK));
    EXPECT_STREQ(rat->GetModel(), "r\\rat.nif");
}

TEST_F(CreatureDialog, TheItemsTabListsCountIDAndTypeWithTheCarriedWeight) {
    struct Carried {
        const char* id;
        float weight;
    };
    for (const Carried& item : {Carried{"coin", 1.5f}, Carried{"stone", 0.5f}}) {
        auto* misc = new VRK3ObjectMISC();
        misc->SetID(item.id);
        misc->GetData().weight = item.weight;
        ASSERT_TRUE(handler_->AddNewObject(misc));
    }
    auto* bite = new VRK3ObjectSPEL();
    bite->SetID("bite");
    ASSERT_TRUE(handler_->AddNewObject(bite));
    struct Case {
        int coins, stones;
        int strength;
        std::vector<std::string> rows; // sorted by count
        const char* encumbrance;
    };
    // A negative count weighs as much as a positive one.
    const Case cases[] = {
        {2, 4, 50, {"2|coin|Misc Item", "4|stone|Misc Item"}, "Encumbrance 5/250"},
        {-2, 1, 40, {"-2|coin|Misc Item", "1|stone|Misc Item"}, "Encumbrance 4/200"},
    };
    // Weight is the sum of count times item weight, with the sign dropped, against five times
    // strength. The first case gives 2 * 1.5 + 4 * 0.5 = 5 of 50 * 5 = 250. The second gives 2 *
    // 1.5 + 1 * 0.5 = 3.5, shown as 4, of 40 * 5 = 200.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encumbrance);
        // The coin count goes into the ID, giving "rat2" and "rat-2", because both creatures stay
        // in the handler and need different IDs.
        VRK3ObjectCREA* rat = AddCreature(("rat" + std::to_string(c.coins)).c_str());
        rat->AddItem(handler_->FindObject("coin"), c.coins, true);
        rat->AddItem(handler_->FindObject("stone"), c.stones, true);
        rat->GetData().attributes[0] = c.strength;
        rat->AddSpell(bite);
        // The sort code is a global, so it is set before the dialog opens to have the rows ordered
        // by count.
        ItemSortCode = 1;
        ASSERT_NE(Open(rat), nullptr);
        EXPECT_EQ(test::ListTable(Item(ItemList)), c.rows);
        EXPECT_EQ(Shown(1182), c.encumbrance);
        // The second tab reuses the same list control, now with spells and two columns, ID and
        // type.
        test::ShowTab(window_, 1111, 1);
        ui::ProcessEvents();
        EXPECT_EQ(test::ListTable(Item(ItemList)),
                  std::vector<std::string>{"bite|" + std::string(bite->GetTypeName())});
        // The next pass opens another dialog and overwrites window_, so this one has to go first;
        // the destructor can destroy just the last.
        DestroyWindow(window_);
    }
}

} // namespace

/*
 * Runs the leveled creature and leveled item dialogs on real records and checks what they show,
 * what they refuse and what OK writes back. The fixture installs the control services and the
 * hooks, fills a DataHandler with a few objects, and opens a dialog through one parameter block
 * that it owns. Tests act by typing, clicking or sending notifications, then read the list view or
 * the record. Hooks, services and the recorded calls are global, so they are set up before each
 * test and put back after it, once the dialog is gone.
 */
#include "dialogs/LeveledListDialog.h"

#include "dialogs/DialogControlServices.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/ObjectDialogParams.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BoundObject.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr int ChanceNoneEdit = 1030;
constexpr int EntryList = 1593;

// A bare record whose kind is whatever tag it is given, so it also serves as an NPC or a weapon.
// The tag must have at least four characters.
class Creature : public BoundObject {
public:
    Creature(const char* tag, const char* id) {
        uint32_t value = 0;
        // Copies the four characters without the terminator, so the number has the same bytes in
        // memory as the text.
        std::memcpy(&value, tag, 4);
        SetTag(value);
        SetID(id);
    }
};

// What the selection hook hands to the dialog. A test fills it just before it sends the drop
// message.
std::vector<VRK3Object*> dropped;

class LeveledListDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallDialogControlServices();
        DialogHooks hooks;
        hooks.selectedObjects = [] { return dropped; };
        hooks.adjustContentUseCounts = [](VRK3Object* oldObject, VRK3Object* newObject) {
            adjusted.push_back({oldObject, newObject});
        };
        previous_ = SetDialogHooks(hooks);
        for (auto* object : {wolf_, bear_, npc_, sword_})
            ASSERT_TRUE(handler_.AddNewObject(object));
        pack_ = new VRK3ObjectLEVC();
        pack_->SetID("pack");
        ASSERT_TRUE(handler_.AddNewObject(pack_));
        // Adding the objects above may already have reached the hook, and the vector is static, so
        // both lists start empty for the test.
        adjusted.clear();
        dropped.clear();
    }
    // The dialog goes first, while its hooks, services and records still exist. IsWindow covers
    // the tests in which OK has closed it.
    void TearDown() override {
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        SetDialogHooks(previous_);
        SetDialogControlServices(DialogControlServices());
        handler_.ClearData();
    }
    // Opens the dialog for a record, or for a new object when record is null, in which case the
    // tag is 0. The dialog gets a pointer to params_, a member, so the block stays valid after
    // this call returns. One dialog at a time is assumed, since a second call overwrites both
    // params_ and dialog_.
    HWND Open(int templateID, VRK3Object* record) {
        params_.tag = record ? record->GetTag() : 0;
        params_.object = record;
        auto* proc = templateID == LeveledCreatureTemplate ? &LeveledCreatureDlgProc : &LeveledItemDlgProc;
        dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(templateID), nullptr, proc,
                                     reinterpret_cast<LPARAM>(&params_));
        ui::ProcessEvents();
        return dialog_;
    }
    // The rows of the list view as "level name".
    std::vector<std::string> Rows() {
        HWND list = GetDlgItem(dialog_, EntryList);
        std::vector<std::string> rows;
        const auto count = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        for (LRESULT row = 0; row < count; ++row) {
            std::string line;
            for (int column = 0; column < 2; ++column) {
                char text[64] = {};
                LVITEMA item;
                item.iSubItem = column;
                item.pszText = text;
                item.cchTextMax = sizeof text;
                SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                             reinterpret_cast<LPARAM>(&item));
                // The space goes in front of the second column only, so "5" and "a" give "5 a".
                line += (column ? " " : "") + std::string(text);
            }
            rows.push_back(line);
        }
        return rows;
    }
    // Sends the notification that ends a label edit without opening an editor. The text is copied
    // first because pszText needs a writable buffer.
    void EditLevel(int row, const char* text) {
        std::string value = text;
        NMLVDISPINFOA info;
        info.hdr.hwndFrom = GetDlgItem(dialog_, EntryList);
        info.hdr.idFrom = EntryList;
        info.hdr.code = LVN_ENDLABELEDITA;
        info.item.iItem = row;
        info.item.mask = LVIF_TEXT | LVIF_PARAM;
        info.item.pszText = value.data();
        info.item.lParam = row;
        SendMessageA(dialog_, WM_NOTIFY, EntryList, reinterpret_cast<LPARAM>(&info));
    }

    // Static, so that the hook, a lambda without captures, can reach it.
    static inline std::vector<std::pair<VRK3Object*, VRK3Object*>> adjusted;
    // Comes before handler_, so the temporary directory is in place when the handler is built and
    // outlasts it.
    test::TempDir folder_{test::TempDir::MakeCurrent};
    DataHandler handler_;
    // The fixture never deletes these objects; SetUp adds them to handler_, and TearDown clears
    // that.
    Creature* wolf_ = new Creature("CREA", "wolf");
    Creature* bear_ = new Creature("CREA", "bear");
    Creature* npc_ = new Creature("NPC_", "guard");
    Creature* sword_ = new Creature("WEAP", "sword");
    VRK3ObjectLEVC* pack_ = nullptr;
    OBJECT_DIALOG_PARAMS params_;
    DialogHooks previous_;
    HWND dialog_ = nullptr;
};

TEST_F(LeveledListDialogTest, ChanceNoneStaysWithinAHundredPercent) {
    ASSERT_NE(Open(LeveledCreatureTemplate, pack_), nullptr);
    HWND edit = GetDlgItem(dialog_, ChanceNoneEdit);
    EXPECT_EQ(ui::ShownText(edit), "0");
    ui::Focus(edit);
    ui::Type(edit, "150");
    // The limit applies in the field itself, before OK: 150 already reads 100, and OK then stores
    // that number.
    EXPECT_EQ(ui::ShownText(edit), "100");
    ui::Click(GetDlgItem(dialog_, IDOK));
    EXPECT_EQ(pack_->GetList().GetChanceNone(), 100);
    EXPECT_FALSE(IsWindow(dialog_)); // OK closes the dialog

    ASSERT_NE(Open(LeveledCreatureTemplate, pack_), nullptr);
    edit = GetDlgItem(dialog_, ChanceNoneEdit);
    // An edit control reports a text set by code as a change too, so the empty field turns into 0
    // without any typing.
    SetDlgItemTextA(dialog_, ChanceNoneEdit, "");
    EXPECT_EQ(ui::ShownText(edit), "0");
}

TEST_F(LeveledListDialogTest, AcceptedEntriesAreSavedInLevelOrder) {
    // These records live on the stack and never join the handler, so the list has to drop its
    // entries before the test ends.
    Creature a("CREA", "a"), b("CREA", "b"), c("CREA", "c"), d("CREA", "d");
    for (auto [record, level] : std::vector<std::pair<Creature*, int>>{{&a, 5}, {&b, 1}, {&c, 5}, {&d, 3}})
        pack_->GetList().Append(record, static_cast<uint16_t>(level));
    ASSERT_NE(Open(LeveledCreatureTemplate, pack_), nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"5 a", "1 b", "5 c", "3 d"})); // as loaded
    EditLevel(0, "0"); // out of range: nothing changes
    // Neither edit is accepted, and the rows also stay unsorted: sorting comes with an accepted
    // level, not with every edit.
    EditLevel(0, "");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"5 a", "1 b", "5 c", "3 d"}));
    EditLevel(1, "12"); // b
    // Equal levels keep their order, so a stays before c. Row b has moved from 1 to 3, which is
    // why the next edit addresses row 3 and takes b from 12 to 1.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"3 d", "5 a", "5 c", "12 b"}));
    EditLevel(3, "1");
    ui::Click(GetDlgItem(dialog_, IDOK));
    std::vector<std::string> saved;
    for (const LeveledEntry& entry : pack_->GetList().GetEntries())
        saved.push_back(std::to_string(entry.level) + " " + entry.record->GetID());
    EXPECT_EQ(saved, (std::vector<std::string>{"1 b", "3 d", "5 a", "5 c"}));
    EXPECT_TRUE(pack_->IsModified());
    // The use counts moved from the old entries to the new ones.
    ASSERT_EQ(adjusted.size(), 2u);
    // The first call names the list as the old object and the second names it as the new one, so
    // the old entries are released before the new ones are counted.
    EXPECT_EQ(adjusted[0].first, pack_);
    EXPECT_EQ(adjusted[1].second, pack_);
    pack_->GetList().ClearEntries();
}

TEST_F(LeveledListDialogTest, DroppedObjectsJoinOnlyTheListsTheyFit) {
    pack_->GetList().Append(wolf_, 4);
    ASSERT_NE(Open(LeveledCreatureTemplate, pack_), nullptr);
    dropped = {npc_, sword_, bear_};
    // The message carries no objects; the dialog asks the selection hook for them.
    SendMessageA(dialog_, LeveledListDropMessage, 0, 0);
    // A creature list takes creatures and NPCs but no weapon, and the newcomers get level 4 from
    // the entry already there.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"4 wolf", "4 guard", "4 bear"}));
    // Closed by hand because the next Open reuses params_ and dialog_.
    DestroyWindow(dialog_);

    auto* loot = new VRK3ObjectLEVI();
    loot->SetID("loot");
    ASSERT_TRUE(handler_.AddNewObject(loot));
    ASSERT_NE(Open(LeveledItemTemplate, loot), nullptr);
    // Offers the list to itself as well, along with a creature list and an NPC; the sword alone is
    // taken.
    dropped = {npc_, sword_, loot, pack_};
    SendMessageA(dialog_, LeveledListDropMessage, 0, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 sword"})); // an empty list starts at level 1
    // The Delete key takes the selected rows out.
    HWND list = GetDlgItem(dialog_, EntryList);
    LVITEMA state;
    // The mask names the bits to change, so the state would have no effect without it.
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    ui::PressKey(list, VK_DELETE);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(LeveledListDialogTest, ARenameAnsweredNoKeepsOneRecordAndYesAddsOne) {
    pack_->GetList().Append(wolf_, 2);
    {
        test::ModalAnswers answers;
        // The answer is queued before the click because a message box would otherwise wait for a
        // user.
        answers.Answer(IDNO);
        ASSERT_NE(Open(LeveledCreatureTemplate, pack_), nullptr);
        SetDlgItemTextA(dialog_, 1028, "wolves");
        ui::Click(GetDlgItem(dialog_, IDOK));
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].caption, "Create New Object?");
    }
    // After No the same record is found under the new ID and no longer under the old one, so the
    // lookup follows the rename.
    EXPECT_EQ(handler_.FindObject("wolves"), pack_);
    EXPECT_EQ(handler_.FindObject("pack"), nullptr);
    EXPECT_STREQ(pack_->GetID(), "wolves");
    {
        test::ModalAnswers answers;
        answers.Answer(IDYES);
        ASSERT_NE(Open(LeveledCreatureTemplate, pack_), nullptr);
        SetDlgItemTextA(dialog_, 1028, "pack2");
        ui::Click(GetDlgItem(dialog_, IDOK));
    }
    // The cast also checks the kind, and gives null if nothing has that ID.
    auto* copy = dynamic_cast<VRK3ObjectLEVC*>(handler_.FindObject("pack2"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, pack_);
    EXPECT_STREQ(pack_->GetID(), "wolves");
    // The new record takes over the wolf entry, while the original keeps its ID "wolves".
    EXPECT_EQ(copy->GetList().GetEntries().size(), 1u);
    EXPECT_TRUE(copy->IsModified());
    pack_->GetList().ClearEntries();
}

TEST_F(LeveledListDialogTest, RefusesAnEmptyIDOrOneInUse) {
    {
        test::ModalAnswers answers;
        // One answer for each refused attempt: first the empty ID, then the one in use.
        answers.Answer(IDOK).Answer(IDOK);
        ASSERT_NE(Open(LeveledItemTemplate, nullptr), nullptr);
        ui::Click(GetDlgItem(dialog_, IDOK));
        // The ID belongs to a weapon and is still refused for a leveled list, so IDs are unique
        // across kinds.
        SetDlgItemTextA(dialog_, 1028, "sword");
        ui::Click(GetDlgItem(dialog_, IDOK));
        ASSERT_EQ(answers.asked().size(), 2u);
        EXPECT_EQ(answers.asked()[0].caption, "No ID!");
        EXPECT_EQ(answers.asked()[1].caption, "Object ID Error");
        EXPECT_NE(answers.asked()[1].text.find("Previous object is type Weapon."), std::string::npos);
    }
    EXPECT_TRUE(IsWindow(dialog_)); // still open with its edits
    SetDlgItemTextA(dialog_, 1028, "newLoot");
    // No answer is queued here, since a free ID is accepted without a question.
    ui::Click(GetDlgItem(dialog_, IDOK));
    EXPECT_NE(dynamic_cast<VRK3ObjectLEVI*>(handler_.FindObject("newLoot")), nullptr);
}

TEST_F(LeveledListDialogTest, TicksTheCheckBoxesOfItsKind) {
    auto* loot = new VRK3ObjectLEVI();
    loot->SetID("loot");
    // Sets two bits, one for each check box. Clearing box 1006 leaves only AllLevelsFlag, so that
    // flag belongs to box 1007.
    loot->GetList().SetFlags(0x3);
    ASSERT_TRUE(handler_.AddNewObject(loot));
    ASSERT_NE(Open(LeveledItemTemplate, loot), nullptr);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 1006), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 1007), BST_CHECKED);
    ui::Click(GetDlgItem(dialog_, 1006));
    ui::Click(GetDlgItem(dialog_, IDOK));
    EXPECT_EQ(loot->GetList().GetFlags(), VRK3ObjectLEVI::AllLevelsFlag);
}

} // namespace

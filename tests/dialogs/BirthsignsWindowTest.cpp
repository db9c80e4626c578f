/*
 * Drives the birthsign window through its controls and checks both what the controls show and what
 * lands in the birthsign records. The fixture builds a DataHandler and installs hooks that take
 * the place of the object selection and the image file picker. Tests that need records add them
 * before opening the window, so that it can fill itself from them. Input goes in as clicks, keys
 * and window messages, while modal boxes take queued answers in the order they appear. The
 * file-level selection is shared between the tests and the hook, so the fixture empties it before
 * a test body runs.
 */
#include "dialogs/BirthsignsWindow.h"

#include "dialogs/DialogHooks.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3Birthsign.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3ObjectSTAT.h"
#include "platform/MessageBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "tests/records/DataFileBytes.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// These numbers have to match the dialog template. GetDlgItem gives null for an unknown ID, and
// Enabled then reports false just as it does for a disabled control.
constexpr int IDList = 1028, NameEdit = 1029, NewButton = 1124, RenameButton = 1134, DeleteButton = 1155;
constexpr int SpellList = 1018, DescriptionEdit = 1138, ImageButton = 1044;

// Read by the selectedObjects hook at the moment of the call, so a test may fill it after the
// window is open.
std::vector<VRK3Object*> selection;

// Answers a prompt that takes text: OK was pressed with this text in the field. Plain message
// boxes are answered with a button code alone.
platform::ModalAnswer Entered(const std::string& text) {
    platform::ModalAnswer answer;
    answer.result = IDOK;
    answer.text = text;
    return answer;
}

class BirthsignsWindow : public ::testing::Test {
protected:
    BirthsignsWindow() {
        RegisterObjectKinds();
        handler_ = std::make_unique<DataHandler>();
        DialogHooks hooks;
        hooks.selectedObjects = [] { return selection; };
        // Takes the place of the file picker. It sends the chosen path straight back with the
        // message number the window passed in, and since SendMessageA returns after handling, the
        // button and the record are up to date when the click on the image button returns.
        hooks.selectIconFile = [](HWND window, const char* folder, int message, const char*) {
            EXPECT_STREQ(folder, "Data Files\\Textures\\");
            SendMessageA(window, static_cast<UINT>(message), 0, reinterpret_cast<LPARAM>("signs\\lady.dds"));
            return 1;
        };
        previousHooks_ = SetDialogHooks(hooks);
        selection.clear();
    }
    // The window goes first, while its hooks and records still exist; then the earlier hooks
    // return and the records are cleared. IsWindow covers a window that has already closed.
    ~BirthsignsWindow() override {
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        SetDialogHooks(previousHooks_);
        handler_->ClearData();
    }
    // The sign is appended straight to the Birthsigns list, whereas spells and statics go in
    // through AddNewObject.
    VRK3Birthsign* AddSign(const char* id) {
        auto* sign = new VRK3Birthsign();
        sign->SetID(id);
        handler_->GetRecordList(DataHandler::Birthsigns)->Append(sign);
        return sign;
    }
    VRK3ObjectSPEL* AddSpell(const char* id) {
        auto* spell = new VRK3ObjectSPEL();
        spell->SetID(id);
        EXPECT_TRUE(handler_->AddNewObject(spell));
        return spell;
    }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(window_, id)) != FALSE; }
    std::string Shown(int id) const { return ui::ShownText(GetDlgItem(window_, id)); }
    int SpellRows() const {
        return static_cast<int>(SendDlgItemMessageA(window_, SpellList, LVM_GETITEMCOUNT, 0, 0));
    }
    // A null result passes through the cast unchanged, so callers can test for a missing sign.
    VRK3Birthsign* Find(const char* id) const {
        return static_cast<VRK3Birthsign*>(handler_->FindBirthsign(id));
    }

    datafile_test::GameFolder game_;
    std::unique_ptr<DataHandler> handler_;
    DialogHooks previousHooks_;
    HWND window_ = nullptr;
};

TEST_F(BirthsignsWindow, WithoutBirthsignsOnlyNewAndOKCanBeUsedUntilOneIsMade) {
    window_ = OpenBirthsignsWindow(nullptr);
    ASSERT_NE(window_, nullptr);
    for (int id : {NameEdit, ImageButton, DescriptionEdit, SpellList, IDList, RenameButton, DeleteButton})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(NewButton));
    EXPECT_TRUE(Enabled(IDOK));
    test::ModalAnswers answers;
    // The answer must be queued before the click, because the prompt opens and closes inside it.
    answers.Answer(Entered("lady"));
    ui::Click(GetDlgItem(window_, NewButton));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "New BirthSign");
    VRK3Birthsign* lady = Find("lady");
    ASSERT_NE(lady, nullptr);
    EXPECT_TRUE(lady->IsModified());
    // The asterisk after the ID marks a modified record.
    EXPECT_EQ(Shown(IDList), "lady *");
    EXPECT_TRUE(Enabled(NameEdit));
    EXPECT_EQ(Shown(ImageButton), "Constellation Image");
}

TEST_F(BirthsignsWindow, AnIDAnotherRecordHasIsRefusedWithItsKindForNewAndRename) {
    auto* rock = new VRK3ObjectSTAT();
    rock->SetID("rock");
    ASSERT_TRUE(handler_->AddNewObject(rock));
    AddSign("lady");
    window_ = OpenBirthsignsWindow(nullptr);
    test::ModalAnswers answers;
    // A refused ID uses up two answers, the text prompt and the OK of the error box; an accepted
    // one uses up a single answer. Three refusals and one success give 2 + 2 + 2 + 1 = 7 boxes, so
    // the boxes at 1, 3 and 5 are the errors.
    answers.Answer(Entered("ROCK")).Answer(IDOK); // New with a static's ID
    answers.Answer(Entered("Lady")).Answer(IDOK); // Rename to its own ID in other case
    answers.Answer(Entered("rock")).Answer(IDOK); // Rename to the static's ID
    answers.Answer(Entered("thief"));             // Rename to a free ID
    ui::Click(GetDlgItem(window_, NewButton));
    ui::Click(GetDlgItem(window_, RenameButton));
    ui::Click(GetDlgItem(window_, RenameButton));
    ui::Click(GetDlgItem(window_, RenameButton));
    const auto& asked = answers.asked();
    ASSERT_EQ(asked.size(), 7u);
    EXPECT_EQ(asked[1].caption, "Object ID Error");
    EXPECT_EQ(asked[1].text, "Objects ID is not unique!\nPrevious object is type Static.");
    EXPECT_EQ(asked[2].caption, "New BirthSign Name");
    // The rename prompt starts out with the current ID.
    EXPECT_EQ(asked[2].path, "lady");
    EXPECT_EQ(asked[3].caption, "BirthSign Naming Error");
    // IDs are compared without regard to case, so "Lady" collides with the sign "lady" itself, and
    // the message quotes the text as typed.
    EXPECT_EQ(asked[3].text, "BirthSign 'Lady' already exists.");
    EXPECT_EQ(asked[5].caption, "Object ID Error");
    EXPECT_EQ(handler_->GetRecordList(DataHandler::Birthsigns)->Count(), 1u);
    EXPECT_NE(Find("thief"), nullptr);
    EXPECT_EQ(Shown(IDList), "thief *");
}

TEST_F(BirthsignsWindow, EditsGoIntoTheRecordAndDeleteTogglesItsMark) {
    VRK3Birthsign* lady = AddSign("lady");
    window_ = OpenBirthsignsWindow(nullptr);
    ui::Focus(GetDlgItem(window_, NameEdit));
    ui::Type(GetDlgItem(window_, NameEdit), "The Lady");
    EXPECT_STREQ(lady->GetName(), "The Lady");
    // A description is kept whole, however long.
    SetDlgItemTextA(window_, DescriptionEdit, std::string(4995, 'w').c_str());
    ui::Focus(GetDlgItem(window_, DescriptionEdit));
    // Passing false adds to the text that is already there instead of replacing it: 4995 + 10 =
    // 5005 characters.
    ui::Type(GetDlgItem(window_, DescriptionEdit), "wwwwwwwwww", false);
    ASSERT_NE(lady->GetDescription(), nullptr);
    EXPECT_EQ(std::string(lady->GetDescription()), std::string(5005, 'w'));
    ui::Click(GetDlgItem(window_, ImageButton));
    EXPECT_STREQ(lady->GetTexture(), "signs\\lady.dds");
    EXPECT_EQ(Shown(ImageButton), "signs\\lady.dds");
    // Delete sets a mark and leaves the record in the list. A second click takes the mark off
    // again, but the record stays modified.
    ui::Click(GetDlgItem(window_, DeleteButton));
    EXPECT_TRUE(lady->IsDeleted());
    EXPECT_EQ(Shown(IDList), "lady * DELETED");
    ui::Click(GetDlgItem(window_, DeleteButton));
    EXPECT_FALSE(lady->IsDeleted());
    EXPECT_TRUE(lady->IsModified());
    EXPECT_EQ(Shown(IDList), "lady *");
}

TEST_F(BirthsignsWindow, DroppedSpellsAreAddedOnceAndTheDeleteKeyRemovesThem) {
    VRK3Birthsign* lady = AddSign("lady");
    VRK3ObjectSPEL* grace = AddSpell("grace");
    VRK3ObjectSPEL* charm = AddSpell("charm");
    auto* rock = new VRK3ObjectSTAT();
    rock->SetID("rock");
    ASSERT_TRUE(handler_->AddNewObject(rock));
    window_ = OpenBirthsignsWindow(nullptr);
    // The static is not a spell and grace appears twice, so one drop should yield two spells.
    // Sending the drop twice shows that spells already held are not added again.
    selection = {grace, rock, grace, charm};
    SendMessageA(window_, ObjectsDropped, 0, 0);
    SendMessageA(window_, ObjectsDropped, 0, 0);
    EXPECT_EQ(lady->GetSpells().Count(), 2u);
    ASSERT_EQ(SpellRows(), 2);
    LVITEMA item;
    // The same bits go into state and mask, which switches both on for row 0, the row given as
    // wParam. The Delete key then has a selected row to act on.
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageA(window_, SpellList, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    ui::Focus(GetDlgItem(window_, SpellList));
    ui::PressKey(GetDlgItem(window_, SpellList), VK_DELETE);
    EXPECT_EQ(lady->GetSpells().Count(), 1u);
    // Row 0 held grace, the first spell dropped, so charm is the one left.
    EXPECT_TRUE(lady->GetSpells().Contains(charm));
    EXPECT_EQ(SpellRows(), 1);
}

} // namespace

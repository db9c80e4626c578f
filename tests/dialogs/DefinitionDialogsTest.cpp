// The Faction, Race, Class and Skill dialogs on their real templates, driven
// as a designer drives them.
#include "dialogs/ClassDialog.h"
#include "dialogs/DialogControlServices.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/FactionDialog.h"
#include "dialogs/RaceDialog.h"
#include "dialogs/SkillDialog.h"

#include "actors/ActorKinds.h"
#include "actors/VRK3ObjectNPC.h"
#include "objects/ObjectKinds.h"
#include "objects/SkillTables.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3Race.h"
#include "objects/VRK3Skill.h"
#include "platform/MessageBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/LinkList.h"
#include "tests/records/DataFileBytes.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Shared with the hook installed by the fixture, which hands the dialog a copy at the moment of
// the drop.
std::vector<VRK3Object*> selection;

platform::ModalAnswer Entered(const std::string& text) {
    platform::ModalAnswer answer;
    answer.result = IDOK;
    answer.text = text;
    return answer;
}

// Serves all four dialogs. The member window_ holds whichever is open, and the helpers take
// control IDs relative to it. The dialogs reuse numbers, 1155 being the delete button in three of
// them, so an ID means something only together with the open dialog.
class DefinitionDialogs : public ::testing::Test {
protected:
    DefinitionDialogs() {
        RegisterObjectKinds();
        RegisterActorKinds();
        handler_ = std::make_unique<DataHandler>();
        InstallDialogControlServices();
        DialogHooks hooks;
        hooks.selectedObjects = [] { return selection; };
        previousHooks_ = SetDialogHooks(hooks);
        selection.clear();
    }
    // Closes a dialog that a test left open before taking away the hooks, services and records
    // behind it. Dialogs closed by OK or Close are skipped by the IsWindow check.
    ~DefinitionDialogs() override {
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        SetDialogHooks(previousHooks_);
        SetDialogControlServices(DialogControlServices());
        handler_->ClearData();
    }
    // Appends to the chosen list directly, so the kind must fit the Record type; nothing here
    // checks the pair. Records keep the order in which they were added, and the modified flag
    // starts clear so that later checks see the dialog's own changes.
    template <class Record> Record* Add(DataHandler::RecordListKind kind, const char* id) {
        auto* record = new Record();
        record->SetID(id);
        record->SetModified(false);
        handler_->GetRecordList(kind)->Append(record);
        return record;
    }
    // Race and class are given as ID text and not as pointers, so the dialogs have to match them
    // by ID to find out whether a record is in use.
    VRK3ObjectNPC* AddNPC(const char* id, const char* race, const char* aClass) {
        auto* npc = new VRK3ObjectNPC();
        npc->SetID(id);
        npc->SetRaceId(race);
        npc->SetClassId(aClass);
        EXPECT_TRUE(handler_->AddNewObject(npc));
        return npc;
    }
    VRK3ObjectSPEL* AddSpell(const char* id) {
        auto* spell = new VRK3ObjectSPEL();
        spell->SetID(id);
        EXPECT_TRUE(handler_->AddNewObject(spell));
        return spell;
    }
    HWND Item(int id) const { return GetDlgItem(window_, id); }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    std::string Shown(int id) const { return ui::ShownText(Item(id)); }
    int Rows(int id) const { return static_cast<int>(SendMessageA(Item(id), LVM_GETITEMCOUNT, 0, 0)); }
    std::string Cell(int id, int row, int column) const {
        // The buffer starts zeroed, so a cell without text reads as an empty string. Longer text
        // is cut at 127 characters.
        char text[128] = {};
        LVITEMA item;
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(Item(id), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // The list view's label edit ending with the text, as the control reports it.
    void EndLabelEdit(int list, int row, const char* text) {
        NMLVDISPINFOA info{};
        info.hdr.hwndFrom = Item(list);
        info.hdr.idFrom = static_cast<UINT_PTR>(list);
        info.hdr.code = LVN_ENDLABELEDITA;
        info.item.iItem = row;
        info.item.pszText = const_cast<char*>(text);
        SendMessageA(window_, WM_NOTIFY, static_cast<WPARAM>(list), reinterpret_cast<LPARAM>(&info));
        // Lets queued messages run, so that the controls have settled before the test reads them.
        ui::ProcessEvents();
    }
    // Returns the texts in the order the combo box holds them, which lets a test check the sorting
    // as well as the content.
    std::vector<std::string> Entries(int combo) const {
        std::vector<std::string> texts;
        const int count = DialogGetEntryCount(window_, combo);
        for (int index = 0; index < count; ++index)
            texts.push_back(DialogGetEntryText(window_, combo, index));
        return texts;
    }

    datafile_test::GameFolder game_;
    std::unique_ptr<DataHandler> handler_;
    DialogHooks previousHooks_;
    HWND window_ = nullptr;
};

// ---- Faction ----

constexpr int FactionID = 1168, FactionName = 1000, FactionDelete = 1155, FactionNew = 1124, Ranks = 1169;
constexpr int Reactions = 1591, ReactionFaction = 1170, ReactionValue = 1001;
// Ordered as the five requirements are stored in a rank, since the control IDs do not run in that
// order: entry 0 edits attribute1 and entry 4 shows the last value.
constexpr int RequirementEdits[5] = {1195, 1194, 1191, 1192, 1193};

TEST_F(DefinitionDialogs, FactionOpensOnTheLastFactionAndKeepsEditsOnlyOnOK) {
    Add<VRK3Faction>(DataHandler::Factions, "Alpha");
    VRK3Faction* zulu = Add<VRK3Faction>(DataHandler::Factions, "Zulu");
    window_ = OpenFactionDialog(nullptr);
    ASSERT_NE(window_, nullptr);
    // Zulu was added last, and the dialog opens on it.
    EXPECT_EQ(Shown(FactionID), "Zulu");
    ui::Type(Item(FactionName), "Zulu Guild");
    ui::Close(window_);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_STRNE(zulu->GetID(), "Zulu Guild");
    // Closing without OK throws the edit away, so the record is not even marked as modified.
    EXPECT_FALSE(zulu->IsModified());

    window_ = OpenFactionDialog(nullptr);
    ui::Type(Item(FactionName), "Zulu Guild");
    ui::Click(Item(IDOK));
    EXPECT_STREQ(zulu->GetID(), "Zulu Guild");
    EXPECT_TRUE(zulu->IsModified());
}

TEST_F(DefinitionDialogs, AnEmptyRankNameZeroesItsRequirementsAndANewNameStartsAtZero) {
    VRK3Faction* guild = Add<VRK3Faction>(DataHandler::Factions, "Guild");
    guild->SetRankName(0, "Novice");
    // Five different values, so that a requirement shown in the wrong field would be noticed; the
    // last, 50, belongs in the last edit.
    guild->GetData().ranks[0] = {10, 20, 30, 40, 50};
    window_ = OpenFactionDialog(nullptr);
    ASSERT_EQ(Rows(Ranks), 10);
    EXPECT_EQ(Cell(Ranks, 0, 0), "Novice");
    EXPECT_EQ(Shown(RequirementEdits[4]), "50");
    EXPECT_TRUE(Enabled(RequirementEdits[0]));

    // A rank without a name has no requirements: its five fields drop to 0 and are locked.
    EndLabelEdit(Ranks, 0, "");
    for (int edit : RequirementEdits) {
        EXPECT_FALSE(Enabled(edit)) << edit;
        EXPECT_EQ(Shown(edit), "0") << edit;
    }
    // Naming the rank again unlocks the fields, but the old 10 to 50 are gone and they start from
    // 0.
    EndLabelEdit(Ranks, 0, "Apprentice");
    for (int edit : RequirementEdits) {
        EXPECT_TRUE(Enabled(edit)) << edit;
        EXPECT_EQ(Shown(edit), "0") << edit;
    }
    ui::Type(Item(RequirementEdits[0]), "300"); // clamped to 255
    ui::Click(Item(IDOK));
    EXPECT_STREQ(guild->GetRankName(0), "Apprentice");
    EXPECT_EQ(guild->GetData().ranks[0].attribute1, 255);
    // A field that was not typed into keeps the 0 it got when the name was cleared.
    EXPECT_EQ(guild->GetData().ranks[0].reputation, 0);
}

TEST_F(DefinitionDialogs, ReactionsAreInsertedTowardsTheShownFactionAndTheirControlsFollowTheList) {
    VRK3Faction* mages = Add<VRK3Faction>(DataHandler::Factions, "Mages");
    VRK3Faction* thieves = Add<VRK3Faction>(DataHandler::Factions, "Thieves");
    window_ = OpenFactionDialog(nullptr);
    EXPECT_EQ(Shown(FactionID), "Thieves");
    EXPECT_FALSE(Enabled(ReactionFaction));
    EXPECT_FALSE(Enabled(ReactionValue));

    // Insert adds a row that first points at the faction being shown, with a value of 0. The two
    // controls below the list come alive with it and edit that row.
    ui::PressKey(Item(Reactions), VK_INSERT);
    ASSERT_EQ(Rows(Reactions), 1);
    EXPECT_EQ(Cell(Reactions, 0, 0), "Thieves");
    EXPECT_EQ(Cell(Reactions, 0, 1), "0");
    EXPECT_TRUE(Enabled(ReactionFaction));
    ASSERT_TRUE(ui::PickEntry(Item(ReactionFaction), "Mages"));
    EXPECT_EQ(Cell(Reactions, 0, 0), "Mages");
    // The value is held to the range of a signed byte, so -200 becomes -128 in the list as soon as
    // it is typed.
    ui::Type(Item(ReactionValue), "-200");
    EXPECT_EQ(Cell(Reactions, 0, 1), "-128");
    ui::Click(Item(IDOK));
    ASSERT_EQ(thieves->GetReactions().size(), 1u);
    // The reaction holds a pointer to the other faction's record.
    EXPECT_EQ(thieves->GetReactions()[0].faction, mages);
    EXPECT_EQ(thieves->GetReactions()[0].value, -128);

    // OK closed the first dialog, so this one shows the reaction as it was stored in the record.
    window_ = OpenFactionDialog(nullptr);
    ASSERT_EQ(Rows(Reactions), 1);
    // The Delete key acts on the selected row, so one must be selected first. With the list empty
    // again, both controls are locked.
    DialogSelectEntry(window_, Reactions, 0);
    ui::PressKey(Item(Reactions), VK_DELETE);
    EXPECT_EQ(Rows(Reactions), 0);
    EXPECT_FALSE(Enabled(ReactionFaction));
    EXPECT_FALSE(Enabled(ReactionValue));
}

TEST_F(DefinitionDialogs, FactionDeleteTogglesAndNewRefusesATakenID) {
    VRK3Faction* guild = Add<VRK3Faction>(DataHandler::Factions, "Guild");
    // Gives the ID "jorund" to an NPC, so that the new faction collides with a record of another
    // kind.
    AddNPC("jorund", "", "");
    window_ = OpenFactionDialog(nullptr);
    ui::Click(Item(FactionDelete));
    EXPECT_TRUE(guild->IsDeleted());
    // The asterisk stands for modified and the D for deleted. Deleting again takes the D away but
    // leaves the asterisk.
    EXPECT_EQ(Shown(FactionID), "Guild * D");
    ui::Click(Item(FactionDelete));
    EXPECT_FALSE(guild->IsDeleted());
    EXPECT_TRUE(guild->IsModified());
    EXPECT_EQ(Shown(FactionID), "Guild *");

    test::ModalAnswers answers;
    // The first answer fills in the name prompt and the second closes the error box. The refused
    // name must not leave a faction behind, so the count stays at 1.
    answers.Answer(Entered("jorund")).Answer(IDOK);
    ui::Click(Item(FactionNew));
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[0].caption, "New Faction Name");
    EXPECT_EQ(answers.asked()[1].caption, "Object ID Error");
    EXPECT_EQ(answers.asked()[1].text, "Objects ID is not unique!\nPrevious object is type NPC.");
    EXPECT_EQ(handler_->GetRecordList(DataHandler::Factions)->Count(), 1u);

    answers.Answer(Entered("Fighters"));
    ui::Click(Item(FactionNew));
    EXPECT_EQ(handler_->GetRecordList(DataHandler::Factions)->Count(), 2u);
    EXPECT_EQ(Shown(FactionID), "Fighters *");
    // The faction list marks the new entry with an asterisk, while the reaction combo lists the
    // bare ID.
    const std::vector<std::string> plain = Entries(ReactionFaction);
    EXPECT_NE(std::find(plain.begin(), plain.end(), "Fighters"), plain.end());
}

TEST_F(DefinitionDialogs, WithoutFactionsOnlyNewAndOKCanBeUsed) {
    window_ = OpenFactionDialog(nullptr);
    for (int id : {FactionID, FactionName, FactionDelete, Ranks, Reactions, RequirementEdits[0]})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(FactionNew));
    test::ModalAnswers answers;
    answers.Answer(Entered("First"));
    ui::Click(Item(FactionNew));
    EXPECT_TRUE(Enabled(FactionName));
    EXPECT_TRUE(Enabled(Ranks));
    // The new faction has no reactions yet, so the reaction value stays locked while the other
    // fields open up.
    EXPECT_FALSE(Enabled(ReactionValue));
}

// ---- Race ----

constexpr int RaceID = 1083, RaceNew = 1124, RaceDelete = 1155, MaleHeight = 1133, BonusCombo = 1125;
constexpr int BonusEdit = 1032, BonusTotal = 1132, MaleAttribute = 1608, MaleTotal = 1136, Specials = 1485;

TEST_F(DefinitionDialogs, RaceFieldsKeepTheirRangesAndTotalsFollowEveryKeystroke) {
    VRK3Race* nord = Add<VRK3Race>(DataHandler::Races, "Nord");
    // Skill 3 with a bonus of 10 in the first row; the bonus total is therefore 10 when the dialog
    // opens.
    nord->GetData().bonuses[0] = {3, 10};
    window_ = OpenRaceDialog(nullptr);
    EXPECT_EQ(Shown(RaceID), "Nord");
    EXPECT_EQ(Shown(BonusTotal), "10");
    EXPECT_TRUE(Enabled(BonusEdit));
    EXPECT_FALSE(Enabled(BonusEdit + 1)); // no skill chosen in its row
    // The empty entry takes the skill out of the row, which blanks and locks its bonus and brings
    // the total from 10 down to 0.
    ASSERT_TRUE(ui::PickEntry(Item(BonusCombo), ""));
    EXPECT_FALSE(Enabled(BonusEdit));
    EXPECT_EQ(Shown(BonusEdit), "");
    EXPECT_EQ(Shown(BonusTotal), "0");

    ui::Type(Item(MaleAttribute), "5");
    // The total follows while typing: the other attributes add up to 350, and 350 + 5 = 355.
    EXPECT_EQ(Shown(MaleTotal), "355");
    SetDlgItemTextA(window_, MaleAttribute, "");
    EXPECT_EQ(Shown(MaleTotal), "350"); // an empty edit counts 0
    ui::Type(Item(MaleHeight), "3");
    // The height is checked when the field loses focus, not while typing; 3 is above the limit and
    // becomes 2.00.
    ui::LeaveControl(Item(MaleHeight));
    EXPECT_EQ(Shown(MaleHeight), "2.00");
    ui::Click(Item(IDOK));
    EXPECT_FLOAT_EQ(nord->GetHeight(0), 2.0f);
    // A row without a skill is stored as -1.
    EXPECT_EQ(nord->GetData().bonuses[0].skill, -1);
    // The dialog clears this global when it closes, which lets the next command open a new one.
    EXPECT_EQ(RaceWindow, nullptr);
}

TEST_F(DefinitionDialogs, ARaceAnNPCUsesCannotBeDeletedAndASecondDeleteChangesNoUseCount) {
    VRK3Race* used = Add<VRK3Race>(DataHandler::Races, "Breton");
    VRK3Race* free = Add<VRK3Race>(DataHandler::Races, "Orc");
    // Written in lower case on purpose of the check: the race is "Breton", and it must still count
    // as used.
    AddNPC("guard", "breton", "");
    VRK3ObjectSPEL* spell = AddSpell("berserk");
    free->AddSpell(spell);
    // The count is raised by hand for the race's hold on the spell, so that deleting the race has
    // a use to give back.
    spell->IncrementUseCount();
    free->SetModified(false);
    window_ = OpenRaceDialog(nullptr);
    EXPECT_EQ(Shown(RaceID), "Orc");

    // The dialog opened on Orc, so the race in use has to be picked before Delete can be tried on
    // it.
    ASSERT_TRUE(ui::PickEntry(Item(RaceID), "Breton"));
    test::ModalAnswers answers;
    answers.Answer(IDOK);
    ui::Click(Item(RaceDelete));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "Cannot delete a race currently assigned to an NPC!");
    EXPECT_EQ(answers.asked()[0].caption, "Race Delete Canceled");
    EXPECT_FALSE(used->IsDeleted());

    ASSERT_TRUE(ui::PickEntry(Item(RaceID), "Orc"));
    ui::Click(Item(RaceDelete));
    EXPECT_TRUE(free->IsDeleted());
    EXPECT_EQ(spell->GetUseCount(), 0);
    EXPECT_EQ(Shown(RaceID), "Orc * D");
    // Unlike a faction, a deleted race stays deleted on a second click. The spell's use was
    // already given back, and the count must stay at 0 and not fall to -1.
    ui::Click(Item(RaceDelete));
    EXPECT_EQ(spell->GetUseCount(), 0);
    EXPECT_TRUE(free->IsDeleted());
}

TEST_F(DefinitionDialogs, DroppedSpellsJoinTheRaceWhenTheUserSwitchesRaces) {
    VRK3Race* first = Add<VRK3Race>(DataHandler::Races, "Alpha");
    Add<VRK3Race>(DataHandler::Races, "Beta");
    VRK3ObjectSPEL* spell = AddSpell("shield");
    window_ = OpenRaceDialog(nullptr);
    ASSERT_TRUE(ui::PickEntry(Item(RaceID), "Alpha"));
    selection = {spell, AddNPC("bystander", "", "")}; // only spells are taken
    // The drop is reported at a screen position just inside the list of specials.
    RECT bounds{};
    GetWindowRect(Item(Specials), &bounds);
    POINT at{bounds.left + 5, bounds.top + 5};
    SendMessageA(window_, 1031, 0, reinterpret_cast<LPARAM>(&at));
    EXPECT_EQ(Rows(Specials), 1);
    // Switching to another race stores the edits of the one being left, without OK. The spell
    // joins Alpha and its use count goes up to 1, while the list now shows Beta, which has no
    // spells.
    ASSERT_TRUE(ui::PickEntry(Item(RaceID), "Beta"));
    EXPECT_TRUE(first->GetSpellList().Contains(spell));
    EXPECT_EQ(spell->GetUseCount(), 1);
    EXPECT_EQ(Rows(Specials), 0);
}

TEST_F(DefinitionDialogs, TheRaceCommandKeepsOneDialog) {
    Add<VRK3Race>(DataHandler::Races, "Nord");
    window_ = OpenRaceDialog(nullptr);
    // While the dialog is open, the command returns the existing window instead of making a
    // second.
    EXPECT_EQ(OpenRaceDialog(nullptr), window_);
    // Destroying the window directly must clear the global too, or the next command would return a
    // dead handle.
    DestroyWindow(window_);
    EXPECT_EQ(RaceWindow, nullptr);
    window_ = OpenRaceDialog(nullptr);
    EXPECT_NE(window_, nullptr);
}

// ---- Class ----

constexpr int ClassID = 1158, ClassDelete = 1155, ClassName = 1000, MajorSkill = 1035, MinorSkill = 1045;

TEST_F(DefinitionDialogs, AClassAnNPCUsesCannotBeDeleted) {
    VRK3Class* warrior = Add<VRK3Class>(DataHandler::Classes, "Warrior");
    VRK3Class* thief = Add<VRK3Class>(DataHandler::Classes, "Thief");
    AddNPC("guard", "", "warrior");
    window_ = OpenClassDialog(nullptr);
    // Thief was added last but sorts before Warrior, so the opening choice follows the order of
    // adding and not the alphabet.
    EXPECT_EQ(Shown(ClassID), "Thief");
    ASSERT_TRUE(ui::PickEntry(Item(ClassID), "Warrior"));
    test::ModalAnswers answers;
    answers.Answer(IDOK);
    ui::Click(Item(ClassDelete));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "Cannot delete a class currently assigned to an NPC!");
    // The refusal leaves the class in use without a mark. The NPC names it as "warrior", so here
    // too the match ignores case.
    EXPECT_FALSE(warrior->IsDeleted());
    ASSERT_TRUE(ui::PickEntry(Item(ClassID), "Thief"));
    ui::Click(Item(ClassDelete));
    EXPECT_TRUE(thief->IsDeleted());
    EXPECT_EQ(Shown(ClassID), "Thief * D");
}

TEST_F(DefinitionDialogs, ASkillChosenTwiceWarnsEachTimeButStays) {
    Add<VRK3Class>(DataHandler::Classes, "Mage");
    window_ = OpenClassDialog(nullptr);
    // Reads two minor skills from the fields as they stand, so the test needs no knowledge of
    // which skills a new class starts with.
    const std::string minor = Shown(MinorSkill), other = Shown(MinorSkill + 4);
    test::ModalAnswers answers;
    answers.Answer(IDOK).Answer(IDOK);
    // Each pick repeats a skill that a minor field already holds, first the fifth and then the
    // first, so two warnings come up and two answers are queued.
    ASSERT_TRUE(ui::PickEntry(Item(MajorSkill), other));
    ASSERT_TRUE(ui::PickEntry(Item(MajorSkill), minor));
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[0].caption, "Invalid Class Data");
    EXPECT_EQ(answers.asked()[0].text,
              "Class Mage contains invalid data. Make sure all attributes and skills are unique.");
    // The warning does not undo the choice; the duplicate stays in the field.
    EXPECT_EQ(Shown(MajorSkill), minor);
}

TEST_F(DefinitionDialogs, ClassEscapeDropsTheEditAndOKKeepsIt) {
    VRK3Class* mage = Add<VRK3Class>(DataHandler::Classes, "Mage");
    window_ = OpenClassDialog(nullptr);
    ui::Type(Item(ClassName), "Sorcerer");
    ui::Close(window_);
    EXPECT_STREQ(mage->GetID(), "");
    window_ = OpenClassDialog(nullptr);
    ui::Type(Item(ClassName), "Sorcerer");
    ui::Click(Item(IDOK));
    EXPECT_STREQ(mage->GetID(), "Sorcerer");
    // OK closes the dialog, and closing clears the global that holds its window.
    EXPECT_EQ(ClassWindow, nullptr);
}

// ---- Skill ----

constexpr int SkillCombo = 1082, FirstUseValue = 1047;

TEST_F(DefinitionDialogs, SkillOpensOnTheFirstNameAndMarksAnEditedSkillWhenLeft) {
    window_ = OpenSkillDialog(nullptr);
    ASSERT_NE(window_, nullptr);
    std::vector<std::string> names;
    for (int index = 0; index < SkillCount; ++index)
        names.push_back(GetSkillName(index));
    // The combo box is expected in alphabetical order, so the sorted names tell which skill comes
    // first and which last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Shown(SkillCombo), names.front());
    // The entry's data is the skill's index. It is read before the switch below, because
    // afterwards the selection belongs to another skill.
    const auto shown = static_cast<int>(DialogGetSelectedData(window_, SkillCombo, -1));
    ASSERT_GE(shown, 0);
    ASSERT_TRUE(Enabled(FirstUseValue));
    ui::Type(Item(FirstUseValue), "-1");
    // The negative value is corrected when the field loses focus, and 0.00 is what gets stored.
    ui::LeaveControl(Item(FirstUseValue));
    EXPECT_EQ(Shown(FirstUseValue), "0.00");
    // Leaving a skill for another one stores its values and marks it as modified, with no click on
    // OK.
    ASSERT_TRUE(ui::PickEntry(Item(SkillCombo), names.back()));
    EXPECT_TRUE(handler_->GetSkill(shown)->IsModified());
    EXPECT_FLOAT_EQ(handler_->GetSkill(shown)->GetUseValue(0), 0.0f);
    const std::vector<std::string> entries = Entries(SkillCombo);
    // The entry gains its asterisk in place: it is still first, and the number of entries has not
    // grown.
    EXPECT_EQ(entries.front(), names.front() + " *");
    EXPECT_EQ(static_cast<int>(entries.size()), SkillCount);

    // A skill with fewer use actions shows only theirs.
    int used = 0;
    // Counts the unlocked fields of the skill now shown, the last by name. Used actions fill the
    // fields from the front, so with two in use the fields at 2 and 3 must be blank; with four in
    // use there is nothing left to check.
    for (int k = 0; k < 4; ++k)
        used += Enabled(FirstUseValue + k) ? 1 : 0;
    for (int k = used; k < 4; ++k)
        EXPECT_EQ(Shown(FirstUseValue + k), "") << k;
    ui::Close(window_);
    EXPECT_EQ(SkillWindow, nullptr);
}

} // namespace

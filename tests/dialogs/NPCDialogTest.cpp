// The NPC dialog on its real template: what a new NPC starts with, the rules
// of the skills list and the statistics, and the checks when it opens.
#include "dialogs/ActorDialogs.h"
#include "dialogs/DialogControlServices.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/ObjectDialogParams.h"

#include "actors/ActorKinds.h"
#include "actors/VRK3ObjectNPC.h"
#include "objects/ObjectKinds.h"
#include "objects/SkillTables.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3Race.h"
#include "platform/MessageBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/LinkList.h"
#include "tests/objects/BodyPartTestSupport.h"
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

// Paths received by PreviewStandIn. A window procedure is a plain function with no access to the
// fixture, so the two share this list, and a test clears it before it counts.
std::vector<std::string> previewed;

// Takes the place of the preview window and records which models it is asked to show.
LRESULT PreviewStandIn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EditorMessage::PreviewModel) {
        // The text is copied into a string, because the pointer belongs to the sender and need not
        // stay valid after the message returns.
        previewed.emplace_back(reinterpret_cast<const char*>(lParam));
        return 0;
    }
    // Creating a window also sends messages here, and the default handling of those is needed for
    // CreateWindowExA to succeed.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

constexpr int AutoCalc = 1215, Strength = 1600, Health = 1024, Reputation = 1006, Disposition = 1005;
constexpr int Skills = 1087, Dialogue = 1207, Encumbrance = 1182, Level = 1063;
constexpr int HeadList = 1186, HairList = 1187, ItemList = 1018, Tabs = 1111, Female = 1086;

class NPCDialog : public ::testing::Test {
protected:
    NPCDialog() {
        RegisterObjectKinds();
        RegisterActorKinds();
        handler_ = std::make_unique<DataHandler>();
        InstallDialogControlServices();
    }
    // A window still open is destroyed before the services and the records are taken away.
    // IsWindow skips a handle whose dialog has already closed.
    ~NPCDialog() override {
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        SetDialogControlServices(DialogControlServices());
        handler_->ClearData();
    }
    // The dialog refuses to open unless the handler has a race and a class, so tests that need it
    // open call this first. With one of each, the choice for a new NPC is certain.
    void AddRaceAndClass() {
        auto* race = new VRK3Race();
        race->SetID("Orvan");
        handler_->GetRecordList(DataHandler::Races)->Append(race);
        auto* aClass = new VRK3Class();
        aClass->SetID("Smith");
        handler_->GetRecordList(DataHandler::Classes)->Append(aClass);
    }
    HWND Open(VRK3ObjectNPC* npc) {
        OBJECT_DIALOG_PARAMS params;
        params.tag = MakeTag("NPC_");
        params.object = npc;
        window_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(NPCTemplate), nullptr, &NPCDlgProc,
                                     reinterpret_cast<LPARAM>(&params));
        ui::ProcessEvents();
        // The dialog may close itself while it is being set up, leaving a handle to a dead window.
        // Callers then get null, while window_ keeps the handle as it was returned.
        return window_ && IsWindow(window_) ? window_ : nullptr;
    }
    HWND Item(int id) const { return GetDlgItem(window_, id); }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    std::string Shown(int id) const { return ui::ShownText(Item(id)); }
    // Builds an NPC of the race and class that AddRaceAndClass adds, so that must have run before
    // the dialog is opened on it. A failed add is reported with EXPECT, because ASSERT cannot be
    // used in a function that returns a value.
    VRK3ObjectNPC* AddNPC(const char* id) {
        auto* npc = new VRK3ObjectNPC();
        npc->SetID(id);
        npc->SetRaceId("Orvan");
        npc->SetClassId("Smith");
        EXPECT_TRUE(handler_->AddNewObject(npc));
        return npc;
    }
    void AddPart(const char* id, const char* race, int part, bool female, bool vampire = false) {
        object_test::AddBodyPart(
            *handler_, {.id = id, .race = race, .part = part, .female = female, .vampire = vampire});
    }
    std::vector<std::string> Entries(int id) const {
        std::vector<std::string> out;
        for (int k = 0; k < DialogGetEntryCount(window_, id); ++k)
            out.push_back(DialogGetEntryText(window_, id, k));
        return out;
    }
    // With nothing selected the result is a text that matches no part ID used here, so a
    // comparison fails with a readable message.
    std::string Selected(int id) const {
        const int index = DialogGetSelectedEntry(window_, id);
        return index < 0 ? std::string("(none)") : DialogGetEntryText(window_, id, index);
    }
    void ShowTab(int tab) {
        test::ShowTab(window_, Tabs, tab);
        ui::ProcessEvents();
    }
    // Sorting moves the skills between rows, so the row is found by the skill number kept in the
    // item's lParam. The result is -1 if no row holds it.
    int RowOfSkill(int skill) const {
        for (int row = 0; row < SkillCount; ++row) {
            LVITEMA item;
            item.mask = LVIF_PARAM;
            item.iItem = row;
            SendMessageA(Item(Skills), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            if (item.lParam == skill) return row;
        }
        return -1;
    }
    // Sends the notification that the list would send when the user ends an edit in a row, without
    // opening the edit box.
    void TypeSkill(int skill, const char* text) {
        NMLVDISPINFOA info{};
        info.hdr.hwndFrom = Item(Skills);
        info.hdr.idFrom = Skills;
        info.hdr.code = LVN_ENDLABELEDITA;
        // The notification names a row, not a skill, so the number is translated by the order the
        // list has now.
        info.item.iItem = RowOfSkill(skill);
        info.item.pszText = const_cast<char*>(text);
        SendMessageA(window_, WM_NOTIFY, Skills, reinterpret_cast<LPARAM>(&info));
    }
    // Stands for a click on a column header. The list reports such a click with item -1 and the
    // column in iSubItem.
    void ClickSkillHeader(int column) {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = Item(Skills);
        click.hdr.idFrom = Skills;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = column;
        SendMessageA(window_, WM_NOTIFY, Skills, reinterpret_cast<LPARAM>(&click));
    }

    datafile_test::GameFolder game_;
    std::unique_ptr<DataHandler> handler_;
    HWND window_ = nullptr;
};

TEST_F(NPCDialog, WithoutARaceOrAClassOnlyTheMessageIsShownAndNothingIsLeft) {
    struct Case {
        bool race;
        const char* text;
    };
    // The cases build on each other. The first has neither race nor class and must ask for the
    // race alone; the second adds the race to the same handler, so only the class is lacking.
    for (const Case& c :
         {Case{false, "You need to add a race first!"}, Case{true, "You need to add a class first!"}}) {
        if (c.race) {
            auto* race = new VRK3Race();
            race->SetID("Orvan");
            handler_->GetRecordList(DataHandler::Races)->Append(race);
        }
        // New for each case, so the count of one below covers this opening and not the one before
        // it.
        test::ModalAnswers answers;
        answers.Answer(IDOK);
        EXPECT_EQ(Open(nullptr), nullptr);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text, c.text);
        EXPECT_EQ(answers.asked()[0].caption, "Create NPC Error");
        EXPECT_FALSE(IsWindow(window_));
    }
}

TEST_F(NPCDialog, ANewNPCCalculatesItsStatisticsWandersAndIsStoredOnOK) {
    AddRaceAndClass();
    ASSERT_NE(Open(nullptr), nullptr);
    EXPECT_EQ(IsDlgButtonChecked(window_, AutoCalc), static_cast<UINT>(BST_CHECKED));
    // These three are calculated and therefore locked. Disposition is not part of the calculation
    // and stays open.
    for (int id : {Strength, Health, Reputation})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(Disposition));
    EXPECT_FALSE(Enabled(Dialogue));
    EXPECT_EQ(Shown(1083), "Orvan");
    EXPECT_EQ(Shown(1158), "Smith");
    ui::Type(Item(DialogControl::ID), "smith_anna");
    ui::Click(Item(IDOK));
    EXPECT_FALSE(IsWindow(window_));
    auto* npc = dynamic_cast<VRK3ObjectNPC*>(handler_->FindObject("smith_anna"));
    ASSERT_NE(npc, nullptr);
    EXPECT_TRUE(npc->IsAutoCalc());
    ASSERT_NE(npc->GetAIPackList(), nullptr);
    // The test adds no package of its own, so the one found here comes from the dialog's defaults
    // for a new NPC.
    EXPECT_EQ(npc->GetAIPackList()->Count(), 1u);
    EXPECT_STREQ(npc->GetRaceID(), "Orvan");
}

TEST_F(NPCDialog, TypedSkillsOutsideTheirRangeAreStoredAsZeroAndOnlyWithoutCalculation) {
    AddRaceAndClass();
    auto* npc = new VRK3ObjectNPC();
    npc->SetID("guard");
    npc->SetRaceId("Orvan");
    npc->SetClassId("Smith");
    ASSERT_TRUE(handler_->AddNewObject(npc));
    ASSERT_NE(Open(npc), nullptr);
    // The stored NPC has calculation off and the dialog must keep it so, since typed skills are
    // taken only in that state.
    EXPECT_NE(IsDlgButtonChecked(window_, AutoCalc), static_cast<UINT>(BST_CHECKED));
    struct Case {
        int skill;
        const char* typed;
        int stored;
    };
    // A value out of range becomes 0. It is neither held to 255 nor cut to a byte, which would
    // turn 300 into 44 and -3 into 253.
    for (const Case& c : {Case{0, "300", 0}, Case{1, "45", 45}, Case{2, "-3", 0}})
        TypeSkill(c.skill, c.typed);
    ui::Type(Item(Strength), "40");
    const std::string encumbrance = Shown(Encumbrance);
    // The text is the carried weight, a slash and the limit. Only the part from the slash on is
    // compared, because the limit is what follows from Strength.
    EXPECT_EQ(encumbrance.substr(encumbrance.find('/')), "/200"); // 40 x 5.0
    ui::Click(Item(IDOK));
    // The NPC's data is read after OK, when the typed values have been stored.
    EXPECT_EQ(npc->GetData().skills[0], 0);
    EXPECT_EQ(npc->GetData().skills[1], 45);
    EXPECT_EQ(npc->GetData().skills[2], 0);
    EXPECT_EQ(npc->GetData().attributes[0], 40);
}

TEST_F(NPCDialog, LevelAndTogglingCalculationFollowTheRules) {
    AddRaceAndClass();
    auto* npc = new VRK3ObjectNPC();
    npc->SetID("guard");
    npc->SetRaceId("Orvan");
    npc->SetClassId("Smith");
    ASSERT_TRUE(handler_->AddNewObject(npc));
    ASSERT_NE(Open(npc), nullptr);
    ui::Type(Item(Level), "7");
    // The first click turns calculation on and locks the statistics; the second one below turns it
    // off and opens them again.
    ui::Click(Item(AutoCalc));
    EXPECT_FALSE(Enabled(Strength));
    TypeSkill(3, "99"); // calculated skills are not typed
    ui::Click(Item(AutoCalc));
    EXPECT_TRUE(Enabled(Strength));
    // No answer is queued for a question about a new object, because IDs that differ only in case
    // count as the same and none should be asked.
    ui::Type(Item(DialogControl::ID), "Guard"); // only the case: no new ID
    ui::Click(Item(IDOK));
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(npc->GetData().level, 7);
    // The 99 was typed while calculation was on, so it must not show up even though calculation is
    // off again when OK stores the data.
    EXPECT_NE(npc->GetData().skills[3], 99);
    EXPECT_FALSE(npc->IsAutoCalc());
    EXPECT_EQ(handler_->FindObject("guard"), npc);
}

TEST_F(NPCDialog, TheSkillsSortByValueBothWaysAfterSortingByName) {
    AddRaceAndClass();
    auto* npc = new VRK3ObjectNPC();
    npc->SetID("guard");
    npc->SetRaceId("Orvan");
    npc->SetClassId("Smith");
    // The values rise with the skill number and no two are equal, so the first row is certain in
    // both directions: the last skill or skill 0.
    for (int skill = 0; skill < SkillCount; ++skill)
        npc->GetData().skills[skill] = static_cast<std::uint8_t>(skill * 3);
    ASSERT_TRUE(handler_->AddNewObject(npc));
    ASSERT_NE(Open(npc), nullptr);
    // Reads which skill is in the top row from the item's lParam, so the test does not rely on the
    // displayed name.
    const auto first = [this] {
        LVITEMA item;
        item.mask = LVIF_PARAM;
        item.iItem = 0;
        SendMessageA(Item(Skills), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return static_cast<int>(item.lParam);
    };
    // Sorting by name first gives the value column a known start. Its first click then sorts
    // downwards with code 1 and its second upwards with code 0.
    ClickSkillHeader(1);
    EXPECT_EQ(SkillSortCode, 2);
    ClickSkillHeader(0);
    EXPECT_EQ(SkillSortCode, 1);
    EXPECT_EQ(first(), SkillCount - 1); // largest first
    ClickSkillHeader(0);
    EXPECT_EQ(SkillSortCode, 0);
    EXPECT_EQ(first(), 0);
}

TEST_F(NPCDialog, HeadAndHairListTheRacesPartsOfTheNPCsSexWithItsOwnSelected) {
    AddRaceAndClass();
    // Two heads and two hairs of each sex, added out of order; a vampire
    // head and another race's head that neither list shows.
    AddPart("orvan_head_b", "Orvan", BodyPart::Head, false);
    // The race is written in another case on purpose: the part must still count as one of Orvan's
    // and appear in the list.
    AddPart("orvan_head_a", "ORVAN", BodyPart::Head, false);
    AddPart("orvan_head_f2", "Orvan", BodyPart::Head, true);
    AddPart("orvan_head_f1", "Orvan", BodyPart::Head, true);
    AddPart("orvan_hair_b", "Orvan", BodyPart::Hair, false);
    AddPart("orvan_hair_a", "Orvan", BodyPart::Hair, false);
    AddPart("orvan_hair_f1", "Orvan", BodyPart::Hair, true);
    AddPart("orvan_hair_f2", "Orvan", BodyPart::Hair, true);
    AddPart("orvan_head_vampire", "Orvan", BodyPart::Head, false, true);
    AddPart("heskari_head", "Heskari", BodyPart::Head, false);
    struct Case {
        bool female;
        const char* head;
        const char* hair;
        std::vector<std::string> heads, hairs;
        const char* chosenHead; // picked by the user, then kept through a level change
    };
    // The NPC's own head is the second entry in one case and the first in the other, and its hair
    // the other way round. A dialog that just selected the first entry would fail in both.
    const Case cases[] = {
        {false,
         "orvan_head_b",
         "orvan_hair_a",
         {"orvan_head_a", "orvan_head_b"},
         {"orvan_hair_a", "orvan_hair_b"},
         "orvan_head_a"},
        {true,
         "orvan_head_f1",
         "orvan_hair_f2",
         {"orvan_head_f1", "orvan_head_f2"},
         {"orvan_hair_f1", "orvan_hair_f2"},
         "orvan_head_f2"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.female);
        // The running number gives each case an NPC with an ID of its own, since both are added to
        // the same handler.
        VRK3ObjectNPC* npc = AddNPC(("npc" + std::to_string(n++)).c_str());
        npc->SetActorFlag(VRK3ObjectNPC::FemaleFlag, c.female);
        npc->SetHeadId(c.head);
        npc->SetHairId(c.hair);
        ASSERT_NE(Open(npc), nullptr);
        EXPECT_EQ(Entries(HeadList), c.heads);
        EXPECT_EQ(Entries(HairList), c.hairs);
        EXPECT_EQ(Selected(HeadList), c.head);
        EXPECT_EQ(Selected(HairList), c.hair);
        ASSERT_TRUE(ui::PickEntry(Item(HeadList), c.chosenHead));
        // The NPC still holds the old head at this point. If a level change filled the list again
        // from the NPC, the user's choice would be lost.
        ui::Type(Item(Level), "4");
        EXPECT_EQ(Selected(HeadList), c.chosenHead);
        EXPECT_STREQ(npc->GetHeadId(), c.head) << "only OK writes";
        ui::Click(Item(IDOK));
        EXPECT_FALSE(IsWindow(window_));
        EXPECT_STREQ(npc->GetHeadId(), c.chosenHead);
        // OK must set the link to the part as well as its ID, or the two would disagree.
        EXPECT_EQ(npc->GetHead(), handler_->FindObject(c.chosenHead));
        EXPECT_STREQ(npc->GetHairId(), c.hair);
    }

    // Turning the NPC female lists the female parts and picks one of them.
    VRK3ObjectNPC* npc = AddNPC("turned");
    npc->SetHeadId("orvan_head_a");
    ASSERT_NE(Open(npc), nullptr);
    // The NPC's head is a male part and drops out of the list, so the selection has to move.
    // Either female head is accepted, and OK must store the one that was shown.
    ui::Click(Item(Female));
    EXPECT_EQ(Entries(HeadList), cases[1].heads);
    const std::string head = Selected(HeadList);
    EXPECT_TRUE(head == "orvan_head_f1" || head == "orvan_head_f2") << head;
    ui::Click(Item(IDOK));
    EXPECT_EQ(npc->GetHeadId(), head);
    EXPECT_TRUE(npc->IsFemale());
}

TEST_F(NPCDialog, TheSpellsTabShowsWhereEachSpellComesFromItsCostAndChance) {
    AddRaceAndClass();
    // AddRaceAndClass added the only race, so the head of the list is the NPC's race.
    auto* race = handler_->GetRecordList(DataHandler::Races)->Head()->As<VRK3Race>();
    struct Case {
        const char* id;
        std::uint8_t type;
        std::uint16_t cost;
        std::uint16_t flags;
        bool racial;
        bool own;
        const char* fromRace;
        const char* chance;
    };
    // Willpower 50 and Luck 40: 100 - cost + 10 + 4 for an ordinary spell
    // without effects; 100 for any other kind or one that always succeeds.
    const Case cases[] = {
        {"bolt", VRK3ObjectSPEL::TypeSpell, 20, 0, false, true, "no", "94%"},
        {"gift", VRK3ObjectSPEL::TypeAbility, 5, 0, true, false, "yes", "100%"},
        {"ward", VRK3ObjectSPEL::TypeSpell, 30, 0, true, true, "yes", "84%"},
        {"sure", VRK3ObjectSPEL::TypeSpell, 60, VRK3ObjectSPEL::FlagAlwaysSucceeds, false, true, "no",
         "100%"},
    };
    VRK3ObjectNPC* npc = AddNPC("mage");
    // Entries 2 and 7 are the Willpower and Luck that the expected chances are based on. They add
    // 10 and 4.
    npc->GetData().attributes[2] = 50;
    npc->GetData().attributes[7] = 40;
    std::vector<VRK3ObjectSPEL*> spells;
    for (const Case& c : cases) {
        auto* spell = new VRK3ObjectSPEL();
        spell->SetID(c.id);
        spell->SetSpellType(c.type);
        spell->SetCost(c.cost);
        spell->SetSpellFlags(c.flags);
        ASSERT_TRUE(handler_->AddNewObject(spell));
        // The spell ward goes to both the race and the NPC. It must take one row and count as
        // coming from the race.
        if (c.racial) race->AddSpell(spell);
        if (c.own) npc->AddSpell(spell);
        spells.push_back(spell);
    }
    ASSERT_NE(Open(npc), nullptr);
    // The tabs share one list control, so its columns are replaced on a switch. The end of the
    // test goes back to the first tab to see that its own columns return.
    ShowTab(1);
    EXPECT_EQ(test::ListColumnTitles(Item(ItemList)),
              (std::vector<std::string>{"Spell", "Type", "From Race", "Cast Cost", "Cast Chance"}));
    EXPECT_EQ(SendMessageA(Item(ItemList), LVM_GETITEMCOUNT, 0, 0), 4)
        << "a racial spell of its own shows once";
    for (std::size_t k = 0; k < spells.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.id);
        // A row holds the address of the spell as a VRK3Form. The cast to that base comes before
        // the conversion to a number, because a base pointer may have a different address from the
        // spell's own.
        const int row =
            test::ListRowOf(Item(ItemList), reinterpret_cast<LPARAM>(static_cast<VRK3Form*>(spells[k])));
        ASSERT_GE(row, 0);
        EXPECT_EQ(test::ListCell(Item(ItemList), row, 0), c.id);
        EXPECT_EQ(test::ListCell(Item(ItemList), row, 1), GetSpellTypeName(c.type));
        EXPECT_EQ(test::ListCell(Item(ItemList), row, 2), c.fromRace);
        EXPECT_EQ(test::ListCell(Item(ItemList), row, 3), std::to_string(c.cost));
        EXPECT_EQ(test::ListCell(Item(ItemList), row, 4), c.chance);
    }
    ShowTab(0);
    EXPECT_EQ(test::ListColumnTitles(Item(ItemList)),
              (std::vector<std::string>{"Count", "Object ID", "Type"}));
}

TEST_F(NPCDialog, AChosenHeadOrHairIsShownInThePreviewWindow) {
    AddRaceAndClass();
    AddPart("orvan_head_a", "Orvan", BodyPart::Head, false);
    AddPart("orvan_head_b", "Orvan", BodyPart::Head, false);
    AddPart("orvan_hair_a", "Orvan", BodyPart::Hair, false);
    AddPart("orvan_hair_b", "Orvan", BodyPart::Hair, false);
    // This head gets a model path that cannot be derived from its ID alone, so its case shows that
    // the path sent is the part's model.
    handler_->FindObject("orvan_head_b")->SetModel("b\\Orvan_Head_B.NIF");
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PreviewStandIn;
    wc.lpszClassName = "NPCDialogTestPreview";
    RegisterClassA(&wc);
    HWND preview = CreateWindowExA(0, "NPCDialogTestPreview", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    // The dialog finds the preview window through these two globals, so both are set before the
    // dialog opens.
    PreviewWindow = preview;
    PreviewWindowOpen = true;
    previewed.clear();
    VRK3ObjectNPC* npc = AddNPC("guard");
    npc->SetHeadId("orvan_head_a");
    npc->SetHairId("orvan_hair_a");
    ASSERT_NE(Open(npc), nullptr);
    // Opening selects the NPC's own head and hair, which must not count as a choice by the user.
    EXPECT_TRUE(previewed.empty()) << "opening previews nothing";
    struct Case {
        int list;
        const char* entry;
        const char* path;
    };
    for (const Case& c : {Case{HeadList, "orvan_head_b", "b\\Orvan_Head_B.NIF"},
                          Case{HeadList, "orvan_head_a", "Data Files\\Meshes\\orvan_head_a.NIF"},
                          Case{HairList, "orvan_hair_b", "Data Files\\Meshes\\orvan_hair_b.NIF"}}) {
        // Emptied for each pick, so the comparison also fails if one choice sends the preview
        // twice.
        previewed.clear();
        ASSERT_TRUE(ui::PickEntry(Item(c.list), c.entry));
        EXPECT_EQ(previewed, std::vector<std::string>{c.path}) << c.entry;
    }
    // The globals are reset before the window is destroyed, so they do not point to a dead window
    // in later tests.
    PreviewWindowOpen = false;
    PreviewWindow = nullptr;
    DestroyWindow(preview);
}

TEST_F(NPCDialog, TheDispositionEditHoldsItsValueTo100AndReputationTo255) {
    AddRaceAndClass();
    struct Case {
        int edit;
        const char* typed;
        int stored;
    };
    // A number above the limit is held to the limit, unlike a typed skill, which becomes 0. The
    // second case for each field is within range and must come through unchanged.
    for (const Case& c : {Case{Disposition, "300", 100}, Case{Disposition, "75", 75},
                          Case{Reputation, "300", 255}, Case{Reputation, "180", 180}}) {
        SCOPED_TRACE(c.typed);
        // The control id and the typed text together make the ID, as in npc1005300, so the four
        // NPCs do not clash in the one handler.
        VRK3ObjectNPC* npc = AddNPC((std::string("npc") + std::to_string(c.edit) + c.typed).c_str());
        ASSERT_NE(Open(npc), nullptr);
        // AddNPC leaves calculation off, and that is why Reputation can be typed into here.
        ui::Type(Item(c.edit), c.typed);
        ui::Click(Item(IDOK));
        ASSERT_FALSE(IsWindow(window_));
        EXPECT_EQ(c.edit == Disposition ? npc->GetData().disposition : npc->GetData().reputation, c.stored);
    }
}

} // namespace

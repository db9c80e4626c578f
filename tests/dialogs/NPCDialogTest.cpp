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
#include "objects/VRK3Race.h"
#include "platform/MessageBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/LinkList.h"
#include "tests/records/DataFileBytes.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr int AutoCalc = 1215, Strength = 1600, Health = 1024, Reputation = 1006, Disposition = 1005;
constexpr int Skills = 1087, Dialogue = 1207, Encumbrance = 1182, Level = 1063;

class NPCDialog : public ::testing::Test {
protected:
    NPCDialog() {
        RegisterObjectKinds();
        RegisterActorKinds();
        handler_ = std::make_unique<DataHandler>();
        InstallDialogControlServices();
    }
    ~NPCDialog() override {
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        SetDialogControlServices(DialogControlServices());
        handler_->ClearData();
    }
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
        return window_ && IsWindow(window_) ? window_ : nullptr;
    }
    HWND Item(int id) const { return GetDlgItem(window_, id); }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    std::string Shown(int id) const { return ui::ShownText(Item(id)); }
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
    void TypeSkill(int skill, const char* text) {
        NMLVDISPINFOA info{};
        info.hdr.hwndFrom = Item(Skills);
        info.hdr.idFrom = Skills;
        info.hdr.code = LVN_ENDLABELEDITA;
        info.item.iItem = RowOfSkill(skill);
        info.item.pszText = const_cast<char*>(text);
        SendMessageA(window_, WM_NOTIFY, Skills, reinterpret_cast<LPARAM>(&info));
    }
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
    for (const Case& c :
         {Case{false, "You need to add a race first!"}, Case{true, "You need to add a class first!"}}) {
        if (c.race) {
            auto* race = new VRK3Race();
            race->SetID("Orvan");
            handler_->GetRecordList(DataHandler::Races)->Append(race);
        }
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
    EXPECT_NE(IsDlgButtonChecked(window_, AutoCalc), static_cast<UINT>(BST_CHECKED));
    struct Case {
        int skill;
        const char* typed;
        int stored;
    };
    for (const Case& c : {Case{0, "300", 0}, Case{1, "45", 45}, Case{2, "-3", 0}})
        TypeSkill(c.skill, c.typed);
    ui::Type(Item(Strength), "40");
    const std::string encumbrance = Shown(Encumbrance);
    EXPECT_EQ(encumbrance.substr(encumbrance.find('/')), "/200"); // 40 x 5.0
    ui::Click(Item(IDOK));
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
    ui::Click(Item(AutoCalc));
    EXPECT_FALSE(Enabled(Strength));
    TypeSkill(3, "99"); // calculated skills are not typed
    ui::Click(Item(AutoCalc));
    EXPECT_TRUE(Enabled(Strength));
    ui::Type(Item(DialogControl::ID), "Guard"); // only the case: no new ID
    ui::Click(Item(IDOK));
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(npc->GetData().level, 7);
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
    for (int skill = 0; skill < SkillCount; ++skill)
        npc->GetData().skills[skill] = static_cast<std::uint8_t>(skill * 3);
    ASSERT_TRUE(handler_->AddNewObject(npc));
    ASSERT_NE(Open(npc), nullptr);
    const auto first = [this] {
        LVITEMA item;
        item.mask = LVIF_PARAM;
        item.iItem = 0;
        SendMessageA(Item(Skills), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return static_cast<int>(item.lParam);
    };
    ClickSkillHeader(1);
    EXPECT_EQ(SkillSortCode, 2);
    ClickSkillHeader(0);
    EXPECT_EQ(SkillSortCode, 1);
    EXPECT_EQ(first(), SkillCount - 1); // largest first
    ClickSkillHeader(0);
    EXPECT_EQ(SkillSortCode, 0);
    EXPECT_EQ(first(), 0);
}

} // namespace

// The list controls of the record dialogs on the windowing layer: combo boxes
// with item data, a multiple-selection list box and list views whose texts the
// record gives on demand, driven through a faction's dialog.
#include "dialogs/DialogControlServices.h"

#include "objects/VRK3Faction.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/DialogControls.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr const char* kScript = R"(
ListControlsTestFaction DIALOG 0, 0, 400, 260
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE
CAPTION "Faction"
BEGIN
    COMBOBOX        1168, 7, 7, 100, 80, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP
    EDITTEXT        1000, 110, 7, 100, 12, ES_AUTOHSCROLL
    LISTBOX         1082, 7, 25, 100, 120, LBS_MULTIPLESEL | WS_VSCROLL | WS_TABSTOP
    CONTROL         "", 1169, "SysListView32", LVS_REPORT | WS_BORDER | WS_TABSTOP, 110, 25, 280, 80
    CONTROL         "", 1591, "SysListView32", LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, 110, 110, 150, 60
    COMBOBOX        1170, 270, 110, 100, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    EDITTEXT        1001, 270, 130, 40, 12
    COMBOBOX        1159, 7, 150, 90, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    COMBOBOX        1160, 100, 150, 90, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    AUTOCHECKBOX    "Hidden from PC", 1006, 7, 170, 80, 10
    DEFPUSHBUTTON   "OK", IDOK, 280, 240, 50, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 340, 240, 50, 14
END
)";

constexpr int kRanks = 1169, kReactions = 1591, kSkills = 1082, kAttribute1 = 1159, kAttribute2 = 1160;

// The dialog procedure is a plain function and the dialog is created with a zero init parameter,
// so the record reaches it through this pointer. It has to be set before CreateDialogParamA,
// because WM_INITDIALOG arrives while that call is still running.
VRK3Faction* shown = nullptr;

// What the faction dialog procedure does around the record: its boxes and
// columns, and the texts of the list views passed on to the faction.
INT_PTR FactionDlgProc(HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        for (const char* id : {"Fighters", "Guild"})
            DialogAddEntry(dialog, 1168, id, 0);
        const char* attributes[] = {"Strength", "Intelligence", "Willpower",   "Agility",
                                    "Speed",    "Endurance",    "Personality", "Luck"};
        // The index goes in as item data, and that number is what the faction stores: attribute1 =
        // 1 shows "Intelligence", and picking "Luck" reads back as 7. Both boxes need the same
        // order.
        for (int index = 0; index < 8; ++index)
            for (int combo : {kAttribute1, kAttribute2})
                DialogAddEntry(dialog, combo, attributes[index], index);
        // The order of the titles fixes the column numbers the faction is asked for later: "Fav
        // Skill" is column 4, where the first test reads 35.
        for (const char* title : {"Rank Name", "Attrib 1", "Attrib 2", "Pri Skill", "Fav Skill", "Fact Rep"})
            DialogListViewAddColumn(dialog, kRanks, title, 60);
        for (const char* title : {"Faction", "Reaction"})
            DialogListViewAddColumn(dialog, kReactions, title, 60);
        // Filling comes last, when the boxes hold the entries to select from and the list views
        // have their columns.
        shown->FillDialog(dialog);
        return TRUE;
    }
    if (msg == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Other notifications carry structures of other kinds, so the cast to NMLVDISPINFOA below
        // holds only after this check.
        if (header->code != LVN_GETDISPINFOA) return FALSE;
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
        // The request takes over the list view's own buffer and its size, not a copy, so a text
        // written through it lands where the list view will read it.
        DialogListItemRequest request;
        request.data = info->item.lParam;
        request.column = info->item.iSubItem;
        request.wantsText = (info->item.mask & LVIF_TEXT) != 0;
        request.text = info->item.pszText;
        request.textSize = info->item.cchTextMax;
        // The second argument tells the faction which list asks: 0 for the ranks, 1 for the other
        // one, which in this dialog is the reactions.
        shown->GetListDispInfo(request, static_cast<int>(header->idFrom) == kRanks ? 0 : 1);
        return TRUE;
    }
    return FALSE;
}

// Asks the list view for a cell as a user would see it. The rows have their texts on demand, so
// the question passes through WM_NOTIFY in FactionDlgProc to the faction and back. The buffer
// starts zeroed, so a cell for which nothing is written reads as an empty string.
std::string CellText(HWND list, int row, int column) {
    char text[64] = {};
    LVITEMA item;
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

class RecordListControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::ui::AddResourceScript(kScript, &error)) << error;
        InstallDialogControlServices();
        thieves_.SetID("Thieves");
        guild_.SetID("Guild");
        guild_.SetName("Mages Guild");
        guild_.SetRankName(0, "Novice");
        guild_.SetRankName(1, "Adept");
        // Rank 1 gets this value and rank 0 does not, so reading 35 in row 1 also shows that rows
        // and ranks are paired correctly.
        guild_.GetData().ranks[1].favouredSkill = 35;
        guild_.GetData().attribute1 = 1;
        guild_.GetData().attribute2 = 6;
        guild_.GetData().skills[0] = 11;
        guild_.GetData().skills[1] = 14;
        guild_.SetFlag8(true);
        guild_.GetReactions().push_back({"", &thieves_, -10});
        // The record is complete by now, since creating the dialog fills the controls from it at
        // once.
        shown = &guild_;
        dialog_ = CreateDialogParamA(nullptr, "ListControlsTestFaction", nullptr, &FactionDlgProc, 0);
        ui::ProcessEvents();
        ASSERT_NE(dialog_, nullptr);
    }
    void TearDown() override {
        // This takes the dialog's handle, so it has to run while the window and its reactions list
        // still exist.
        VRK3Faction::ClearReactionRows(dialog_);
        DestroyWindow(dialog_);
        SetDialogControlServices(DialogControlServices());
        shown = nullptr;
    }
    HWND Item(int id) const { return GetDlgItem(dialog_, id); }

    // The reaction in guild_ points at thieves_. Members are destroyed in reverse order, so
    // thieves_ declared first outlives the faction that refers to it.
    VRK3Faction thieves_, guild_;
    HWND dialog_ = nullptr;
};

TEST_F(RecordListControlsTest, AFactionsRanksReactionsSkillsAndAttributesAreShown) {
    EXPECT_EQ(ui::ShownText(Item(1168)), "Guild");
    EXPECT_EQ(ui::ShownText(Item(1000)), "Mages Guild");
    // Only two ranks were named, yet the list has a row for each of the ten; an unnamed one such
    // as row 2 shows an empty text.
    EXPECT_EQ(SendMessageA(Item(kRanks), LVM_GETITEMCOUNT, 0, 0), 10);
    EXPECT_EQ(CellText(Item(kRanks), 0, 0), "Novice");
    EXPECT_EQ(CellText(Item(kRanks), 1, 4), "35");
    EXPECT_EQ(CellText(Item(kRanks), 2, 0), "");
    EXPECT_EQ(SendMessageA(Item(kRanks), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0)
        << "the first rank is clicked";
    EXPECT_EQ(CellText(Item(kReactions), 0, 0), "Thieves");
    EXPECT_EQ(CellText(Item(kReactions), 0, 1), "-10");
    EXPECT_EQ(ui::ShownText(Item(kAttribute1)), "Intelligence");
    EXPECT_EQ(ui::ShownText(Item(kAttribute2)), "Personality");
    // The dialog procedure adds nothing to this list box, so the 27 entries come from the
    // faction's own FillDialog.
    EXPECT_EQ(SendMessageA(Item(kSkills), LB_GETCOUNT, 0, 0), 27);
    // LB_GETSEL gives a positive number for a selected entry, 0 for an unselected one and a
    // negative number on error, so a plain "not zero" test would let an error pass.
    EXPECT_GT(SendMessageA(Item(kSkills), LB_GETSEL, 11, 0), 0);
    EXPECT_GT(SendMessageA(Item(kSkills), LB_GETSEL, 14, 0), 0);
    EXPECT_EQ(SendMessageA(Item(kSkills), LB_GETSEL, 12, 0), 0);
    EXPECT_TRUE(IsWindowEnabled(Item(1170)));
}

TEST_F(RecordListControlsTest, WhatTheUserPicksIsReadBackIntoTheFaction) {
    // For LB_SETSEL the new state is in wParam and the entry in lParam. After these two messages
    // entries 3 and 14 are selected.
    SendMessageA(Item(kSkills), LB_SETSEL, FALSE, 11);
    SendMessageA(Item(kSkills), LB_SETSEL, TRUE, 3);
    ASSERT_TRUE(ui::PickEntry(Item(kAttribute2), "Luck"));
    ui::Click(Item(1006));
    guild_.ReadDialog(dialog_);
    const FactionData& data = guild_.GetData();
    // Skills are collected in list order, not in the order of the old slots: 3 moves into the
    // first slot, 14 stays in the second, and a slot without a selection holds -1.
    EXPECT_EQ(data.skills[0], 3);
    EXPECT_EQ(data.skills[1], 14);
    EXPECT_EQ(data.skills[2], -1);
    EXPECT_EQ(data.attribute1, 1);
    EXPECT_EQ(data.attribute2, 7);
    // The whole value is compared, not one bit, so any other flag left set would fail here.
    EXPECT_EQ(data.flags, VRK3Faction::HiddenFlag);
    ASSERT_EQ(guild_.GetReactions().size(), 1u);
    EXPECT_EQ(guild_.GetReactions()[0].faction, &thieves_);
}

} // namespace

/*
 * Drives the game settings window with the messages its own controls would send, then checks the
 * list rows, the shared settings table and the calls to the placement hooks. The fixture builds a
 * DataHandler and swaps in recording hooks, and each test opens the window itself before using the
 * helpers. List content is read back by message, so the checks see what the control reports and
 * not a copy held by the test. The window and the table share the list handle, the sort key and
 * the category, which is why many checks look at the table.
 */
#include "dialogs/GameSettingsWindow.h"

#include "dialogs/DialogHooks.h"
#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3GameSetting.h"
#include "platform/AsciiCase.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "tests/records/DataFileBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr int TabsId = 1111;
constexpr int ListId = 1018;

// Keeps what the placement hooks were asked.
std::vector<std::string> placementCalls;

class GameSettingsWindow : public ::testing::Test {
protected:
    GameSettingsWindow() {
        RegisterObjectKinds();
        handler_ = std::make_unique<DataHandler>();
        DialogHooks hooks;
        // Reports a stored placement of 600 by 500 (620 - 20 by 530 - 30), so no test depends on a
        // placement kept on the machine.
        hooks.loadWindowPlacement = [](const char* key, RECT* rect) {
            placementCalls.push_back(std::string("load ") + key);
            *rect = {20, 30, 620, 530};
            return true;
        };
        hooks.saveWindowPlacement = [](HWND, const char* key) {
            placementCalls.push_back(std::string("save ") + key);
        };
        // The hooks are global, so the earlier set is kept for the destructor to put back.
        previousHooks_ = SetDialogHooks(hooks);
        // The vector outlives each fixture, so calls left by an earlier test must go.
        placementCalls.clear();
    }
    // The order matters: the window goes first, while the recording hooks are still installed, and
    // the data is cleared only when no list shows it. IsWindow is needed because a test may have
    // closed the window already and left window_ stale.
    ~GameSettingsWindow() override {
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        SetDialogHooks(previousHooks_);
        handler_->ClearData();
    }
    GameSettingTable& Table() { return *handler_->GetGameSettings(); }
    HWND List() const { return GetDlgItem(window_, ListId); }
    int Rows() const { return static_cast<int>(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0)); }
    // The buffer starts zeroed, so a cell that yields no text comes back as an empty string.
    std::string Cell(int row, int column) const {
        char text[256] = {};
        LVITEMA item;
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(List(), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // Searches by the item's parameter, which holds the setting number, because sorting moves
    // rows. The start index -1 means from the top, and the result is -1 when the setting is not
    // listed.
    int RowOf(std::uint32_t setting) const {
        LVFINDINFOA find;
        find.flags = LVFI_PARAM;
        find.lParam = static_cast<LPARAM>(setting);
        return static_cast<int>(
            SendMessageA(List(), LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    }
    // What the list tells its dialog, as the list would tell it.
    LRESULT Notify(int id, UINT code, NMHDR* header) const {
        // Callers with a larger notification pass the header at its start, so the dialog can get
        // from this address to the whole structure.
        header->hwndFrom = GetDlgItem(window_, id);
        header->idFrom = static_cast<UINT_PTR>(id);
        header->code = code;
        return SendMessageA(window_, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(header));
    }
    // TCM_SETCURSEL does not send TCN_SELCHANGE, so the notification has to follow by hand or the
    // list would keep the old tab's rows.
    void ShowTab(int index) const {
        SendDlgItemMessageA(window_, TabsId, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        NMHDR header;
        Notify(TabsId, TCN_SELCHANGE, &header);
    }

    // Declared before handler_, so the folder exists before the handler is built and outlasts it.
    datafile_test::GameFolder game_;
    std::unique_ptr<DataHandler> handler_;
    DialogHooks previousHooks_;
    HWND window_ = nullptr;
};

TEST_F(GameSettingsWindow, OpensOnTheMenusTabSortedByValueWhereItWasLeft) {
    window_ = OpenGameSettingsWindow(nullptr);
    ASSERT_NE(window_, nullptr);
    ui::ProcessEvents();
    EXPECT_TRUE(ui::IsShown(window_));
    char caption[64] = {};
    GetWindowTextA(window_, caption, sizeof caption);
    EXPECT_STREQ(caption, "Game Settings");
    EXPECT_EQ(placementCalls, (std::vector<std::string>{"load Game Settings Window"}));
    EXPECT_EQ(SendDlgItemMessageA(window_, TabsId, TCM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(Rows(), 903);
    EXPECT_EQ(Table().listView, List());
    EXPECT_EQ(Table().sortKey, 1);
    for (int row = 1; row < Rows(); ++row)
        ASSERT_LE(platform::CompareNoCase(Cell(row - 1, 0), Cell(row, 0)), 0) << row;
    EXPECT_EQ(OpenGameSettingsWindow(nullptr), window_); // one window at a time
}

TEST_F(GameSettingsWindow, ATabShowsItsSettingsAndAHeaderClickSortsTheOtherWay) {
    window_ = OpenGameSettingsWindow(nullptr);
    ShowTab(1);
    EXPECT_EQ(Table().currentCategory, GameSettingStats);
    ASSERT_EQ(Rows(), 62);
    // These texts go to the table only; the header clicks below make the list sort by them.
    Table().Get(GameSettingRow::FirstSkill)->SetText("9 Block");
    Table().Get(GameSettingRow::FirstSkill + 1)->SetText("10 Armorer");
    NMLISTVIEW click;
    // Column 0 belongs to sort key 1 and the sign is the direction, so the first click gives -1
    // and the second gives 1 again.
    click.iSubItem = 0;
    Notify(ListId, LVN_COLUMNCLICK, &click.hdr);
    EXPECT_EQ(Table().sortKey, -1);
    Notify(ListId, LVN_COLUMNCLICK, &click.hdr);
    EXPECT_EQ(Table().sortKey, 1);
    // Values sort as texts: "10" before "9".
    EXPECT_LT(RowOf(GameSettingRow::FirstSkill + 1), RowOf(GameSettingRow::FirstSkill));
    EXPECT_EQ(Cell(RowOf(GameSettingRow::FirstAttribute), 1), "sAttributeStrength");
}

TEST_F(GameSettingsWindow, AnEditedValueIsStoredAndTheSettingMarked) {
    window_ = OpenGameSettingsWindow(nullptr);
    ShowTab(2);
    const int row = RowOf(GameSettingRow::EffectCostMult);
    ASSERT_LT(row, 0); // a gameplay setting is not on the Magic tab
    ShowTab(3);
    const int edited = RowOf(GameSettingRow::EffectCostMult);
    ASSERT_GE(edited, 0);
    NMLVDISPINFOA info;
    info.item.iItem = edited;
    info.item.pszText = const_cast<char*>("0.75");
    EXPECT_EQ(Notify(ListId, LVN_ENDLABELEDITA, &info.hdr), TRUE);
    EXPECT_FLOAT_EQ(Table().Get(GameSettingRow::EffectCostMult)->GetFloat(), 0.75f);
    // The text is stored as a number and shown with four decimals, so "0.75" reads "0.7500". The
    // row is looked up again because a new value can move it.
    EXPECT_EQ(Cell(RowOf(GameSettingRow::EffectCostMult), 0), "0.7500");
    EXPECT_EQ(Cell(RowOf(GameSettingRow::EffectCostMult), 1), "* fEffectCostMult");
    // An edit that ends without a text changes nothing.
    info.item.pszText = nullptr;
    EXPECT_EQ(Notify(ListId, LVN_ENDLABELEDITA, &info.hdr), FALSE);
    EXPECT_FLOAT_EQ(Table().Get(GameSettingRow::EffectCostMult)->GetFloat(), 0.75f);
}

TEST_F(GameSettingsWindow, EscapeClosesItAndKeepsWhereItWas) {
    window_ = OpenGameSettingsWindow(nullptr);
    ui::ProcessEvents();
    NMLVKEYDOWN key;
    key.wVKey = VK_ESCAPE;
    Notify(ListId, LVN_KEYDOWN, &key.hdr);
    // Handles messages still in the queue before the window is checked.
    ui::ProcessEvents();
    EXPECT_FALSE(IsWindow(window_));
    // The table outlives the window, so it must not keep handles to destroyed controls.
    EXPECT_EQ(Table().listView, nullptr);
    EXPECT_EQ(Table().tabControl, nullptr);
    EXPECT_EQ(placementCalls.back(), "save Game Settings Window");
    window_ = OpenGameSettingsWindow(nullptr);
    EXPECT_NE(window_, nullptr);
}

TEST_F(GameSettingsWindow, TheOpenListShowsTheDefaultsAgainWhenTheStoreIsCleared) {
    window_ = OpenGameSettingsWindow(nullptr);
    ShowTab(3);
    Table().Get(GameSettingRow::AlchemyMod)->SetInt(99);
    Table().Get(GameSettingRow::AlchemyMod)->SetModified(true);
    // No refresh comes before this read, so the open list follows a direct change to the table.
    EXPECT_EQ(Cell(RowOf(GameSettingRow::AlchemyMod), 0), "99");
    handler_->ClearData();
    EXPECT_EQ(Rows(), 342);
    EXPECT_EQ(Cell(RowOf(GameSettingRow::AlchemyMod), 0), "10");
    // The missing "* " shows that the modified mark went together with the value.
    EXPECT_EQ(Cell(RowOf(GameSettingRow::AlchemyMod), 1), "iAlchemyMod");
}

} // namespace

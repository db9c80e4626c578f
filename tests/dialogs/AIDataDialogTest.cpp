/*
 * Drives the AI data dialog through window messages, as a user would, and checks what ends up in
 * the actor. A test loads a small plug-in, opens the dialog on one actor, changes controls and
 * presses OK or Cancel. Travel destinations need the most care: their markers are references in
 * the game's cells, so the dialog hides the actor's own while it is open and works with markers of
 * its own. However the dialog closes, the actor must have live markers again and no working marker
 * may be left behind.
 */
#include "dialogs/AIDataDialog.h"

#include "dialogs/AIDataDialogState.h"
#include "dialogs/AIPackageDialogs.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinKeys.h"
#include "tests/dialogs/AIDialogTestSupport.h"

#include <cstdio>

namespace {

using namespace ai_dialog_test;

// These numbers must equal the control IDs in the dialog's template.
constexpr int PackageList = 1572, AddPackage = 1571, Details = 1570, Hello = 1577, Fight = 1574;
// The four cell choices have consecutive IDs from 1551 to 1554, so a row is addressed by adding 0
// to 3.
constexpr int FirstCellChoice = 1551, WeaponsBox = 1527, TrainingBox = 1542;

class AIDataDialog : public AIDialogTest {
protected:
    // The dialog goes first, because closing it still touches the actor's markers, which belong to
    // the loaded data. IsWindow is false for a null handle, so a test that opened nothing passes
    // through.
    void TearDown() override {
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        AIDialogTest::TearDown();
    }
    // Keeps the actor and window for the other helpers, so one dialog has to be closed before the
    // next is opened. Pending events are handled before the test looks at the controls.
    HWND Open(const char* id, HWND owner = nullptr) {
        actor_ = dynamic_cast<VRK3Actor*>(handler_.FindObject(id));
        EXPECT_NE(actor_, nullptr) << id;
        dialog_ = OpenAIDataDialog(owner, actor_);
        ui::ProcessEvents();
        return dialog_;
    }
    HWND Item(int id) const { return GetDlgItem(dialog_, id); }
    // SendMessage returns after the dialog has handled the command, so the result can be checked
    // on the next line.
    void Press(int id) { SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::string Text(int id) {
        char text[1024] = {};
        GetDlgItemTextA(dialog_, id, text, sizeof text);
        return text;
    }
    // The "Add Package" entry of the type chosen, as the list reports it.
    void Add(int type) {
        // Windows sends no CBN_SELCHANGE for a selection made by CB_SETCURSEL, so the notification
        // has to follow by hand. The package type serves as the index in the list.
        SendMessageA(Item(AddPackage), CB_SETCURSEL, static_cast<WPARAM>(type), 0);
        SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(AddPackage, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(Item(AddPackage)));
    }
    std::string Row(int row) { return ui::ShownText(Item(FirstCellChoice + row)); }
    static std::string ExteriorText(VRK3Cell* cell) {
        char text[128];
        std::snprintf(text, sizeof text, "%s (%d, %d)", cell->GetID(), cell->GetGridX(), cell->GetGridY());
        return text;
    }
    int RowCount() { return static_cast<int>(SendMessageA(Item(PackageList), LVM_GETITEMCOUNT, 0, 0)); }
    LinkList* Destinations() { return actor_->GetAIData()->destinations; }
    // Takes an index that starts at 0 and returns null for a missing list, node or marker.
    static VRK3Reference* MarkerOf(LinkList* list, std::uint32_t index) {
        LinkListNode* node = list ? list->NodeAt(index) : nullptr;
        auto* destination = node ? node->As<TravelDestination>() : nullptr;
        return destination ? static_cast<VRK3Reference*>(destination->marker) : nullptr;
    }

    // Six destinations at 10 to 15, two more than the dialog has rows, and all within the same
    // exterior cell.
    static std::string SixTravels() {
        std::string travels;
        for (int i = 0; i < 6; ++i)
            travels += Travel(10.0f + static_cast<float>(i));
        return travels;
    }

    HWND dialog_ = nullptr;
    VRK3Actor* actor_ = nullptr;
};

// The two destinations of Beetle that have no row must survive OK. Drifter's 40000 lies well
// outside cell (0, 0), which is 8192 wide, so no cell is found for it.
TEST_F(AIDataDialog, TravelRowsShowTheFirstFourDestinationsAndSaveKeepsAll) {
    ASSERT_TRUE(LoadWith(Actor("NPC_", "Guide", Travel(10, "Hall") + Travel(20)) +
                         Actor("CREA", "Beetle", SixTravels()) + Actor("CREA", "Drifter", Travel(40000))));
    struct Case {
        const char* actor;
        std::uint32_t destinations;
        std::vector<std::string> rows;
    };
    const std::string outside = ExteriorText(Exterior(0, 0));
    const std::vector<Case> cases = {
        {"Guide", 2, {"Hall - Interior", outside, " NONE ", " NONE "}},
        {"Beetle", 6, {outside, outside, outside, outside}},
        // A destination without a cell shows as " NONE " and is kept all the same.
        {"Drifter", 1, {" NONE ", " NONE ", " NONE ", " NONE "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actor);
        ASSERT_NE(Open(c.actor), nullptr);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(Row(row), c.rows[static_cast<std::size_t>(row)]) << row;
        // While the dialog is open the actor's own markers are hidden.
        EXPECT_TRUE(MarkerOf(Destinations(), 0)->IsDeleted());
        Press(IDOK);
        EXPECT_FALSE(IsWindow(dialog_));
        ASSERT_NE(Destinations(), nullptr);
        EXPECT_EQ(Destinations()->Count(), c.destinations);
        // OK brings the hidden marker back; if it stayed deleted, the destination would be lost.
        EXPECT_FALSE(MarkerOf(Destinations(), 0)->IsDeleted());
    }
    // After the loop the current actor is Drifter, whose destination still has no cell.
    EXPECT_EQ(Destinations()->Head()->As<TravelDestination>()->cell, nullptr);
}

// Cancel has two things to undo: the markers the dialog made disappear, and the actor's own return
// with their old cells, although row 1 was set to " NONE ".
TEST_F(AIDataDialog, NoneRemovesTheMarkerAndCancelBringsTheActorsBack) {
    ASSERT_TRUE(LoadWith(Actor("NPC_", "Guide", Travel(10, "Hall") + Travel(20))));
    ASSERT_NE(Open("Guide"), nullptr);
    VRK3Reference* own = MarkerOf(Destinations(), 0);
    // Counts the live references in the hall apart from the actor's own marker. That one comes
    // back on Cancel and would otherwise be counted as left behind.
    auto inHall = [&] {
        std::size_t markers = 0;
        for (VRK3Reference* reference : References(Cell("Hall")))
            if (reference != own && !reference->IsDeleted()) ++markers;
        return markers;
    };
    EXPECT_EQ(inHall(), 1u); // the dialog's working marker
    ASSERT_TRUE(ui::PickEntry(Item(FirstCellChoice), " NONE "));
    EXPECT_EQ(inHall(), 0u);
    // Row 3 gets the hall: a new marker at the hall's first reference.
    ASSERT_TRUE(ui::PickEntry(Item(FirstCellChoice + 2), "Hall - Interior"));
    EXPECT_EQ(inHall(), 1u);
    Press(IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog_));
    EXPECT_EQ(inHall(), 0u);
    ASSERT_EQ(Destinations()->Count(), 2u);
    EXPECT_FALSE(own->IsDeleted());
    EXPECT_EQ(Destinations()->Head()->As<TravelDestination>()->cell, Cell("Hall"));
}

// With no reference to take a position from, the marker goes to the cell's corner: -3 x 8192 =
// -24576 and 5 x 8192 = 40960.
TEST_F(AIDataDialog, AnExteriorWithoutReferencesTakesTheMarkerAtItsCorner) {
    ASSERT_TRUE(LoadWith(Actor("NPC_", "Guide", "")));
    ASSERT_NE(Open("Guide"), nullptr);
    ASSERT_TRUE(ui::PickEntry(Item(FirstCellChoice), ExteriorText(Exterior(-3, 5))));
    Press(IDOK);
    ASSERT_NE(Destinations(), nullptr);
    ASSERT_EQ(Destinations()->Count(), 1u);
    auto* destination = Destinations()->Head()->As<TravelDestination>();
    EXPECT_EQ(destination->cell, Exterior(-3, 5));
    // No land there: height 0.
    EXPECT_EQ(MarkerOf(Destinations(), 0)->GetStoredPosition(), Point3(-3 * 8192.0f, 5 * 8192.0f, 0.0f));
}

TEST_F(AIDataDialog, SaveClampsTheValuesAndWritesThePackagesInOrder) {
    ASSERT_TRUE(LoadWith(Actor("NPC_", "Walker", Wander())));
    ASSERT_NE(Open("Walker"), nullptr);
    EXPECT_EQ(RowCount(), 1);
    const std::string details = Text(Details);
    // rfind with position 0 is a test of the beginning; the text after the time of day is left
    // open.
    EXPECT_EQ(details.rfind("Distance:  512\r\n\r\nDuration:  5\r\n\r\nTime of Day:  0", 0), 0u) << details;

    // Adding a package and cancelling its dialog leaves the list as it was.
    Drive([](HWND package) { SendMessageA(package, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    Add(AIPack::Activate);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(ui::ShownText(Item(AddPackage)), "-Select To Add-");
    // A travel package saved in its dialog joins the list; its point lies in
    // a cell without a path grid, which the user is told.
    test::ModalAnswers answers;
    // Queues the answer to the warning first, since the message appears while Add is still
    // running.
    answers.Answer(IDOK);
    Drive([](HWND package) {
        SetDlgItemTextA(package, 1000, "5");
        SendMessageA(package, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Add(AIPack::Travel);
    EXPECT_EQ(RowCount(), 2);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "Grid Warning");

    // Both entries are above their limits: 70000 is held at 65535, the largest 16-bit value, and
    // 150 at 100.
    ui::Type(Item(Hello), "70000");
    ui::Type(Item(Fight), "150");
    Press(IDOK);
    AIData* data = actor_->GetAIData();
    EXPECT_EQ(data->hello, 65535);
    EXPECT_EQ(data->fight, 100);
    LinkList* packages = actor_->GetAIPackList();
    ASSERT_EQ(packages->Count(), 2u);
    // The package loaded with the actor stays in front and the new one is added behind it.
    EXPECT_EQ(packages->Head()->As<AIPack>()->type, AIPack::Wander);
    EXPECT_EQ(packages->Tail()->As<AIPack>()->type, AIPack::Travel);
    EXPECT_EQ(packages->Tail()->As<TravelPack>()->x, 5.0f);
}

// The details keep showing the deleted package, as no other row takes over the selection. On OK
// the actor has a list with nothing in it, not a null pointer.
TEST_F(AIDataDialog, DeletingTheOnlyPackageLeavesAnEmptyList) {
    ASSERT_TRUE(LoadWith(Actor("NPC_", "Walker", Wander())));
    ASSERT_NE(Open("Walker"), nullptr);
    const std::string details = Text(Details);
    EXPECT_NE(details, "NONE");
    ui::Focus(Item(PackageList));
    ui::PressKey(Item(PackageList), VK_DELETE);
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(Text(Details), details);
    Press(IDOK);
    EXPECT_EQ(actor_->GetAIPackList()->Count(), 0u);
}

TEST_F(AIDataDialog, ServicesFollowTheKindOfActor) {
    // An auto-calculated NPC offers its class's services, and without a class
    // its own; a creature cannot train.
    ASSERT_TRUE(LoadWith(Actor("NPC_", "Smith", "") + Actor("CREA", "Beetle", "")));
    auto* smith = handler_.FindObject("Smith");
    smith->SetAutoCalc(true);
    // The top bit is set along with Weapons to check that OK returns the whole value unchanged
    // when the boxes are locked.
    smith->GetAIData()->services = AIService::Weapons | 0x80000000u;
    ASSERT_NE(Open("Smith"), nullptr);
    // The box is locked because the NPC is auto-calculated, yet it shows the NPC's own services
    // because Smith has no class.
    EXPECT_FALSE(IsWindowEnabled(Item(WeaponsBox)));
    EXPECT_EQ(IsDlgButtonChecked(dialog_, WeaponsBox), BST_CHECKED);
    Press(IDOK);
    EXPECT_EQ(smith->GetAIData()->services, AIService::Weapons | 0x80000000u);

    ASSERT_NE(Open("Beetle"), nullptr);
    EXPECT_FALSE(IsWindowEnabled(Item(TrainingBox)));
    EXPECT_TRUE(IsWindowEnabled(Item(WeaponsBox)));
    // Beetle starts without services, so one click must leave exactly this bit.
    ui::Click(Item(WeaponsBox));
    Press(IDOK);
    EXPECT_EQ(actor_->GetAIData()->services, AIService::Weapons);
}

// FALSE leaves every message to the default handling of Windows.
INT_PTR PlainDlgProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// Windows destroys owned windows together with their owner, so the dialog ends here without OK or
// Cancel. The actor's marker must come back on this path, too.
TEST_F(AIDataDialog, ClosesWithTheEditDialogThatOpenedIt) {
    ASSERT_TRUE(LoadWith(Actor("NPC_", "Guide", Travel(10, "Hall"))));
    // Any template would do, as the window serves purely as the owner.
    HWND owner =
        CreateDialogParamA(nullptr, MAKEINTRESOURCEA(AIPackageTemplate::Activate), nullptr, &PlainDlgProc, 0);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(Open("Guide", owner), nullptr);
    EXPECT_TRUE(MarkerOf(Destinations(), 0)->IsDeleted());
    DestroyWindow(owner);
    ui::ProcessEvents();
    EXPECT_FALSE(IsWindow(dialog_));
    EXPECT_FALSE(MarkerOf(Destinations(), 0)->IsDeleted());
    // Without an actor nothing opens.
    EXPECT_EQ(OpenAIDataDialog(nullptr, nullptr), nullptr);
}

} // namespace

namespace {

// Takes one package and one destination through the dialog, a plug-in on disk and a fresh load, so
// that a value held just in memory would be noticed.
TEST_F(AIDataDialog, WhatSaveWritesSurvivesSavingAndReloadingThePlugin) {
    ASSERT_TRUE(LoadWith(Actor("NPC_", "Guide", "")));
    ASSERT_NE(Open("Guide"), nullptr);
    Drive([](HWND package) { SendMessageA(package, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    Add(AIPack::Wander);
    ASSERT_EQ(RowCount(), 1);
    ASSERT_TRUE(ui::PickEntry(Item(FirstCellChoice + 1), "Hall - Interior"));
    // The marker is a reference in the hall: moving it there moves the arrival point.
    auto* marker = MarkerOf(AIDataStateOf(dialog_)->destinations, 1);
    ASSERT_NE(marker, nullptr);
    Press(IDOK);
    ASSERT_NE(Destinations(), nullptr);
    ASSERT_EQ(Destinations()->Count(), 1u);
    // The new position differs from the one the dialog chose, so the check at the end can't pass
    // by a marker placed afresh on loading.
    MarkerOf(Destinations(), 0)->SetPlacement(Point3(64, 32, 8), Point3(0, 0, 1.5f));
    actor_->SetModified(true);

    ASSERT_FALSE(Save("AI.qvp").empty());
    ASSERT_TRUE(Load({}, "AI.qvp"));
    // Looks the actor up again, because the pointer kept from before belongs to the earlier load.
    auto* guide = handler_.FindObject("Guide");
    ASSERT_NE(guide, nullptr);
    LinkList* packages = guide->GetAIPackList();
    ASSERT_EQ(packages->Count(), 1u);
    const auto* wander = packages->Head()->As<WanderPack>();
    EXPECT_EQ(wander->type, AIPack::Wander);
    // 512 and 5 are the values the package dialog offers by itself; it was closed with OK without
    // any entry.
    EXPECT_EQ(wander->distance, 512);
    EXPECT_EQ(wander->duration, 5);
    LinkList* destinations = guide->GetAIData()->destinations;
    ASSERT_NE(destinations, nullptr);
    ASSERT_EQ(destinations->Count(), 1u);
    const auto* destination = destinations->Head()->As<TravelDestination>();
    EXPECT_EQ(destination->cell, Cell("Hall"));
    EXPECT_EQ(static_cast<VRK3Reference*>(destination->marker)->GetStoredPosition(), Point3(64, 32, 8));
}

} // namespace

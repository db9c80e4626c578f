/*
 * Plays the user in the modal dialogs of the AI packages and checks what each one stores. A test
 * makes a package, passes it to Run with a callback that types, clicks or drops, and reads the
 * package once the dialog has closed. SetUp loads a plug-in with two NPCs and a creature, so that
 * typed and dropped targets are real records. Drops travel through the shared Dropped() list, and
 * expected message boxes through ModalAnswers; both must be filled before Run, which does not
 * return until the dialog ends.
 */
#include "dialogs/AIPackageDialogs.h"
#include "dialogs/AIDialogSupport.h"
#include "records/EditorMessages.h"
#include "tests/dialogs/AIDialogTestSupport.h"

#include <cstring>
#include <memory>

namespace {

using namespace ai_dialog_test;

// The escort, follow and travel dialogs share the coordinate IDs, and activate and escort share
// TargetEdit, so one constant serves several templates.
constexpr int XEdit = 1000, YEdit = 1001, ZEdit = 1002, TargetEdit = 1003;
constexpr int DurationEdit = 1524, TimeOfDayEdit = 1035, EscortTo = 1006, SpecificPoint = 1007,
              CellChoice = 1066;

class AIPackageDialogs : public AIDialogTest {
protected:
    // The base SetUp goes first because it installs the drop hook and empties the drop list. A
    // fatal failure here keeps the test body from running with null actors.
    void SetUp() override {
        AIDialogTest::SetUp();
        ASSERT_TRUE(
            LoadWith(Actor("NPC_", "Guard", "") + Actor("NPC_", "Scout", "") + Actor("CREA", "Rat", "")));
        guard_ = handler_.FindObject("Guard");
        rat_ = handler_.FindObject("Rat");
        ASSERT_NE(guard_, nullptr);
        ASSERT_NE(rat_, nullptr);
    }
    // Runs the package's dialog; `drive` does what the user does, then the
    // button `end` is pressed.
    INT_PTR Run(AIPack* pack, bool isNew, std::function<void(HWND)> drive, int end = IDOK) {
        // The driver is stored and called later, so it holds copies of `drive` and `end`. The end
        // button is sent even when `drive` returns early, which lets a callback stop halfway
        // without leaving the modal dialog open.
        Drive([drive, end](HWND dialog) {
            drive(dialog);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(end, BN_CLICKED), 0);
        });
        // The tests rely on 1 after an accepted OK and 0 after Cancel.
        return RunAIPackageDialog(nullptr, pack, isNew);
    }
    static void Check(HWND dialog, int id) { ui::Click(GetDlgItem(dialog, id)); }
    VRK3Cell* CellAt(int x, int y) { return Exterior(x, y); }

    VRK3Object* guard_ = nullptr;
    VRK3Object* rat_ = nullptr;
};

TEST_F(AIPackageDialogs, WanderFieldsClampTheirHours) {
    // Typed values against what is stored: 30 hours is 24, 30 o'clock is 23.
    struct Case {
        const char* duration;
        const char* timeOfDay;
        int storedDuration, storedTime;
    };
    // The cases lie above, within and exactly on the limits. A duration may be 24, while the time
    // of day stops at 23.
    for (const Case& c : {Case{"30", "30", 24, 23}, Case{"7", "12", 7, 12}, Case{"24", "23", 24, 23}}) {
        SCOPED_TRACE(c.duration);
        WanderPack pack;
        ASSERT_EQ(Run(&pack, true,
                      [&](HWND dialog) {
                          // A new package shows 60 and 512 before anything is typed. The checks
                          // below find them again as the first idle chance and the distance, so OK
                          // must carry untouched fields through.
                          EXPECT_EQ(ui::ShownText(GetDlgItem(dialog, 1004)), "60");
                          EXPECT_EQ(ui::ShownText(GetDlgItem(dialog, 1525)), "512");
                          SetDlgItemTextA(dialog, DurationEdit, c.duration);
                          SetDlgItemTextA(dialog, TimeOfDayEdit, c.timeOfDay);
                      }),
                  1);
        EXPECT_EQ(pack.duration, c.storedDuration);
        EXPECT_EQ(pack.timeOfDay, c.storedTime);
        EXPECT_EQ(pack.distance, 512);
        const std::uint8_t idles[8] = {60, 20, 10, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(pack.idles, idles, 8), 0);
    }
}

TEST_F(AIPackageDialogs, EscortAndFollowStoreTheirCellAndPoint) {
    struct Case {
        const char* name;
        bool follow;
        int gridX, gridY; // 99: no cell
        bool specificPoint;
        float x, y, z; // expected
    };
    const float unset = AIUnsetCoordinate;
    // A cell is 8192 units wide and its centre is grid * 8192 + 4096: -3 gives -20480, 5 gives
    // 45056, 2 gives 20480 and -1 gives -4096. Without a specific point the centre is still stored
    // in x and y, but z stays unset; with one, z becomes 0.
    const std::vector<Case> cases = {
        {"no Escort To", false, 99, 0, false, unset, unset, unset},
        {"exterior (-3, 5) without a point", true, -3, 5, false, -20480.0f, 45056.0f, unset},
        {"exterior (2, -1) at its centre", false, 2, -1, true, 20480.0f, -4096.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A FollowPack is handled as an EscortPack, so both kinds go through the same checks and
        // only `type` tells them apart.
        std::unique_ptr<EscortPack> pack(c.follow ? new FollowPack() : new EscortPack());
        std::string shownX, shownY;
        ASSERT_EQ(Run(pack.get(), true,
                      [&](HWND dialog) {
                          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, CellChoice)));
                          // The box shows 0.0, yet the case without Escort To ends with unset
                          // coordinates: OK does not take over the shown zeros.
                          EXPECT_EQ(ui::ShownText(GetDlgItem(dialog, XEdit)), "0.0");
                          // Typed in lower case on purpose: the record is "Guard", so the lookup
                          // must ignore case.
                          SetDlgItemTextA(dialog, TargetEdit, "guard");
                          // The cell list is disabled until Escort To is checked, so this case has
                          // nothing more to do; Run still presses OK.
                          if (c.gridX == 99) return;
                          Check(dialog, EscortTo);
                          ASSERT_TRUE(ui::PickEntry(GetDlgItem(dialog, CellChoice),
                                                    AIPackCellText(CellAt(c.gridX, c.gridY))));
                          if (!c.specificPoint) return;
                          Check(dialog, SpecificPoint);
                          // The texts must be read here, as the controls are gone after Run.
                          // Checking the point fills the boxes at once with the cell's centre.
                          shownX = ui::ShownText(GetDlgItem(dialog, XEdit));
                          shownY = ui::ShownText(GetDlgItem(dialog, YEdit));
                      }),
                  1);
        EXPECT_EQ(pack->type, c.follow ? AIPack::Follow : AIPack::Escort);
        EXPECT_EQ(pack->target.object, guard_);
        EXPECT_EQ(pack->cell, c.gridX == 99 ? nullptr : CellAt(c.gridX, c.gridY));
        EXPECT_EQ(pack->x, c.x);
        EXPECT_EQ(pack->y, c.y);
        EXPECT_EQ(pack->z, c.z);
        if (c.specificPoint) {
            EXPECT_EQ(shownX, "20480.00");
            EXPECT_EQ(shownY, "-4096.00");
        }
    }
}

TEST_F(AIPackageDialogs, AnUnknownTargetKeepsTheOldOne) {
    ActivatePack activate;
    activate.target.object = guard_;
    EscortPack escort;
    escort.target.object = guard_;
    // Each package type has its own target field, so the rule is checked for both.
    for (AIPack* pack : std::vector<AIPack*>{&activate, &escort}) {
        test::ModalAnswers answers;
        answers.Answer(IDOK);
        EXPECT_EQ(Run(
                      pack, false,
                      [](HWND dialog) {
                          SetDlgItemTextA(dialog, TargetEdit, "NoSuchThing");
                          // This OK is refused and the queued answer closes the box. The IDCANCEL
                          // that Run sends afterwards is what ends the dialog, hence the result 0.
                          SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                          // The box asked for a correction; the dialog is still up.
                          EXPECT_TRUE(IsWindow(dialog));
                      },
                      IDCANCEL),
                  0);
        // Exactly one box: the closing Cancel must not check the target again.
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text, "No target object with given ID.");
        EXPECT_EQ(answers.asked()[0].caption, "AI Target Error");
    }
    EXPECT_EQ(activate.target.object, guard_);
    EXPECT_EQ(escort.target.object, guard_);
}

TEST_F(AIPackageDialogs, DropsOnTargetTakeTheFirstDraggedObject) {
    VRK3Object* scout = handler_.FindObject("Scout");
    struct Case {
        const char* name;
        bool escort;
        std::vector<VRK3Object*> dropped;
        // Null means that the drop changes nothing and the target stays Scout.
        VRK3Object* expected;
        bool refused;
    };
    // This object is not an actor: an escort must refuse it, while an activate package accepts it.
    VRK3Object* marker = handler_.FindObject("TravelMarker");
    ASSERT_NE(marker, nullptr);
    const std::vector<Case> cases = {
        {"empty drop on escort", true, {}, nullptr, false},
        {"empty drop on activate", false, {}, nullptr, false},
        {"creature on escort", true, {rat_, scout}, rat_, false},
        {"object on escort", true, {marker}, nullptr, true},
        {"object on activate", false, {marker}, marker, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AIPack> pack(c.escort ? static_cast<AIPack*>(new EscortPack()) : new ActivatePack());
        // Refers to the field inside the package, so the checks after Run see what the dialog
        // wrote.
        AITarget& target = c.escort ? static_cast<EscortPack*>(pack.get())->target
                                    : static_cast<ActivatePack*>(pack.get())->target;
        target.object = scout;
        Dropped() = c.dropped;
        test::ModalAnswers answers;
        if (c.refused) answers.Answer(IDOK);
        std::string shown;
        Run(
            pack.get(), false,
            [&](HWND dialog) {
                // The message carries no objects. The dialog fetches them through the
                // selectedObjects hook, which returns Dropped() as it stands at that moment.
                SendMessageA(dialog, EditorMessage::DropObjects, 0, 0);
                shown = ui::ShownText(GetDlgItem(dialog, TargetEdit));
            },
            IDCANCEL);
        // The dialog was cancelled, yet a valid drop is expected in the package: it is stored on
        // arrival, not on OK. With {rat_, scout} the first entry wins.
        EXPECT_EQ(target.object, c.expected ? c.expected : scout);
        EXPECT_EQ(shown, c.expected ? c.expected->GetID() : "Scout");
        if (c.refused) {
            ASSERT_EQ(answers.asked().size(), 1u);
            EXPECT_EQ(answers.asked()[0].text, "AI Escort and Follow targets can only be NPCs or Creatures.");
        }
    }
}

TEST_F(AIPackageDialogs, TravelTakesAViewedOrDraggedPointAtOnce) {
    TravelPack pack;
    pack.x = 1;
    EXPECT_EQ(Run(
                  &pack, false,
                  [](HWND dialog) {
                      EXPECT_EQ(ui::ShownText(GetDlgItem(dialog, XEdit)), "1.00");
                      SetDlgItemTextA(dialog, XEdit, "100.5");
                      SetDlgItemTextA(dialog, YEdit, "-20");
                      SetDlgItemTextA(dialog, ZEdit, "7");
                      // Command 3 is the "View Location" button.
                      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 0);
                  },
                  IDCANCEL),
              0);
    // "View Location" stored the point; "Cancel" does not undo it.
    EXPECT_EQ(pack.x, 100.5f);
    EXPECT_EQ(pack.y, -20.0f);
    EXPECT_EQ(pack.z, 7.0f);

    // The render window's pick: the point at once, shown with two decimals;
    // its request is answered with the package's point.
    float asked[3] = {};
    std::string shown;
    EXPECT_EQ(Run(
                  &pack, false,
                  [&](HWND dialog) {
                      float picked[3] = {8.25f, 9.5f, -1.0f};
                      // The picked point comes in through wParam, while the request below gets its
                      // answer written through lParam. SendMessageA returns only after handling,
                      // so local arrays are enough.
                      SendMessageA(dialog, EditorMessage::RenderControl, reinterpret_cast<WPARAM>(picked), 0);
                      SendMessageA(dialog, EditorMessage::PositionRequest, 0,
                                   reinterpret_cast<LPARAM>(asked));
                      shown = ui::ShownText(GetDlgItem(dialog, YEdit));
                  },
                  IDCANCEL),
              0);
    EXPECT_EQ(shown, "9.50");
    EXPECT_EQ(asked[0], 8.25f);
    EXPECT_EQ(asked[2], -1.0f);
    EXPECT_EQ(pack.y, 9.5f);
}

} // namespace

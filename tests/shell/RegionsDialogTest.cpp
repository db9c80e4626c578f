// The Regions dialog over a store of the test's own: the region list and its
// marks, New and Change ID with their refusals, Delete, the weather chances
// with the group's caption, the sleep creature, the sound list's drops, keys
// and typed chances, the map colour, and the painter it opens.
#include "shell/RegionsDialog.h"

#include "dialogs/DialogHooks.h"
#include "dialogs/SoundsDialog.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3Sound.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WinKeys.h"
#include "records/LinkList.h"
#include "shell/MainCommands.h"
#include "shell/RegionPainter.h"
#include "tests/shell/ObjectWindowFixture.h"
#include "tests/support/ModalAnswers.h"
#include "world/RegionMap.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Region.h"
#include "world/WorldKinds.h"

namespace object_window_test {
namespace {

namespace C = RegionsControl;

// Builds the answer for an ID prompt closed with OK, text included. A test queues it before
// pressing the button, because the prompt is answered while the press is still being handled.
platform::ModalAnswer Entered(const std::string& text) {
    platform::ModalAnswer answer;
    answer.result = IDOK;
    answer.text = text;
    return answer;
}

// Holds one dialog for the whole test. The helpers act on it by sending the messages its controls
// would send, so no real mouse or keyboard input is needed, and they read results back from the
// controls.
class RegionsDialogTest : public ObjectWindowTest {
protected:
    // The hooks are read before InstallRegionsDialog runs, so that TearDown can put back whatever
    // stood there beforehand.
    void SetUp() override {
        ObjectWindowTest::SetUp();
        RegisterWorldKinds();
        previousHooks_ = GetDialogHooks();
        InstallRegionsDialog();
    }
    // Closes the dialog while the base fixture is still up, then undoes the hooks and the menu
    // command. Some tests close the dialog themselves and leave an old handle in dialog_, hence
    // the IsWindow check.
    void TearDown() override {
        if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
        SetDialogHooks(previousHooks_);
        RegisterMainCommand(kCmdRegions, nullptr);
        ObjectWindowTest::TearDown();
    }
    // Puts a region straight into the store, without the dialog. The mark is cleared after the
    // setters have run, so a mark seen later comes from the test's own steps. The ID doubles as
    // the name until a test sets another.
    VRK3Region* AddRegion(const char* id, std::uint32_t color = 0) {
        auto* region = new VRK3Region();
        region->SetID(id);
        region->SetName(id);
        region->SetMapColor(color);
        region->SetModified(false);
        handler_->GetRecordList(DataHandler::Regions)->Append(region);
        return region;
    }
    VRK3Sound* AddSound(const char* id) {
        auto* sound = new VRK3Sound();
        sound->SetSoundID(id);
        handler_->GetRecordList(DataHandler::Sounds)->Append(sound);
        return sound;
    }
    // Stores the handle in dialog_, on which the other helpers and TearDown depend. A test that
    // opens the dialog another way must set dialog_ itself.
    HWND OpenDialog() {
        dialog_ = OpenRegionsDialog(MainWindow);
        return dialog_;
    }
    VRK3Region* Current() const { return GetRegionsDialogRegion(dialog_); }
    // Gives an empty string when the control has no text. The buffer keeps at most 127 characters,
    // so longer text would be cut.
    std::string TextOf(int id) const {
        char text[128] = {};
        GetDlgItemTextA(dialog_, id, text, sizeof text);
        return text;
    }
    // Returns the entries in list order, including marks such as " *". CB_GETLBTEXT takes no
    // buffer size, so test entries must stay shorter than 128 characters.
    std::vector<std::string> ComboTexts(int id) const {
        std::vector<std::string> out;
        const auto count = SendDlgItemMessageA(dialog_, id, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[128] = {};
            SendDlgItemMessageA(dialog_, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    }
    // Without a selection CB_GETCURSEL gives -1, the text is not fetched and the result is empty.
    std::string SelectedText(int list) const {
        const auto index = SendDlgItemMessageA(dialog_, list, CB_GETCURSEL, 0, 0);
        char text[128] = {};
        if (index >= 0)
            SendDlgItemMessageA(dialog_, list, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                reinterpret_cast<LPARAM>(text));
        return text;
    }
    std::string SelectedEntry() const { return SelectedText(C::RegionList); }
    // Sends the click to the dialog directly. This does not go through the button, so it would
    // arrive even if the button were disabled; tests of the enabled state ask IsWindowEnabled
    // instead.
    void Press(int id) { SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
    // hand. Without it the dialog would not learn of the choice.
    void Choose(int list, int index) {
        SendDlgItemMessageA(dialog_, list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog_, list)));
    }
    HWND Sounds() const { return GetDlgItem(dialog_, C::Sounds); }
    // The sound list's rows as "chance/priority/ID".
    std::vector<std::string> SoundRows() const {
        std::vector<std::string> rows;
        const auto count = SendMessageA(Sounds(), LVM_GETITEMCOUNT, 0, 0);
        for (LRESULT row = 0; row < count; ++row) {
            std::string line;
            for (int column = 0; column < 3; ++column) {
                char text[64] = {};
                LVITEMA query;
                query.iSubItem = column;
                query.pszText = text;
                query.cchTextMax = sizeof text;
                SendMessageA(Sounds(), LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                             reinterpret_cast<LPARAM>(&query));
                // A slash goes before the second and third columns, which gives rows such as
                // "10/1/wind".
                line += (column ? "/" : "") + std::string(text);
            }
            rows.push_back(line);
        }
        return rows;
    }
    // Sets or clears selection and focus together. The mask names both bits, so passing false
    // takes both away from the row and leaves its other state alone.
    void SelectSound(int row, bool selected) {
        LVITEMA state;
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        SendMessageA(Sounds(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    }
    // Delivers the key as the list's notification to the dialog. The notification carries no row,
    // so the row to act on must first be chosen with SelectSound.
    void SoundKey(WORD key) {
        NMLVKEYDOWN down;
        down.hdr.hwndFrom = Sounds();
        down.hdr.idFrom = C::Sounds;
        down.hdr.code = LVN_KEYDOWN;
        down.wVKey = key;
        SendMessageA(dialog_, WM_NOTIFY, C::Sounds, reinterpret_cast<LPARAM>(&down));
    }
    // Plays the end of a label edit without opening an edit box. The text is copied because
    // pszText needs writable memory, and the copy lives until SendMessageA has returned.
    void TypeSoundChance(int row, const char* text) {
        std::string buffer = text;
        NMLVDISPINFOA done;
        done.hdr.hwndFrom = Sounds();
        done.hdr.idFrom = C::Sounds;
        done.hdr.code = LVN_ENDLABELEDITA;
        done.item.iItem = row;
        done.item.pszText = buffer.data();
        SendMessageA(dialog_, WM_NOTIFY, C::Sounds, reinterpret_cast<LPARAM>(&done));
    }
    // The message carries just a point; the records travel through the selectRecords hook. The
    // selection must therefore be made before the message is sent.
    void Drop(const std::vector<VRK3Form*>& records) {
        GetDialogHooks().selectRecords(records);
        POINT at{0, 0};
        SendMessageA(dialog_, EditorMessage::DropObjects, 0, reinterpret_cast<LPARAM>(&at));
    }
    // Sends the step a spinner announces before it moves. The sign runs against the value: in the
    // colour test a delta of -1 takes green from 32 to 33, and a positive delta lowers it.
    void Spin(int spinner, int delta) {
        NMUPDOWN step;
        step.hdr.hwndFrom = GetDlgItem(dialog_, spinner);
        step.hdr.idFrom = static_cast<UINT_PTR>(spinner);
        step.hdr.code = UDN_DELTAPOS;
        step.iDelta = delta;
        SendMessageA(dialog_, WM_NOTIFY, static_cast<WPARAM>(spinner), reinterpret_cast<LPARAM>(&step));
    }

    HWND dialog_ = nullptr;
    DialogHooks previousHooks_;
};

TEST_F(RegionsDialogTest, OpeningListsTheRegionsAndShowsTheFirstWithoutMarkingIt) {
    VRK3Region* moors = AddRegion("Moors", 0x00306040);
    moors->SetName("The Moors");
    // The other chances keep their defaults 25, 35, 20, 10 and 5, so 40 in the first field makes
    // 135. The caption shows 100 less the total, here -35.
    moors->SetWeatherChance(0, 40);
    AddRegion("Vale");
    auto* rats = Add<VRK3ObjectLEVC>("lc_rats");
    Static("rock");
    auto* wolves = Add<VRK3ObjectLEVC>("lc_wolves");
    moors->SetSleepCreature(wolves);
    // The setters above count as edits. Clearing the mark here lets the later check prove that
    // opening the dialog sets none.
    moors->SetModified(false);
    ASSERT_NE(OpenDialog(), nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog_));
    EXPECT_EQ(ComboTexts(C::RegionList), (std::vector<std::string>{"Moors", "Vale"}));
    // The list starts with an empty entry and takes in the levelled creatures but not the static.
    // Index 1 is therefore lc_rats and index 0 stands for no creature.
    EXPECT_EQ(ComboTexts(C::SleepCreature), (std::vector<std::string>{"", "lc_rats", "lc_wolves"}));
    EXPECT_EQ(Current(), moors);
    EXPECT_EQ(TextOf(C::Name), "The Moors");
    EXPECT_EQ(TextOf(C::FirstChance), "40");
    EXPECT_EQ(TextOf(C::FirstChance + 2), "35");
    EXPECT_EQ(TextOf(C::ChanceGroup), "Weather Chances - INVALID (-35) -");
    EXPECT_EQ(SelectedText(C::SleepCreature), "lc_wolves");
    // The colour holds red in its lowest byte: 0x00306040 splits into red 0x40 = 64, green 0x60 =
    // 96 and blue 0x30 = 48.
    EXPECT_EQ(TextOf(C::Red), "64");
    EXPECT_EQ(TextOf(C::Green), "96");
    EXPECT_EQ(TextOf(C::Blue), "48");
    EXPECT_FALSE(moors->IsModified()) << "filling the controls is no edit";

    // The sleep creature follows the list; the empty entry is none.
    Choose(C::SleepCreature, 1);
    EXPECT_EQ(moors->GetSleepCreature(), rats);
    EXPECT_EQ(SelectedEntry(), "Moors *");
    Choose(C::SleepCreature, 0);
    EXPECT_EQ(moors->GetSleepCreature(), nullptr);

    // The other region, and a name taken when its field loses the focus.
    Choose(C::RegionList, 1);
    ASSERT_EQ(Current()->GetID(), std::string("Vale"));
    EXPECT_EQ(TextOf(C::ChanceGroup), "Weather Chances");
    // Setting the text moves no focus, so the notification that makes the dialog take the name is
    // sent separately.
    SetDlgItemTextA(dialog_, C::Name, "Green Vale");
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(C::Name, EN_KILLFOCUS), 0);
    EXPECT_EQ(Current()->GetName(), std::string("Green Vale"));
    // Both entries carry the star: Moors since its sleep creature was changed, Vale since its name
    // was.
    EXPECT_EQ(ComboTexts(C::RegionList), (std::vector<std::string>{"Moors *", "Vale *"}));
}

// Goes through the registered menu command, not OpenDialog, so this also covers the registration
// done in SetUp.
TEST_F(RegionsDialogTest, WorldRegionsOpensOneDialogAndBringsItBack) {
    AddRegion("Moors");
    const MainCommand command = FindMainCommand(kCmdRegions);
    ASSERT_NE(command, nullptr);
    command(MainWindow, kCmdRegions, 0);
    // The command returns no handle that the test uses, so the dialog is fetched and kept for
    // Press and TearDown.
    dialog_ = GetRegionsDialog();
    ASSERT_NE(dialog_, nullptr);
    char caption[32] = {};
    GetWindowTextA(dialog_, caption, sizeof caption);
    EXPECT_STREQ(caption, "Regions");
    command(MainWindow, kCmdRegions, 0);
    EXPECT_EQ(GetRegionsDialog(), dialog_) << "the open one is brought to the front";
    Press(IDOK);
    EXPECT_FALSE(IsWindow(dialog_));
    // Closing must also clear the remembered window; otherwise the next command would try to bring
    // back a window that is gone.
    EXPECT_EQ(GetRegionsDialog(), nullptr);
}

// An ID must be unique across the records of the store, not just among regions: a static's ID is
// refused as well as a region's.
TEST_F(RegionsDialogTest, NewRefusesUsedIDsAndMakesARegionWithTheDefaults) {
    AddRegion("Moors");
    Static("rock");
    ASSERT_NE(OpenDialog(), nullptr);
    LinkList* regions = handler_->GetRecordList(DataHandler::Regions);
    struct Case {
        const char* entered; // null: Cancel
        const char* box;     // the refusal's text, null when none
    } cases[] = {
        {nullptr, nullptr},
        {"rock", "Objects ID is not unique!\nPrevious object is type Static."},
        {"Moors", "Objects ID is not unique!\nPrevious object is type Region."},
        {"Heath", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered ? c.entered : "(cancel)");
        const std::uint32_t before = regions->Count();
        // A fresh queue for each case makes asked()[0] this case's prompt. The second answer is
        // queued only where a refusal box is expected.
        test::ModalAnswers answers;
        platform::ModalAnswer cancel;
        cancel.result = IDCANCEL;
        answers.Answer(c.entered ? Entered(c.entered) : cancel);
        if (c.box) answers.Answer(IDOK);
        Press(C::New);
        ASSERT_GE(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].caption, "New Region");
        if (c.box) {
            // Exactly two requests means that the refusal ends the attempt; the prompt does not
            // come up again.
            ASSERT_EQ(answers.asked().size(), 2u);
            EXPECT_EQ(answers.asked()[1].caption, "Object ID Error");
            EXPECT_EQ(answers.asked()[1].text, c.box);
        }
        // Of the four cases only "Heath" is entered and not refused, so the count grows just once.
        const bool made = c.entered && !c.box;
        EXPECT_EQ(regions->Count(), before + (made ? 1 : 0));
    }
    auto* heath = static_cast<VRK3Region*>(handler_->FindRegion("Heath"));
    ASSERT_NE(heath, nullptr);
    EXPECT_EQ(Current(), heath);
    EXPECT_EQ(regions->Tail()->item, heath) << "appended to the store's list";
    // Moors has no star: neither the cancelled prompt nor the refusals touched the region that was
    // showing.
    EXPECT_EQ(ComboTexts(C::RegionList), (std::vector<std::string>{"Moors", "Heath *"}));
    EXPECT_TRUE(heath->IsModified());
    // The defaults add up to 100 (5 + 25 + 35 + 20 + 10 + 5), which is why the caption below shows
    // no INVALID part.
    const char* defaults[] = {"5", "25", "35", "20", "10", "5", "0", "0", "0", "0"};
    for (int i = 0; i < VRK3Region::WeatherCount; ++i)
        EXPECT_EQ(TextOf(C::FirstChance + i), defaults[i]) << i;
    EXPECT_EQ(TextOf(C::ChanceGroup), "Weather Chances");
    EXPECT_EQ(heath->GetMapColor(), 0u);
}

TEST_F(RegionsDialogTest, WithoutRegionsTheFieldsWaitForNew) {
    ASSERT_NE(OpenDialog(), nullptr);
    for (int id : {C::Name, C::FirstChance, C::FirstChance + 9, C::Red, C::BlueSpin, C::SelectColor,
                   C::RegionPaint, C::ChangeID, C::Delete, C::Sounds})
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, id))) << id;
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, C::New)));
    // With no region to read from, the chance shows 0; once Heath is made the same field shows its
    // default of 20.
    EXPECT_EQ(TextOf(C::FirstChance + 3), "0");
    test::ModalAnswers answers;
    answers.Answer(Entered("Heath"));
    Press(C::New);
    for (int id : {C::Name, C::FirstChance + 9, C::Red, C::RegionPaint, C::Delete, C::Sounds})
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, id))) << id;
    EXPECT_EQ(TextOf(C::FirstChance + 3), "20");
}

// The region's own current ID is refused like any other region's, so confirming the prompt
// unchanged ends in the error box.
TEST_F(RegionsDialogTest, ChangeIDRefusesRegionIDsAndMarksTheRegionsCells) {
    VRK3Region* moors = AddRegion("Moors");
    AddRegion("Vale");
    auto* inside = static_cast<VRK3Cell*>(handler_->CreateExteriorCell("", 0, 0));
    inside->SetRegion(moors);
    // Giving the cell its region may mark it. The mark is cleared so that the check at the end
    // sees the effect of the new ID alone.
    inside->SetModified(false);
    auto* outside = static_cast<VRK3Cell*>(handler_->CreateExteriorCell("", 1, 0));
    outside->SetModified(false);
    ASSERT_NE(OpenDialog(), nullptr);
    struct Case {
        const char* entered;
        bool refused;
    } cases[] = {{"Moors", true}, {"Vale", true}, {"Marsh", false}};
    // The refused IDs come first and leave the region as it was. That is why the prompt still
    // starts from "Moors" in the last case, which renames it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        test::ModalAnswers answers;
        answers.Answer(Entered(c.entered));
        if (c.refused) answers.Answer(IDOK);
        Press(C::ChangeID);
        ASSERT_GE(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].caption, "New Region Name");
        EXPECT_EQ(answers.asked()[0].path, "Moors") << "the current ID to start from";
        if (c.refused) {
            ASSERT_EQ(answers.asked().size(), 2u);
            EXPECT_EQ(answers.asked()[1].caption, "Region Naming Error");
            EXPECT_EQ(answers.asked()[1].text, "Region '" + std::string(c.entered) + "' already exists.");
            EXPECT_STREQ(moors->GetID(), "Moors");
            EXPECT_FALSE(moors->IsModified());
            EXPECT_FALSE(inside->IsModified());
        }
    }
    EXPECT_STREQ(moors->GetID(), "Marsh");
    EXPECT_TRUE(moors->IsModified());
    EXPECT_TRUE(inside->IsModified()) << "the cell writes the new ID";
    // This cell was given no region, so the rename has no reason to reach it.
    EXPECT_FALSE(outside->IsModified());
    EXPECT_EQ(SelectedEntry(), "Marsh *");
}

TEST_F(RegionsDialogTest, DeleteTogglesTheMarkAndTheEntry) {
    VRK3Region* moors = AddRegion("Moors");
    ASSERT_NE(OpenDialog(), nullptr);
    Press(C::Delete);
    EXPECT_TRUE(moors->IsDeleted());
    EXPECT_EQ(SelectedEntry(), "Moors * DELETED");
    Press(C::Delete);
    EXPECT_FALSE(moors->IsDeleted());
    // Taking the deletion back removes DELETED but not the star: the region still counts as
    // changed.
    EXPECT_EQ(SelectedEntry(), "Moors *");
    // The entry is rewritten in place; a second one would show here.
    EXPECT_EQ(ComboTexts(C::RegionList).size(), 1u);
}

// The caption shows 100 less the total, with a plus sign when chances are missing. It is plain
// when the total is exactly 100.
TEST_F(RegionsDialogTest, ChancesAreHeldToPercentagesAndTheCaptionShowsTheTotal) {
    VRK3Region* moors = AddRegion("Moors");
    ASSERT_NE(OpenDialog(), nullptr);
    // Starting from 5, 25, 35, 20, 10, 5, 0, 0, 0, 0.
    struct Case {
        int field;
        const char* typed;
        int stored;
        const char* shown;
        const char* caption;
    } cases[] = {
        {0, "4", 4, "4", "Weather Chances - INVALID (+1) -"},
        {0, "6", 6, "6", "Weather Chances - INVALID (-1) -"},
        {0, "5", 5, "5", "Weather Chances"},
        {9, "300", 100, "100", "Weather Chances - INVALID (-100) -"},
        {9, "", 0, "", "Weather Chances"},
        {8, "x", 0, "x", "Weather Chances"},
        {2, "0", 0, "0", "Weather Chances - INVALID (+35) -"},
    };
    // The cases build on one another. First 4 for 5 gives 99, so +1, and 6 gives 101, so -1. Then
    // 300 is held to 100 and the field rewritten, for a total of 200 and -100. Empty text and "x"
    // store 0 but stay as typed, so the user can go on typing. Last, 0 for 35 leaves 65, so +35.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
        // Setting the text of an edit field makes it report a change, so each value is taken at
        // once, with no loss of focus needed.
        SetDlgItemTextA(dialog_, C::FirstChance + c.field, c.typed);
        EXPECT_EQ(moors->GetWeatherChance(c.field), c.stored);
        EXPECT_EQ(TextOf(C::FirstChance + c.field), c.shown);
        EXPECT_EQ(TextOf(C::ChanceGroup), c.caption);
    }
    // The function takes the difference to show, not the total.
    EXPECT_EQ(WeatherChanceCaption(-256), "Weather Chances - INVALID (-256) -");
    EXPECT_EQ(SelectedEntry(), "Moors *");
}

TEST_F(RegionsDialogTest, TheColourIsHeldToBytesStoredAndShownByThePainter) {
    VRK3Region* moors = AddRegion("Moors", 0x00102030);
    auto* cell = static_cast<VRK3Cell*>(handler_->CreateExteriorCell("", 0, 0));
    // The chooser and the fields do not need this cell. It gives the painter at the end a square
    // to fill with the region's colour.
    cell->SetRegion(moors);
    ASSERT_NE(OpenDialog(), nullptr);
    struct Case {
        int control; // a field typed into, or a spinner stepped
        const char* typed;
        int delta;
        const char* red;
        const char* green;
        std::uint32_t stored;
    } cases[] = {
        {C::Red, "300", 0, "255", "32", 0x001020FF},        {C::Red, "-4", 0, "0", "32", 0x00102000},
        {C::GreenSpin, nullptr, -1, "0", "33", 0x00102100}, {C::RedSpin, nullptr, 1, "0", "33", 0x00102100},
        {C::GreenSpin, nullptr, 300, "0", "0", 0x00100000},
    };
    // Each case starts from the colour the last one left, at first red 48, green 32, blue 16.
    // Typed 300 and -4 are held to 255 and 0. Stepping green by -1 gives 33, red is at 0 and
    // cannot go lower, and a step of 300 takes green from 33 to 0, not below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        if (c.typed)
            SetDlgItemTextA(dialog_, c.control, c.typed);
        else
            Spin(c.control, c.delta);
        EXPECT_EQ(TextOf(C::Red), c.red);
        EXPECT_EQ(TextOf(C::Green), c.green);
        EXPECT_EQ(moors->GetMapColor(), c.stored);
    }
    // The chooser starts from the fields and writes the colour it returns.
    test::ModalAnswers answers;
    platform::ModalAnswer chosen;
    chosen.result = IDOK;
    chosen.color = 0x00C08040;
    answers.Answer(chosen);
    Press(C::SelectColor);
    ASSERT_EQ(answers.asked().size(), 1u);
    // Red and green ended at 0 above and blue is still 16, which makes 0x00100000.
    EXPECT_EQ(answers.asked()[0].color, 0x00100000u);
    EXPECT_EQ(moors->GetMapColor(), 0x00C08040u);
    // The highest byte of 0x00C08040 is blue: 0xC0 = 192.
    EXPECT_EQ(TextOf(C::Blue), "192");
    EXPECT_TRUE(moors->IsModified());

    // Region Paint opens a painter of the dialog's own, in the new colour.
    Press(C::RegionPaint);
    // The press returns no handle, so the painter is found by its title.
    HWND painter = FindWindowA(nullptr, "Region Painter");
    ASSERT_NE(painter, nullptr);
    // Windows destroys owned windows together with their owner. This is what the last check of the
    // test relies on.
    EXPECT_EQ(GetWindow(painter, GW_OWNER), dialog_);
    const RegionMap* map = GetRegionPainterMap(painter);
    ASSERT_NE(map, nullptr);
    // Takes the pixel in the middle of the square for cell 0, 0, the cell given to the region
    // above.
    const RegionMapSquare square = map->SquareOf(0, 0);
    EXPECT_EQ(
        GetPixel(GetRegionPainterImage(painter), square.left + square.size / 2, square.top + square.size / 2),
        COLORREF(0x00C08040));
    DestroyWindow(dialog_);
    EXPECT_FALSE(IsWindow(painter)) << "the painter closes with its dialog";
}

TEST_F(RegionsDialogTest, SoundsAreDroppedMovedTypedAndDeleted) {
    VRK3Region* moors = AddRegion("Moors");
    VRK3Sound* wind = AddSound("wind");
    VRK3Sound* owl = AddSound("owl");
    VRK3Sound* crow = AddSound("crow");
    moors->AddSound(wind, 10);
    moors->SetModified(false);
    ASSERT_NE(OpenDialog(), nullptr);
    EXPECT_EQ(SoundRows(), (std::vector<std::string>{"10/1/wind"}));
    // A sound the region has keeps its chance; others join at 50; objects are no sounds.
    Drop({owl, wind, Static("rock"), crow});
    EXPECT_EQ(SoundRows(), (std::vector<std::string>{"10/1/wind", "50/2/owl", "50/3/crow"}));
    EXPECT_EQ(SelectedEntry(), "Moors *");
    // A drop with nothing selected must leave the rows alone.
    Drop({});
    EXPECT_EQ(SoundRows().size(), 3u);

    struct Step {
        int row;  // the focused row
        WORD key; // 0: the chance typed
        const char* typed;
        std::vector<std::string> rows;
    } steps[] = {
        {0, VK_LEFT, nullptr, {"10/1/wind", "50/2/owl", "50/3/crow"}},
        {2, VK_RIGHT, nullptr, {"10/1/wind", "50/2/owl", "50/3/crow"}},
        {0, VK_RIGHT, nullptr, {"50/1/owl", "10/2/wind", "50/3/crow"}},
        {2, VK_LEFT, nullptr, {"50/1/owl", "50/2/crow", "10/3/wind"}},
        {1, 0, "300", {"50/1/owl", "100/2/crow", "10/3/wind"}},
        {2, 0, "20", {"50/1/owl", "100/2/crow", "20/3/wind"}},
        {0, VK_DELETE, nullptr, {"100/1/crow", "20/2/wind"}},
    };
    // Each step works on the rows the last one left. Left moves a row up and Right moves it down,
    // with no effect at the first and last row. The chance travels with its sound while the
    // priority is renumbered by position: wind goes from "10/1/wind" to "10/2/wind". A typed 300
    // is held to 100, and deleting owl moves the other two up.
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.row) + " " + std::to_string(step.key));
        // Goes over all the rows, since the step before may have left another one selected or
        // focused.
        for (int row = 0; row < static_cast<int>(SoundRows().size()); ++row)
            SelectSound(row, row == step.row);
        if (step.key)
            SoundKey(step.key);
        else
            TypeSoundChance(step.row, step.typed);
        EXPECT_EQ(SoundRows(), step.rows);
    }
    // The region's own list must match the rows, not just the display: its head is the sound with
    // priority 1.
    ASSERT_EQ(moors->GetSounds().Count(), 2u);
    EXPECT_EQ(moors->GetSounds().Head()->As<VRK3RegionSound>()->sound, crow);
    EXPECT_EQ(moors->FindSound(owl), nullptr);
    // A moved row stays the selected and focused one.
    SelectSound(0, true);
    SelectSound(1, false);
    SoundKey(VK_RIGHT);
    // Searching from -1 begins before the first row. Crow was moved from row 0 to row 1 and must
    // have taken the focus along, or a second key press would move the wrong sound.
    EXPECT_EQ(SendMessageA(Sounds(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
    EXPECT_EQ(moors->GetSounds().Head()->As<VRK3RegionSound>()->sound, wind);
}

// Rows of the Sounds dialog dragged and let go over the dialog's sound list.
TEST_F(RegionsDialogTest, SoundsDraggedOutOfTheSoundsDialogJoinTheRegion) {
    VRK3Region* moors = AddRegion("Moors");
    VRK3Sound* wind = AddSound("wind");
    AddSound("owl");
    ASSERT_NE(OpenDialog(), nullptr);
    HWND sounds = OpenSoundsDialog(MainWindow);
    ASSERT_NE(sounds, nullptr);
    RECT area{};
    GetWindowRect(dialog_, &area);
    // Places the Sounds dialog to the right of the Regions dialog so that it does not cover the
    // list that is the drop target. The zero size is ignored because of SWP_NOSIZE.
    SetWindowPos(sounds, nullptr, area.right + 20, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ui::ProcessEvents(20);
    HWND list = GetDlgItem(sounds, 1232);
    // The row is looked up by the record stored with it, so the test does not depend on how the
    // list is sorted. It stays -1 if wind is not listed, and the assertion then stops the test.
    int windRow = -1;
    for (int row = 0; row < static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); ++row) {
        LVITEMA item;
        item.mask = LVIF_PARAM;
        item.iItem = row;
        SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        if (reinterpret_cast<VRK3Sound*>(item.lParam) == wind) windRow = row;
    }
    ASSERT_GE(windRow, 0);
    {
        // Choosing a sound plays it; the test folder has no sound files.
        test::ModalAnswers answers;
        // Answers by rule and not from a queue, so the test need not know how many boxes come up.
        // Each gets its own default button.
        answers.AnswerWith([](const platform::ModalRequest& request) {
            platform::ModalAnswer answer;
            answer.result = request.defaultResult;
            return answer;
        });
        LVITEMA state;
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(windRow), reinterpret_cast<LPARAM>(&state));
    }
    NMLISTVIEW drag;
    drag.hdr.hwndFrom = list;
    drag.hdr.idFrom = 1232;
    drag.hdr.code = LVN_BEGINDRAG;
    drag.iItem = windRow;
    SendMessageA(sounds, WM_NOTIFY, 1232, reinterpret_cast<LPARAM>(&drag));
    // The rectangle is reused, now for the target list, and is in screen coordinates.
    GetWindowRect(Sounds(), &area);
    POINT drop{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    // The button release goes to the Sounds dialog, where the drag began, so the point must be
    // relative to that window. The target lies to its left, which makes x negative; MAKELPARAM
    // keeps the low 16 bits, from which the signed value can be read back.
    ScreenToClient(sounds, &drop);
    SendMessageA(sounds, WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
    // A dragged sound joins as one dropped through the message does: at the end of the list, with
    // a chance of 50.
    EXPECT_EQ(SoundRows(), (std::vector<std::string>{"50/1/wind"}));
    ASSERT_NE(moors->FindSound(wind), nullptr);
    // TearDown closes only the window in dialog_, so this second one is closed here.
    DestroyWindow(sounds);
}

} // namespace
} // namespace object_window_test

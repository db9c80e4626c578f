// The Interior Cell and Exterior Cell dialogs over cells of the test's own:
// what they show, the colour fields' clamps, new interior cells, the
// behave-like-exterior state, and when edits reach the cell.
#include "shell/CellDialogs.h"

#include "dialogs/DialogControlServices.h"
#include "platform/ui/Controls.h"
#include "records/ObjectTypes.h"
#include "tests/shell/ObjectWindowFixture.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK3Cell.h"
#include "world/WorldKinds.h"

namespace object_window_test {
namespace {

namespace Control = CellDialogControl;

// Opens the two cell dialogs modeless, so a test can send messages and look at the cell between
// them. The helpers imitate the user by changing a control and then sending the notification the
// dialog would get. Keep remembers every dialog for TearDown.
class CellDialogsTest : public ObjectWindowTest {
protected:
    void SetUp() override {
        ObjectWindowTest::SetUp();
        RegisterWorldKinds();
        InstallDialogControlServices();
    }
    void TearDown() override {
        // The dialogs go before the base class tears down, since they work on its cells. Those
        // closed by OK or Escape are already gone and are skipped.
        for (HWND dialog : dialogs_)
            if (IsWindow(dialog)) DestroyWindow(dialog);
        ObjectWindowTest::TearDown();
    }

    // The handler keeps the cell; a test only borrows the pointer.
    VRK3Cell* Interior(const char* name) {
        return static_cast<VRK3Cell*>(handler_->CreateInteriorCell(name));
    }
    VRK3Cell* Exterior(const char* name, int x, int y) {
        return static_cast<VRK3Cell*>(handler_->CreateExteriorCell(name, x, y));
    }
    HWND OpenInterior() { return Keep(kInteriorCellTemplate, &InteriorCellDlgProc); }
    HWND OpenExterior() { return Keep(kExteriorCellTemplate, &ExteriorCellDlgProc); }
    HWND Keep(int id, DLGPROC proc) {
        HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(id), MainWindow, proc, 0);
        dialogs_.push_back(dialog);
        return dialog;
    }
    static std::string TextOf(HWND dialog, int id) {
        char text[128] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    // Typing into a field: its text changes and the dialog hears of it.
    static void Type(HWND dialog, int id, const char* text) {
        SetDlgItemTextA(dialog, id, text);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static void Click(HWND dialog, int id, int code = BN_CLICKED) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static void Toggle(HWND dialog, int id, bool on) {
        // CheckDlgButton changes the box without notifying the dialog, and Click notifies it
        // without changing the box, so both are needed.
        CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
        Click(dialog, id);
    }
    static void Choose(HWND dialog, int list, const char* text) {
        // The search starts at the top of the list and matches by prefix. Selecting by message
        // sends no CBN_SELCHANGE, so it is sent by hand afterwards.
        SendDlgItemMessageA(dialog, list, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(text));
        Click(dialog, list, CBN_SELCHANGE);
    }
    static std::string Selected(HWND dialog, int list) {
        const auto index = static_cast<int>(SendDlgItemMessageA(dialog, list, CB_GETCURSEL, 0, 0));
        char text[128] = {};
        // With nothing selected the index is -1 and the result stays empty.
        if (index >= 0)
            SendDlgItemMessageA(dialog, list, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                reinterpret_cast<LPARAM>(text));
        return text;
    }
    static std::vector<std::string> Fields(HWND dialog, std::initializer_list<int> ids) {
        std::vector<std::string> out;
        for (int id : ids)
            out.push_back(TextOf(dialog, id));
        return out;
    }
    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }
    static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

    std::vector<HWND> dialogs_;
};

// Each list names the fields of one colour in the order red, green, blue. The IDs do not ascend,
// so the order here matters to the expected values.
const std::initializer_list<int> kAmbientFields{1210, 1211, 1212};
const std::initializer_list<int> kSunlightFields{1111, 1034, 1112};
const std::initializer_list<int> kFogFields{1113, 1035, 1114};

TEST_F(CellDialogsTest, TheInteriorDialogShowsTheCellAndWritesItsEditsAtACommit) {
    VRK3Cell* hall = Interior("Hall");
    // Colours hold red in the lowest byte: 0x00302010 is red 0x10 = 16, green 0x20 = 32, blue 0x30
    // = 48, which is the order the fields show.
    hall->SetAmbientColor(0x00302010);
    hall->SetSunlightColor(0x00C0B0A0);
    hall->SetFogColor(0x00050403);
    hall->SetFogDensity(0.75f);
    hall->SetCellFlags(VRK3Cell::Interior | VRK3Cell::HasWater);
    // The field shows whole units, so 12.75 appears as 12. The commit below then writes 12.0 and
    // the fraction is lost, even though nobody typed in the field.
    hall->SetWaterHeight(12.75f);
    HWND dialog = OpenInterior();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Selected(dialog, Control::CellList), "Hall");
    EXPECT_EQ(Fields(dialog, kAmbientFields), (std::vector<std::string>{"16", "32", "48"}));
    EXPECT_EQ(Fields(dialog, kSunlightFields), (std::vector<std::string>{"160", "176", "192"}));
    EXPECT_EQ(Fields(dialog, kFogFields), (std::vector<std::string>{"3", "4", "5"}));
    EXPECT_EQ(TextOf(dialog, Control::Density), "0.75");
    EXPECT_TRUE(Checked(dialog, Control::HasWater));
    EXPECT_EQ(TextOf(dialog, Control::WaterHeight), "12");
    EXPECT_TRUE(Enabled(dialog, Control::WaterHeight));
    // The region can be chosen only while the cell behaves like an exterior.
    EXPECT_FALSE(Enabled(dialog, Control::Region));

    // Out-of-range colour values are written back as 0 and 255.
    Type(dialog, 1111, "300");
    Type(dialog, 1112, "-5");
    // The green field was not typed into and keeps its 176.
    EXPECT_EQ(Fields(dialog, kSunlightFields), (std::vector<std::string>{"255", "176", "0"}));
    // A spinner's step of -1 adds one.
    NMUPDOWN step;
    // The notification names the spinner 1125, but the field that changes is 1210, the red of the
    // ambient colour, from 16 to 17.
    step.hdr.hwndFrom = GetDlgItem(dialog, 1125);
    step.hdr.idFrom = 1125;
    step.hdr.code = UDN_DELTAPOS;
    step.iDelta = -1;
    SendMessageA(dialog, WM_NOTIFY, 1125, reinterpret_cast<LPARAM>(&step));
    EXPECT_EQ(TextOf(dialog, 1210), "17");
    // So far the edits live only in the dialog's fields; the cell keeps its old colour until a
    // commit.
    EXPECT_EQ(hall->GetSunlightColor(), 0x00C0B0A0u);

    // The mark is cleared first, so that IsModified below can come only from Apply.
    hall->SetModified(false);
    Click(dialog, Control::Apply);
    // Red 255 is 0xFF, green 176 is 0xB0 and blue 0, which packs to 0x0000B0FF. The ambient red of
    // 17 gives the 0x11 at the end of the next value.
    EXPECT_EQ(hall->GetSunlightColor(), 0x0000B0FFu);
    EXPECT_EQ(hall->GetAmbientColor(), 0x00302011u);
    EXPECT_FLOAT_EQ(hall->GetWaterHeight(), 12.0f);
    EXPECT_TRUE(hall->IsModified());
    // Until the cell is shown again every commit writes and marks once more.
    hall->SetModified(false);
    Click(dialog, Control::Apply);
    EXPECT_TRUE(hall->IsModified());

    // The largest water height the field allows stays positive.
    Type(dialog, Control::WaterHeight, "99999999999");
    Click(dialog, Control::Apply);
    // 99999999999 does not fit in 32 bits. Wrapped round it would become 1215752191, which is
    // still positive, so the bound of 2.0e9 also catches that case.
    EXPECT_GT(hall->GetWaterHeight(), 2.0e9f);
}

TEST_F(CellDialogsTest, ChoosingAnotherCellCommitsTheEditsOfTheOneBefore) {
    VRK3Cell* attic = Interior("Attic");
    VRK3Cell* cellar = Interior("Cellar");
    cellar->SetAmbientColor(0x00010203);
    HWND dialog = OpenInterior();
    ASSERT_EQ(Selected(dialog, Control::CellList), "Attic");
    Type(dialog, 1210, "99");
    // The edits must be written to Attic before the fields are filled from Cellar; in the other
    // order the typed 99 would be lost or land in the wrong cell.
    Choose(dialog, Control::CellList, "Cellar");
    // The mask keeps the lowest byte, the red that was typed.
    EXPECT_EQ(attic->GetAmbientColor() & 0xFF, 99u);
    EXPECT_EQ(Fields(dialog, kAmbientFields), (std::vector<std::string>{"3", "2", "1"}));
    // The flag boxes change the cell at once.
    Toggle(dialog, Control::NoSleeping, true);
    EXPECT_TRUE(cellar->GetCellFlags() & VRK3Cell::NoSleeping);
    Toggle(dialog, Control::HasWater, true);
    EXPECT_TRUE(cellar->GetCellFlags() & VRK3Cell::HasWater);
    EXPECT_TRUE(Enabled(dialog, Control::WaterHeight));
    // OK commits and closes.
    Type(dialog, 1211, "7");
    // Green is the second byte, so the 7 typed into field 1211 is read back below with a shift of
    // 8.
    Click(dialog, IDOK);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ((cellar->GetAmbientColor() >> 8) & 0xFF, 7u);
}

TEST_F(CellDialogsTest, NewMakesAnInteriorCellWithDefaultLightingAndRefusesATakenID) {
    Interior("Hall");
    // A static shares the ID space with cells, so its ID must be refused for a new cell too.
    Static("rock");
    HWND dialog = OpenInterior();
    test::ModalAnswers answers;
    platform::ModalAnswer name;
    name.result = IDOK;
    name.text = "Hall";
    // A refused name asks twice: first for the name, then with the error box that the second
    // answer closes.
    answers.Answer(name).Answer(IDOK);
    Click(dialog, Control::New);
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[0].caption, "New Interior Cell");
    EXPECT_EQ(answers.asked()[1].caption, "Object ID Error");
    EXPECT_EQ(answers.asked()[1].text, "Objects ID is not unique!\nPrevious object is type Cell.");
    name.text = "rock";
    answers.Answer(name).Answer(IDOK);
    Click(dialog, Control::New);
    // The requests add up over the whole test: two for each refused name make four, and the empty
    // name below adds only its own prompt.
    ASSERT_EQ(answers.asked().size(), 4u);
    EXPECT_EQ(answers.asked()[3].text, "Objects ID is not unique!\nPrevious object is type Static.");
    // An empty name makes nothing and asks nothing more.
    name.text = "";
    answers.Answer(name);
    Click(dialog, Control::New);
    EXPECT_EQ(answers.asked().size(), 5u);
    // After three attempts Hall is still the only cell.
    EXPECT_EQ(handler_->GetCellCount(), 1u);

    name.text = "Crypt";
    answers.Answer(name);
    Click(dialog, Control::New);
    ASSERT_EQ(handler_->GetCellCount(), 2u);
    VRK3Cell* crypt = nullptr;
    // The cell is looked up by ID, so the test does not depend on where the handler puts a new
    // one.
    for (std::uint32_t i = 0; i < handler_->GetCellCount(); ++i)
        if (std::string(handler_->GetCell(i)->GetID()) == "Crypt")
            crypt = static_cast<VRK3Cell*>(handler_->GetCell(i));
    ASSERT_NE(crypt, nullptr);
    EXPECT_EQ(Selected(dialog, Control::CellList), "Crypt");
    EXPECT_EQ(Fields(dialog, kAmbientFields), (std::vector<std::string>{"71", "71", "71"}));
    EXPECT_EQ(Fields(dialog, kSunlightFields), (std::vector<std::string>{"242", "217", "217"}));
    EXPECT_EQ(Fields(dialog, kFogFields), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(TextOf(dialog, Control::Density), "1.00");
    EXPECT_FALSE(Checked(dialog, Control::HasWater));
    EXPECT_EQ(TextOf(dialog, Control::WaterHeight), "0");
    EXPECT_FALSE(Enabled(dialog, Control::WaterHeight));
    // No Apply has been clicked, so the defaults are in the cell from the start. 0x47 is the 71
    // shown in all three fields; in 0xD9D9F2 the red is 0xF2 = 242, and green and blue are 0xD9 =
    // 217.
    EXPECT_EQ(crypt->GetAmbientColor(), 0x474747u);
    EXPECT_EQ(crypt->GetSunlightColor(), 0xD9D9F2u);
    EXPECT_FLOAT_EQ(crypt->GetFogDensity(), 1.0f);
    EXPECT_TRUE(crypt->IsModified());
}

TEST_F(CellDialogsTest, BehavingLikeAnExteriorLeavesOnlyItsControlsAndClearsTheRegion) {
    VRK3Cell* hall = Interior("Hall");
    // Every channel is 16 here, so the zeros expected below cannot simply be the cell's own
    // colour.
    hall->SetAmbientColor(0x00101010);
    HWND dialog = OpenInterior();
    // The box acts at once, without Apply: it sets both flags on the cell, and the lighting fields
    // fall to 0.
    Toggle(dialog, Control::LikeExterior, true);
    EXPECT_TRUE(hall->GetCellFlags() & VRK3Cell::LikeExterior);
    EXPECT_TRUE(hall->GetCellFlags() & VRK3Cell::HasWater);
    EXPECT_EQ(hall->GetRegion(), nullptr);
    EXPECT_TRUE(Checked(dialog, Control::HasWater));
    EXPECT_EQ(Fields(dialog, kAmbientFields), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(TextOf(dialog, Control::Density), "0.00");
    for (int id : {Control::CellList, Control::New, Control::Apply, static_cast<int>(IDOK), Control::Region,
                   Control::RegionLabel, Control::CellLabel, Control::NoSleeping, Control::LikeExterior})
        EXPECT_TRUE(Enabled(dialog, id)) << id;
    // HasWater is set and shown as checked, yet its box is locked: such a cell has water whether
    // the user wants it or not.
    for (int id : {1210, 1129, Control::Density, Control::HasWater, Control::WaterHeight})
        EXPECT_FALSE(Enabled(dialog, id)) << id;

    Toggle(dialog, Control::LikeExterior, false);
    EXPECT_FALSE(hall->GetCellFlags() & VRK3Cell::LikeExterior);
    // Switching back does not restore the earlier state: the water flag stays set, with the height
    // at 0, and only the controls are freed again.
    EXPECT_TRUE(hall->GetCellFlags() & VRK3Cell::HasWater);
    EXPECT_FLOAT_EQ(hall->GetWaterHeight(), 0.0f);
    for (int id : {1210, 1129, Control::Density, Control::HasWater, Control::WaterHeight})
        EXPECT_TRUE(Enabled(dialog, id)) << id;
    EXPECT_FALSE(Enabled(dialog, Control::Region));
}

TEST_F(CellDialogsTest, TheExteriorDialogListsCellsByPlaceAndKeepsEditsOnEscape) {
    VRK3Cell* field = Exterior("Field", 0, 0);
    // A cell without a name is listed as Wilderness, followed by its place.
    VRK3Cell* wild = Exterior("", 3, -2);
    Interior("Hall");
    // The map colour counts only together with this flag, which the dialog shows as the MapColor
    // box.
    field->SetCellFlag(VRK3Cell::MapColorSet, true);
    field->SetMapColor(0x00030201);
    HWND dialog = OpenExterior();
    ASSERT_NE(dialog, nullptr);
    // The interior cell Hall is left out of this list.
    EXPECT_EQ(SendDlgItemMessageA(dialog, Control::CellList, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(Selected(dialog, Control::CellList), "Field - (0, 0)");
    EXPECT_TRUE(Checked(dialog, Control::MapColor));
    EXPECT_EQ(Fields(dialog, {1210, 1211, 1212}), (std::vector<std::string>{"1", "2", "3"}));
    Type(dialog, 1210, "300");
    EXPECT_EQ(TextOf(dialog, 1210), "255");
    // The interior dialog writes this flag at once, but here it waits for the commit like any
    // other field.
    Toggle(dialog, Control::NoSleeping, true);
    // The cell changes only at a commit: choosing the other cell.
    EXPECT_FALSE(field->GetCellFlags() & VRK3Cell::NoSleeping);
    Choose(dialog, Control::CellList, "Wilderness - (3, -2)");
    EXPECT_EQ(Selected(dialog, Control::CellList), "Wilderness - (3, -2)");
    EXPECT_TRUE(field->GetCellFlags() & VRK3Cell::NoSleeping);
    // The 300 typed as red was held at 255 = 0xFF; green 2 and blue 3 are unchanged.
    EXPECT_EQ(field->GetMapColor(), 0x000302FFu);
    // A cell without a map colour shows its group disabled at 0.
    EXPECT_FALSE(Checked(dialog, Control::MapColor));
    EXPECT_FALSE(Enabled(dialog, 1210));
    // Checking the box opens the fields at 0, so the 40 typed as green is the only part of the
    // colour that is not 0.
    Toggle(dialog, Control::MapColor, true);
    EXPECT_TRUE(Enabled(dialog, 1210));
    Type(dialog, 1211, "40");
    // Cleared so that the mark checked at the end can come only from closing the dialog.
    wild->SetModified(false);
    // Escape commits here instead of dropping the edits: the flag and the colour 0x00002800, where
    // 0x28 is 40 in the green byte, both reach the cell.
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(wild->GetCellFlags() & VRK3Cell::MapColorSet);
    EXPECT_EQ(wild->GetMapColor(), 0x00002800u);
    EXPECT_TRUE(wild->IsModified());
}

TEST_F(CellDialogsTest, WithoutAStoreTheDialogsStayHidden) {
    TheDataHandler = nullptr;
    // Both dialogs are created before the loop body runs. They must still give a valid handle
    // without a store, and only remain hidden; TearDown destroys them.
    for (HWND dialog : {OpenInterior(), OpenExterior()}) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(IsWindowVisible(dialog));
    }
}

} // namespace
} // namespace object_window_test

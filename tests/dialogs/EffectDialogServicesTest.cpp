// The Spellmaking dialog's record side on real controls: a template with the
// dialog's ids, filled and read back through the windowing layer's services.
#include "dialogs/DialogControlServices.h"

#include "objects/ComboFillers.h"
#include "objects/EffectRows.h"
#include "objects/MagicEffectTables.h"
#include "objects/ObjectKinds.h"
#include "objects/SpellDialog.h"
#include "objects/VRK3MagicEffect.h"
#include "objects/VRK3ObjectSPEL.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "tests/records/DataFileBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// The template text below repeats these two ids as numbers, so both places must change together.
constexpr int SpellType = 1050, SpellCost = 1295;
constexpr std::int16_t FireDamage = 14, FortifyAttribute = 79;

// The controls of the Spellmaking dialog, eight rows of them.
std::string SpellmakingScript() {
    // Ids outside the rows are written out as numbers; the rows take theirs from EffectRow, so
    // they follow the constants that the record code uses.
    std::string script = "SpellmakingTest DIALOG 0, 0, 600, 300\n"
                         "STYLE WS_POPUP | WS_CAPTION | WS_VISIBLE\n"
                         "CAPTION \"Spellmaking\"\nBEGIN\n"
                         "    EDITTEXT 1028, 5, 5, 80, 12\n"
                         "    EDITTEXT 1060, 90, 5, 80, 12\n"
                         "    EDITTEXT 1295, 175, 5, 40, 12, ES_NUMBER\n"
                         "    COMBOBOX 1050, 220, 5, 80, 80, CBS_DROPDOWNLIST | WS_VSCROLL\n"
                         "    AUTOCHECKBOX \"Auto Calculate Cost\", 1215, 305, 5, 80, 10\n"
                         "    AUTOCHECKBOX \"PC Start Spell\", 1216, 390, 5, 80, 10\n"
                         "    AUTOCHECKBOX \"Always Succeeds\", 1217, 475, 5, 80, 10\n"
                         "    AUTOCHECKBOX \"Blocked\", 1684, 560, 5, 35, 10\n";
    // The row count must agree with the loop in SpellmakingProc, which fills one effect combo per
    // row.
    for (int row = 0; row < 8; ++row) {
        // Rows are 30 units apart: the first is at 25 and the last at 25 + 7 * 30 = 235, still
        // inside the dialog's height of 300.
        const std::string y = std::to_string(25 + row * 30);
        // Controls of one kind have consecutive ids over the rows, so the constant names the one
        // in row 0 and adding the row gives the others.
        const auto id = [row](int first) { return std::to_string(first + row); };
        script += "    COMBOBOX " + id(EffectRow::Effect) + ", 5, " + y +
                  ", 90, 120, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL\n";
        script += "    COMBOBOX " + id(EffectRow::SkillOrAttribute) + ", 100, " + y +
                  ", 70, 120, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL\n";
        script += "    LTEXT \"\", " + id(EffectRow::BaseCost) + ", 175, " + y + ", 30, 10\n";
        script += "    COMBOBOX " + id(EffectRow::Range) + ", 210, " + y + ", 50, 60, CBS_DROPDOWNLIST\n";
        script += "    EDITTEXT " + id(EffectRow::Area) + ", 265, " + y + ", 30, 12\n";
        script += "    EDITTEXT " + id(EffectRow::Duration) + ", 300, " + y + ", 30, 12\n";
        script += "    EDITTEXT " + id(EffectRow::MagnitudeMin) + ", 335, " + y + ", 30, 12\n";
        script += "    EDITTEXT " + id(EffectRow::MagnitudeMax) + ", 370, " + y + ", 30, 12\n";
        script += "    LTEXT \"\", " + id(EffectRow::TotalCost) + ", 405, " + y + ", 30, 10\n";
    }
    return script + "END\n";
}

// What the Spellmaking dialog procedure does when it opens: the lists, then
// the record's FillDialog.
INT_PTR SpellmakingProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    // The effect lists must be there before FillDialog, which can only select entries that exist.
    for (int row = 0; row < 8; ++row)
        FillMagicEffectCombo(dialog, EffectRow::Effect + row, EffectComboAll);
    for (int type = 0; type < VRK3ObjectSPEL::SpellTypeCount; ++type) {
        const LRESULT index = SendDlgItemMessageA(dialog, SpellType, CB_ADDSTRING, 0,
                                                  reinterpret_cast<LPARAM>(GetSpellTypeName(type)));
        // The type is stored with the entry CB_ADDSTRING reported, so a selection can be turned
        // into a spell type without relying on its position in the list.
        SendDlgItemMessageA(dialog, SpellType, CB_SETITEMDATA, static_cast<WPARAM>(index), type);
    }
    // lParam is the address Open passed to CreateDialogParamA, so the procedure only works with a
    // VRK3ObjectSPEL behind it.
    reinterpret_cast<VRK3ObjectSPEL*>(lParam)->FillDialog(dialog);
    return TRUE;
}

// Gives each test its own data handler and, after Open, a dialog filled from a spell.
class SpellmakingOnControls : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::ui::AddResourceScript(SpellmakingScript(), &error)) << error;
        RegisterObjectKinds();
        handler_ = std::make_unique<DataHandler>();
        // Fixes the base cost of Fire Damage, which the test later expects in the row as "5.00"
        // and which the cost comparisons build on.
        handler_->GetMagicEffect(FireDamage)->GetData().baseCost = 5.0f;
        InstallDialogControlServices();
    }
    // The dialog goes first, while the services and the handler's data behind its controls are
    // still in place.
    void TearDown() override {
        if (dialog_) DestroyWindow(dialog_);
        SetDialogControlServices(DialogControlServices());
        handler_->ClearData();
    }
    HWND Open(VRK3ObjectSPEL& spell) {
        dialog_ = CreateDialogParamA(nullptr, "SpellmakingTest", nullptr, &SpellmakingProc,
                                     reinterpret_cast<LPARAM>(&spell));
        ui::ProcessEvents();
        return dialog_;
    }
    std::string Shown(int id) const { return ui::ShownText(GetDlgItem(dialog_, id)); }

    // Declared before handler_, so it is constructed before any handler exists and destroyed after
    // the handler is gone.
    datafile_test::GameFolder game_;
    std::unique_ptr<DataHandler> handler_;
    HWND dialog_ = nullptr;
};

// Sends a spell with two different kinds of effect into the controls, reads them into a fresh
// record and compares the two. Afterwards one range is changed, to see the cost follow.
TEST_F(SpellmakingOnControls, ASpellComesBackFromTheRealControlsAsItWent) {
    VRK3ObjectSPEL spell;
    spell.SetID("flame");
    spell.SetName("Flame");
    spell.SetSpellType(VRK3ObjectSPEL::TypePower);
    spell.SetSpellFlags(VRK3ObjectSPEL::FlagAutoCalc | VRK3ObjectSPEL::FlagAlwaysSucceeds);
    EffectEntry fire;
    fire.effect = FireDamage;
    fire.range = RangeTarget;
    fire.magnitudeMin = 10;
    fire.magnitudeMax = 20;
    fire.area = 4;
    fire.duration = 2;
    spell.GetEffects()[0] = fire;
    // Unlike the fire row, this one needs an attribute and has range Self, so it covers the second
    // combo and the disabled area field.
    EffectEntry fortify;
    fortify.effect = FortifyAttribute;
    fortify.attribute = 3;
    fortify.range = RangeSelf;
    fortify.magnitudeMin = fortify.magnitudeMax = 5;
    fortify.duration = 60;
    spell.GetEffects()[1] = fortify;
    // With FlagAutoCalc set, the stored cost is made to agree with the computed one, so that the
    // shown cost and the cost read back can both be compared with GetCost.
    spell.SetCost(spell.ComputeCost());
    ASSERT_NE(Open(spell), nullptr);
    EXPECT_EQ(Shown(SpellType), "Power");
    EXPECT_EQ(Shown(EffectRow::Effect + 0), "Fire Damage");
    EXPECT_EQ(Shown(EffectRow::Range + 0), "Target");
    // Attribute number 3 appears by its name, and below it has to come back as the number 3.
    EXPECT_EQ(Shown(EffectRow::SkillOrAttribute + 1), "Agility");
    EXPECT_EQ(Shown(EffectRow::BaseCost + 0), "5.00");
    EXPECT_EQ(Shown(SpellCost), std::to_string(spell.GetCost()));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, EffectRow::Area + 1)));     // Self
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, EffectRow::Duration + 2))); // an empty row
    // A row without an effect shows a zero in its disabled field and does not leave it blank.
    EXPECT_EQ(Shown(EffectRow::Duration + 2), "0");

    // A new record holds none of the values set above, so whatever matches below must have come
    // out of the controls.
    VRK3ObjectSPEL read;
    read.ReadDialog(dialog_);
    EXPECT_STREQ(read.GetID(), "flame");
    EXPECT_STREQ(read.GetName(), "Flame");
    EXPECT_EQ(read.GetSpellType(), VRK3ObjectSPEL::TypePower);
    EXPECT_EQ(read.GetCost(), spell.GetCost());
    EXPECT_EQ(read.GetSpellFlags(), spell.GetSpellFlags());
    for (int slot = 0; slot < 2; ++slot) {
        const EffectEntry& a = read.GetEffects()[slot];
        const EffectEntry& b = spell.GetEffects()[slot];
        EXPECT_EQ(a.effect, b.effect) << slot;
        EXPECT_EQ(a.attribute, b.attribute) << slot;
        EXPECT_EQ(a.range, b.range) << slot;
        EXPECT_EQ(a.area, b.area) << slot;
        EXPECT_EQ(a.duration, b.duration) << slot;
        EXPECT_EQ(a.magnitudeMin, b.magnitudeMin) << slot;
        EXPECT_EQ(a.magnitudeMax, b.magnitudeMax) << slot;
    }
    // The rows after the two effects are read as well, and an empty row must not turn into an
    // effect.
    EXPECT_FALSE(read.GetEffects()[2].IsUsed());

    // The user picks another range: the row's cost and the spell's follow.
    ASSERT_TRUE(ui::PickEntry(GetDlgItem(dialog_, EffectRow::Range + 0), "Touch"));
    // SpellmakingProc does not react to selections, so the test makes the update itself after the
    // pick.
    UpdateSpellCost(dialog_, VRK3ObjectSPEL::TypePower);
    VRK3ObjectSPEL touch;
    touch.ReadDialog(dialog_);
    EXPECT_EQ(touch.GetEffects()[0].range, RangeTouch);
    // The expected cost is computed from the record just read, which already has the range Touch,
    // so a cost left over from Target would show up if the two differ.
    EXPECT_EQ(Shown(SpellCost), std::to_string(touch.ComputeCost()));
}

} // namespace

// The record side of the Spellmaking, Enchanting and Alchemy dialogs, driven
// through the dialog services as their procedures drive them.
#include "ObjectTestSupport.h"
#include "objects/ComboFillers.h"
#include "objects/EffectRows.h"
#include "objects/MagicEffectTables.h"
#include "objects/SpellDialog.h"
#include "objects/VRK3MagicEffect.h"
#include "objects/VRK3ObjectALCH.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectSPEL.h"

namespace {

using namespace object_test;

constexpr std::int16_t FireDamage = 14;       // any range, harmful
constexpr std::int16_t FortifyAttribute = 79; // takes an attribute, Self only
constexpr std::int16_t DrainSkill = 21;       // takes a skill
constexpr std::int16_t Chameleon = 40;        // magnitudes limited to 100
constexpr std::int16_t SummonImp = 102;       // no magnitude
// Control ids used as keys into dialog_. Controls that repeat per effect row are addressed through
// EffectRow instead, as a base id plus the row number.
constexpr int SpellType = 1050, SpellCost = 1295, CastType = 1081, EnchantCost = 1374, Charge = 1085;
constexpr int PotionValue = 1084;

// Leaves skill and attribute as a new EffectEntry has them, so a test of an effect that takes one
// must set it on the result before storing the entry in a slot.
EffectEntry Entry(std::int16_t effect, std::int8_t range, std::int32_t minimum, std::int32_t maximum,
                  std::int32_t duration, std::int32_t area = 0) {
    EffectEntry entry;
    entry.effect = effect;
    entry.range = range;
    entry.magnitudeMin = minimum;
    entry.magnitudeMax = maximum;
    entry.duration = duration;
    entry.area = area;
    return entry;
}

// Compares slot by slot, so an effect that moved to another slot fails even when the set of
// effects is the same. For a slot that is unused in the first list only the effect number counts;
// its other fields may differ.
void ExpectSameSlots(const EffectList& a, const EffectList& b) {
    for (int slot = 0; slot < EffectList::SlotCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(a[slot].effect, b[slot].effect);
        if (!a[slot].IsUsed()) continue;
        EXPECT_EQ(a[slot].skill, b[slot].skill);
        EXPECT_EQ(a[slot].attribute, b[slot].attribute);
        EXPECT_EQ(a[slot].range, b[slot].range);
        EXPECT_EQ(a[slot].area, b[slot].area);
        EXPECT_EQ(a[slot].duration, b[slot].duration);
        EXPECT_EQ(a[slot].magnitudeMin, b[slot].magnitudeMin);
        EXPECT_EQ(a[slot].magnitudeMax, b[slot].magnitudeMax);
    }
}

// Runs the records' dialog code with null window handles. What FillDialog shows lands in dialog_,
// and ReadDialog takes its values from there, so a test can look at the controls, or change them,
// between the two calls.
class EffectDialogs : public GameDataStore {
protected:
    void SetUp() override {
        // Pins the base costs that the expected numbers rest on: with 5 for Fire Damage, a touch
        // effect of 10 to 20 for one second costs 3.75.
        Store().GetMagicEffect(FireDamage)->GetData().baseCost = 5.0f;
        Store().GetMagicEffect(FortifyAttribute)->GetData().baseCost = 1.0f;
    }
    // What the dialog procedures fill before the record's FillDialog.
    void FillRowCombos(int mode) {
        // Has to run before FillDialog, which selects a row's effect in a combo that is already
        // filled. The mode decides which effects are offered: the spell and enchantment tests pass
        // EffectComboAll, the potion test EffectComboSelf.
        for (int row = 0; row < EffectList::SlotCount; ++row)
            FillMagicEffectCombo(nullptr, EffectRow::Effect + row, mode);
    }
    void FillSpellTypes() {
        // Stores each type's number as the item's data beside its shown name, so the selection can
        // be turned back into a type whatever the text says.
        for (int type = 0; type < VRK3ObjectSPEL::SpellTypeCount; ++type)
            dialog_.entries[SpellType].push_back({GetSpellTypeName(type), type});
    }
    void FillCastTypes() {
        for (int type = 0; type < VRK3ObjectENCH::CastTypeCount; ++type)
            dialog_.entries[CastType].push_back({GetCastTypeName(type), type});
    }
    // Shared by every dialog that one test opens. A second FillDialog on it writes over the row
    // controls of the first, since spells and enchantments use the same EffectRow ids.
    FakeDialog dialog_;
};

// Fills the dialog from one spell and reads it into a second, blank one. Whatever the second holds
// can therefore only have come through the controls.
TEST_F(EffectDialogs, ASpellComesBackFromItsDialogAsItWent) {
    FillRowCombos(EffectComboAll);
    FillSpellTypes();
    VRK3ObjectSPEL spell;
    spell.SetID("zap");
    spell.SetName("Zap");
    spell.SetSpellFlags(VRK3ObjectSPEL::FlagAutoCalc | VRK3ObjectSPEL::FlagPCStartSpell);
    spell.GetEffects()[0] = Entry(FireDamage, RangeTarget, 10, 20, 3, 5);
    EffectEntry fortify = Entry(FortifyAttribute, RangeSelf, 5, 7, 30);
    // Set by hand because Fortify Attribute needs a target; index 6 is the one shown as
    // "Personality" below.
    fortify.attribute = 6;
    spell.GetEffects()[1] = fortify;
    EffectEntry drain = Entry(DrainSkill, RangeTouch, 2, 3, 10);
    drain.skill = 17;
    // Slot 2 stays empty on purpose: the gap shows that rows keep their slot numbers on the way
    // out and back, and are not packed together.
    spell.GetEffects()[3] = drain;
    // The automatic cost has to be current before the dialog opens, because the text shown and the
    // cost read back are both compared with GetCost.
    spell.SetCost(spell.ComputeCost());
    spell.FillDialog(nullptr);
    EXPECT_EQ(dialog_.texts[1028], "zap");
    EXPECT_EQ(dialog_.texts[EffectRow::Effect + 0], "Fire Damage");
    EXPECT_EQ(dialog_.texts[EffectRow::SkillOrAttribute + 1], "Personality");
    EXPECT_EQ(dialog_.texts[EffectRow::Range + 0], "Target");
    EXPECT_EQ(dialog_.texts[EffectRow::BaseCost + 0], "5.00");
    // Row 1 holds the Self effect, row 2 holds nothing. Both lose controls, but for different
    // reasons: the range rules out an area, while an empty row has nothing to edit.
    EXPECT_FALSE(dialog_.IsEnabled(EffectRow::Area + 1));     // Self: no area
    EXPECT_FALSE(dialog_.IsEnabled(EffectRow::Duration + 2)); // an empty row
    EXPECT_FALSE(dialog_.IsEnabled(SpellCost));               // automatic
    EXPECT_TRUE(dialog_.checks[1216]);
    EXPECT_EQ(dialog_.texts[SpellCost], std::to_string(spell.GetCost()));

    VRK3ObjectSPEL read;
    read.ReadDialog(nullptr);
    EXPECT_STREQ(read.GetID(), "zap");
    EXPECT_STREQ(read.GetName(), "Zap");
    EXPECT_EQ(read.GetSpellType(), 0);
    EXPECT_EQ(read.GetCost(), spell.GetCost());
    EXPECT_EQ(read.GetSpellFlags(), spell.GetSpellFlags());
    // Compares all the slots, including the empty slot 2 between the two used ones.
    ExpectSameSlots(read.GetEffects(), spell.GetEffects());
    EXPECT_TRUE(read.IsModified());
}

// An ability is not cast, so the rows show no costs and the automatic calculation is out of play.
// The stored cost of 33 must still pass through the dialog untouched.
TEST_F(EffectDialogs, AnUncastableSpellShowsNoCostsAndKeepsItsCost) {
    FillRowCombos(EffectComboAll);
    FillSpellTypes();
    VRK3ObjectSPEL ability;
    ability.SetID("strong");
    ability.SetSpellType(VRK3ObjectSPEL::TypeAbility);
    // The flag is set although it cannot apply to an ability. The dialog shows the box unchecked
    // all the same, and the cost is not recomputed to replace the 33.
    ability.SetSpellFlags(VRK3ObjectSPEL::FlagAutoCalc | VRK3ObjectSPEL::FlagPCStartSpell);
    ability.SetCost(33);
    ability.GetEffects()[0] = Entry(FireDamage, RangeSelf, 10, 20, 3);
    ability.FillDialog(nullptr);
    EXPECT_EQ(dialog_.texts[EffectRow::BaseCost + 0], "");
    EXPECT_EQ(dialog_.texts[EffectRow::TotalCost + 0], "");
    EXPECT_EQ(dialog_.texts[SpellCost], "33");
    EXPECT_FALSE(dialog_.checks[EffectRow::AutoCalc]);
    // Disabled here for another reason than in the test above: there the cost was automatic, here
    // the type of the spell has no use for one.
    EXPECT_FALSE(dialog_.IsEnabled(SpellCost));
    EXPECT_FALSE(dialog_.IsEnabled(1216));
    EXPECT_FALSE(dialog_.IsEnabled(EffectRow::Range + 0));
    EXPECT_FALSE(dialog_.IsEnabled(EffectRow::Duration + 0));
}

// The two dialogs share their row controls but not their limits. The same typed numbers, 150 and
// 250, go through both, so any difference in the result comes from the record's own ReadDialog.
TEST_F(EffectDialogs, TheSpellmakingDialogLimitsBothMagnitudesTheEnchantingOneOnlyTheMaximum) {
    FillRowCombos(EffectComboAll);
    FillSpellTypes();
    FillCastTypes();
    VRK3ObjectSPEL spell;
    spell.GetEffects()[0] = Entry(Chameleon, RangeSelf, 10, 20, 5);
    spell.FillDialog(nullptr);
    // Typed in after FillDialog, as a user would do it; setting the texts earlier would be
    // pointless, because FillDialog writes the entry's 10 and 20 over them.
    dialog_.texts[EffectRow::MagnitudeMin] = "150";
    dialog_.texts[EffectRow::MagnitudeMax] = "250";
    spell.ReadDialog(nullptr);
    EXPECT_EQ(spell.GetEffects()[0].magnitudeMin, 100);
    EXPECT_EQ(spell.GetEffects()[0].magnitudeMax, 100);
    VRK3ObjectENCH enchantment;
    enchantment.GetEffects()[0] = Entry(Chameleon, RangeSelf, 10, 20, 5);
    // Refills the rows from the enchantment, which also clears away the 150 and 250 left by the
    // spell. They are therefore typed in again below.
    enchantment.FillDialog(nullptr);
    dialog_.texts[EffectRow::MagnitudeMin] = "150";
    dialog_.texts[EffectRow::MagnitudeMax] = "250";
    enchantment.ReadDialog(nullptr);
    // The minimum keeps its 150 while the maximum drops to 100, so an enchantment can come back
    // with a minimum above its maximum. Code that uses these entries cannot count on the two being
    // in order.
    EXPECT_EQ(enchantment.GetEffects()[0].magnitudeMin, 150);
    EXPECT_EQ(enchantment.GetEffects()[0].magnitudeMax, 100);
}

TEST_F(EffectDialogs, AnEnchantmentComesBackFromItsDialogWithItsCostAndCharge) {
    FillRowCombos(EffectComboAll);
    FillCastTypes();
    VRK3ObjectENCH enchantment;
    enchantment.SetID("burn");
    enchantment.SetCastType(VRK3ObjectENCH::CastWhenStrikes);
    enchantment.GetEffects()[0] = Entry(FireDamage, RangeTouch, 10, 20, 1);
    enchantment.ComputeCost();
    enchantment.ComputeCharge();
    enchantment.FillDialog(nullptr);
    // The row costs (10 + 20) * 1 * 5 * 0.025 = 3.75. The row shows that exact figure, the record
    // stores it rounded to 4, and the charge comes out at ten times the rounded cost, 40.
    EXPECT_EQ(dialog_.texts[EnchantCost], "4");
    EXPECT_EQ(dialog_.texts[Charge], "40");
    EXPECT_EQ(dialog_.texts[EffectRow::TotalCost + 0], "3.75");
    EXPECT_FALSE(dialog_.IsEnabled(EnchantCost));
    VRK3ObjectENCH read;
    read.ReadDialog(nullptr);
    EXPECT_STREQ(read.GetID(), "burn");
    EXPECT_EQ(read.GetCastType(), VRK3ObjectENCH::CastWhenStrikes);
    EXPECT_EQ(read.GetCost(), 4);
    EXPECT_EQ(read.GetCharge(), 40);
    // Goes with the disabled cost field above: an automatic cost is shown but cannot be typed.
    EXPECT_TRUE(read.IsAutoCalc());
    ExpectSameSlots(read.GetEffects(), enchantment.GetEffects());
    // A constant effect fixes the duration and the range.
    UpdateEnchantEffectControls(nullptr, FireDamage, 0, VRK3ObjectENCH::ConstantEffect);
    EXPECT_EQ(dialog_.texts[EffectRow::Duration + 0], "1");
    EXPECT_FALSE(dialog_.IsEnabled(EffectRow::Duration + 0));
    EXPECT_FALSE(dialog_.IsEnabled(EffectRow::Range + 0));
    // Fire Damage allows any range and the row was filled with Touch, so this selection shows the
    // constant effect moving it to Self.
    EXPECT_EQ(dialog_.SelectedData(EffectRow::Range + 0), RangeSelf);
}

// Potions have one magnitude per row, no choice of range and an item's model, icon, weight and
// value, so their dialog uses partly different controls from the two above.
TEST_F(EffectDialogs, APotionComesBackFromItsDialogAndFixesWhatItsEffectsFix) {
    FillRowCombos(EffectComboSelf);
    VRK3ObjectALCH potion;
    potion.SetID("brew");
    potion.SetName("Brew");
    potion.SetModel("m\\brew.nif");
    potion.SetWeight(0.5f);
    potion.SetAutoCalc(false);
    potion.SetValue(40);
    // Minimum and maximum are equal because the dialog has a single magnitude field for both; two
    // different numbers could not come back as they went.
    EffectEntry fortify = Entry(FortifyAttribute, RangeSelf, 8, 8, 30);
    // Index 0 is a real attribute and must come back as 0, not as "none chosen".
    fortify.attribute = 0;
    potion.GetEffects()[0] = fortify;
    potion.GetEffects()[1] = Entry(SummonImp, RangeSelf, 1, 1, 20);
    potion.FillDialog(nullptr);
    // The potion has no icon, so the button shows this placeholder text. ReadDialog must not take
    // it for a file name, which the empty icon below confirms.
    EXPECT_EQ(dialog_.texts[DialogControl::InventoryImage], "Inventory Image");
    EXPECT_EQ(dialog_.texts[EffectRow::PotionMagnitude + 0], "8");
    EXPECT_EQ(dialog_.texts[EffectRow::PotionMagnitude + 1], "1");
    // Summon Imp has no magnitude: its field shows a fixed 1 and cannot be edited, while the value
    // field stays open because the automatic calculation is off.
    EXPECT_FALSE(dialog_.IsEnabled(EffectRow::PotionMagnitude + 1));
    EXPECT_TRUE(dialog_.IsEnabled(PotionValue));
    VRK3ObjectALCH read;
    read.ReadDialog(nullptr);
    EXPECT_STREQ(read.GetID(), "brew");
    EXPECT_STREQ(read.GetModel(), "m\\brew.nif");
    EXPECT_STREQ(read.GetIcon(), "");
    EXPECT_EQ(read.GetValue(), 40);
    EXPECT_FLOAT_EQ(read.GetWeight(), 0.5f);
    EXPECT_FALSE(read.IsAutoCalc());
    ExpectSameSlots(read.GetEffects(), potion.GetEffects());
    // The running total of the rows and the value when it is automatic.
    dialog_.checks[EffectRow::AutoCalc] = true;
    // The box was checked by hand after reading, so the record itself still has the calculation
    // off; the new value follows the state of the dialog.
    read.UpdateCost(nullptr);
    EXPECT_EQ(dialog_.texts[EffectRow::TotalCost + 0], "240.50");
    EXPECT_EQ(dialog_.texts[PotionValue], "240"); // "%.0f": an exact half goes to the even number
}

} // namespace

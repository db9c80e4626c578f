/*
 * Pins down the arithmetic behind effect entries: what an effect costs, how that cost becomes a
 * 16-bit number, which range a new effect starts with, and how amounts are forced into what the
 * effect allows. The cost tests need a loaded store, because base costs and the multiplier are
 * read from it and the fixture sets the former. The other tests call the functions directly with
 * flags or effect numbers and set up no store.
 */
#include "objects/EffectList.h"

#include "ObjectTestSupport.h"
#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/MagicEffectTables.h"
#include "objects/VRK3GameSetting.h"
#include "objects/VRK3MagicEffect.h"

namespace {

using namespace object_test;

constexpr std::int16_t FireDamage = 14;   // Self, Touch, Target; harmful
constexpr std::int16_t DetectAnimal = 64; // Self only; the duration counts as it is

EffectEntry Entry(std::int16_t effect, std::int8_t range, std::int32_t minimum, std::int32_t maximum,
                  std::int32_t duration = 0, std::int32_t area = 0) {
    EffectEntry entry;
    entry.effect = effect;
    entry.range = range;
    entry.magnitudeMin = minimum;
    entry.magnitudeMax = maximum;
    entry.duration = duration;
    entry.area = area;
    return entry;
}

class EffectCosts : public GameDataStore {
protected:
    void SetUp() override {
        // Chosen base costs, so that the expected values below do not depend on the defaults in
        // the effect table.
        Store().GetMagicEffect(FireDamage)->GetData().baseCost = 5.0f;
        Store().GetMagicEffect(DetectAnimal)->GetData().baseCost = 2.0f;
    }
};

TEST_F(EffectCosts, FollowTheCostFormulaWithItsRoundings) {
    struct Case {
        EffectEntry entry;
        float cost;
        std::uint16_t rounded;
    };
    // With the multiplier at its default 0.5 the figures follow ((min + max) * duration + area) *
    // base * 0.5 * 0.05, times 1.5 for Target. Touch 10 to 20 gives 30 * 5 * 0.025 = 3.75, Target
    // 5.625, and three seconds 90 * 0.125 = 11.25. Area counts by itself: 10 * 0.125 = 1.25. An
    // entry with effect -1 costs nothing.
    for (const Case& c : {Case{Entry(FireDamage, RangeTouch, 10, 20), 3.75f, 4},
                          Case{Entry(FireDamage, RangeTarget, 10, 20), 5.625f, 6},
                          Case{Entry(FireDamage, RangeSelf, 10, 20, 3), 11.25f, 11},
                          Case{Entry(FireDamage, RangeTouch, 0, 0, 0, 10), 1.25f, 1},
                          // Without the bit the duration counts at least 1; with it as it is.
                          Case{Entry(FireDamage, RangeTouch, 10, 20, -5), 3.75f, 4},
                          Case{Entry(DetectAnimal, RangeSelf, 10, 20, 0), 0.0f, 0},
                          Case{Entry(-1, RangeSelf, 10, 20), 0.0f, 0}}) {
        EXPECT_FLOAT_EQ(GetEffectCost(c.entry), c.cost) << c.entry.effect << " " << int(c.entry.range);
        EXPECT_EQ(RoundedCost(GetEffectCost(c.entry)), c.rounded);
    }
    // The multiplier is the game setting's current value.
    Store().GetGameSettings()->Get(GameSettingRow::EffectCostMult)->SetFloat(1.0f);
    // Twice the 3.75 above, since the multiplier went from 0.5 to 1; the cost must be computed
    // afresh, not remembered.
    EXPECT_FLOAT_EQ(GetEffectCost(Entry(FireDamage, RangeTouch, 10, 20)), 7.5f);
}

// Harmless effects try Self, Touch, Target in that order, harmful ones the reverse. With no range
// allowed at all the answer is still Self, so callers get a valid range in every case.
TEST(EffectList, TheDefaultRangePrefersTheHarmfulEnd) {
    EXPECT_EQ(GetDefaultRange(EffectAllowsSelf | EffectAllowsTouch | EffectAllowsTarget), RangeSelf);
    EXPECT_EQ(GetDefaultRange(EffectHarmful | EffectAllowsSelf | EffectAllowsTouch | EffectAllowsTarget),
              RangeTarget);
    EXPECT_EQ(GetDefaultRange(EffectHarmful | EffectAllowsSelf | EffectAllowsTouch), RangeTouch);
    EXPECT_EQ(GetDefaultRange(EffectAllowsTouch | EffectAllowsTarget), RangeTouch);
    EXPECT_EQ(GetDefaultRange(EffectAllowsTarget), RangeTarget);
    EXPECT_EQ(GetDefaultRange(EffectHarmful), RangeSelf);
    // Too large a cost wraps and is not capped: 70000 - 65536 leaves 4464.
    EXPECT_EQ(RoundedCost(70000.4f), static_cast<std::uint16_t>(70000 & 0xFFFF));
}

// A capability an effect lacks is stored as 1, not 0. The second argument switches on the upper
// limit of 100: without it the 300 stays.
TEST(EffectList, AmountsFollowTheEffectsCapabilities) {
    EffectEntry summon = Entry(102, RangeSelf, 5, 9, 30); // no magnitude
    NormaliseAmounts(summon, true);
    EXPECT_EQ(summon.magnitudeMin, 1);
    EXPECT_EQ(summon.magnitudeMax, 1);
    EffectEntry chameleon = Entry(40, RangeSelf, 150, 300, 5); // limited to 100
    NormaliseAmounts(chameleon, false);
    EXPECT_EQ(chameleon.magnitudeMax, 300);
    NormaliseAmounts(chameleon, true);
    EXPECT_EQ(chameleon.magnitudeMin, 100);
    EXPECT_EQ(chameleon.magnitudeMax, 100);
    EffectEntry lock = Entry(12, RangeTouch, 5, 9, 30); // no duration
    NormaliseAmounts(lock, true);
    EXPECT_EQ(lock.duration, 1);
}

} // namespace

/*
 * Holds the effect and school tables and answers lookups on them. Position is the key: an effect's
 * index is its place in MagicEffectFlags and also its offset from FirstMagicEffect among the game
 * setting rows, so both must keep the same order. Schools and ranges find their names by offset in
 * the same way. The lookups by index check their range first and give 0 or an empty text outside
 * it. Display names are fetched from the settings on each call, so a search by name follows the
 * settings' current text.
 */
#include "objects/MagicEffectTables.h"

#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "platform/AsciiCase.h"

// clang-format off
const std::uint32_t MagicEffectFlags[MagicEffectCount] = {
    0x11C8, //   0 sEffectWaterBreathing
    0x11C0, //   1 sEffectSwiftSwim
    0x11C8, //   2 sEffectWaterWalking
    0x11E0, //   3 sEffectShield
    0x11E0, //   4 sEffectFireShield
    0x11E0, //   5 sEffectLightningShield
    0x11E0, //   6 sEffectFrostShield
    0x11D0, //   7 sEffectBurden
    0x11C0, //   8 sEffectFeather
    0x11C0, //   9 sEffectJump
    0x11E0, //  10 sEffectLevitate
    0x11C0, //  11 sEffectSlowFall
    0x11184, //  12 sEffectLock
    0x11184, //  13 sEffectOpen
    0x1F0, //  14 sEffectFireDamage
    0x1F0, //  15 sEffectShockDamage
    0x1F0, //  16 sEffectFrostDamage
    0x11D2, //  17 sEffectDrainAttribute
    0x11F0, //  18 sEffectDrainHealth
    0x11D0, //  19 sEffectDrainSpellpoints
    0x11D0, //  20 sEffectDrainFatigue
    0x11D1, //  21 sEffectDrainSkill
    0x1D2, //  22 sEffectDamageAttribute
    0x1F0, //  23 sEffectDamageHealth
    0x1D0, //  24 sEffectDamageMana
    0x1D0, //  25 sEffectDamageFatigue
    0x1D1, //  26 sEffectDamageSkill
    0x1F0, //  27 sEffectPoison
    0x11D0, //  28 sEffectWeaknessToFire
    0x11D0, //  29 sEffectWeaknessToFrost
    0x11D0, //  30 sEffectWeaknessToShock
    0x11D0, //  31 sEffectWeaknessToMana
    0x11D0, //  32 sEffectWeaknessToCommonDisease
    0x11D0, //  33 sEffectWeaknessToBlightDisease
    0x11D0, //  34 sEffectWeaknessToWitherDisease
    0x11D0, //  35 sEffectWeaknessToPoison
    0x11D0, //  36 sEffectWeaknessToNormalWeapons
    0x1D0, //  37 sEffectDisintegrateWeapon
    0x1D0, //  38 sEffectDisintegrateArmor
    0x11C8, //  39 sEffectInvisibility
    0x31C0, //  40 sEffectChameleon
    0x11C0, //  41 sEffectLight
    0x11C0, //  42 sEffectSanctuary
    0x11C0, //  43 sEffectNightEye
    0x1180, //  44 sEffectCharm
    0x11D8, //  45 sEffectParalyze
    0x11D8, //  46 sEffectSilence
    0x11D0, //  47 sEffectBlind
    0x11D0, //  48 sEffectSound
    0x11180, //  49 sEffectCalmHumanoid
    0x11180, //  50 sEffectCalmCreature
    0x11180, //  51 sEffectFrenzyHumanoid
    0x11180, //  52 sEffectFrenzyCreature
    0x11180, //  53 sEffectDemoralizeHumanoid
    0x11180, //  54 sEffectDemoralizeCreature
    0x11180, //  55 sEffectRallyHumanoid
    0x11180, //  56 sEffectRallyCreature
    0x1C4, //  57 sEffectDispel
    0x111B8, //  58 sEffectSoultrap
    0x1040, //  59 sEffectTelekinesis
    0x104C, //  60 sEffectMark
    0x104C, //  61 sEffectRecall
    0x104C, //  62 sEffectDivineIntervention
    0x104C, //  63 sEffectTriuneIntervention
    0x1040, //  64 sEffectDetectAnimal
    0x1040, //  65 sEffectDetectEnchantment
    0x1040, //  66 sEffectDetectKey
    0x11C0, //  67 sEffectSpellAbsorption
    0x11C0, //  68 sEffectReflect
    0x1CC, //  69 sEffectCureCommonDisease
    0x1CC, //  70 sEffectCureBlightDisease
    0x1CC, //  71 sEffectCureWitherDisease
    0x1CC, //  72 sEffectCurePoison
    0x1CC, //  73 sEffectCureParalyzation
    0x1C2, //  74 sEffectRestoreAttribute
    0x1C0, //  75 sEffectRestoreHealth
    0x1C0, //  76 sEffectRestoreSpellPoints
    0x1C0, //  77 sEffectRestoreFatigue
    0x1C1, //  78 sEffectRestoreSkill
    0x11C2, //  79 sEffectFortifyAttribute
    0x11C0, //  80 sEffectFortifyHealth
    0x11C0, //  81 sEffectFortifySpellpoints
    0x11C0, //  82 sEffectFortifyFatigue
    0x11C1, //  83 sEffectFortifySkill
    0x11C0, //  84 sEffectFortifyManaMultiplier
    0x21192, //  85 sEffectAbsorbAttribute
    0x20190, //  86 sEffectAbsorbHealth
    0x20190, //  87 sEffectAbsorbSpellPoints
    0x20190, //  88 sEffectAbsorbFatigue
    0x21191, //  89 sEffectAbsorbSkill
    0x11C0, //  90 sEffectResistFire
    0x11C0, //  91 sEffectResistFrost
    0x11C0, //  92 sEffectResistShock
    0x11C0, //  93 sEffectResistMana
    0x11C0, //  94 sEffectResistCommonDisease
    0x11C0, //  95 sEffectResistBlightDisease
    0x11C0, //  96 sEffectResistWitherDisease
    0x11C0, //  97 sEffectResistPoison
    0x11C0, //  98 sEffectResistNormalWeapons
    0x11C0, //  99 sEffectResistParalysis
    0x1C0, // 100 sEffectRemoveCurse
    0x11190, // 101 sEffectTurnUndead
    0x9048, // 102 sEffectSummonImp
    0x9048, // 103 sEffectSummonRavager
    0x9048, // 104 sEffectSummonGorrath
    0x9048, // 105 sEffectSummonVorkai
    0x9048, // 106 sEffectSummonAncestralGhost
    0x9048, // 107 sEffectSummonSkeletalMinion
    0x9048, // 108 sEffectSummonLeastBonecrawler
    0x9048, // 109 sEffectSummonGreaterBonecrawler
    0x9048, // 110 sEffectSummonBonelord
    0x9048, // 111 sEffectSummonDuskwing
    0x9048, // 112 sEffectSummonHunger
    0x9048, // 113 sEffectSummonGildedwarden
    0x9048, // 114 sEffectSummonFlameElemental
    0x9048, // 115 sEffectSummonFrostElemental
    0x9048, // 116 sEffectSummonStormElemental
    0x11C0, // 117 sEffectFortifyAttackBonus
    0x1180, // 118 sEffectCommandCreatures
    0x1180, // 119 sEffectCommandHumanoids
    0x5048, // 120 sEffectBoundDagger
    0x5048, // 121 sEffectBoundLongsword
    0x5048, // 122 sEffectBoundMace
    0x5048, // 123 sEffectBoundBattleAxe
    0x5048, // 124 sEffectBoundSpear
    0x5048, // 125 sEffectBoundLongbow
    0x1188, // 126 sEffectExtraSpell
    0x5048, // 127 sEffectBoundCuirass
    0x5048, // 128 sEffectBoundHelm
    0x5048, // 129 sEffectBoundBoots
    0x5048, // 130 sEffectBoundShield
    0x5048, // 131 sEffectBoundGloves
    0x1048, // 132 sEffectCorpus
    0x104C, // 133 sEffectVampirism
    0x1048, // 134 sEffectSummonSentryOrb
    0x40, // 135 sEffectSunDamage
    0x11C8, // 136 sEffectStuntedMana
    0x1048, // 137 sEffectSummonConstruct
    0x1048, // 138 sEffectSummonCreature01
    0x1048, // 139 sEffectSummonCreature02
    0x1048, // 140 sEffectSummonCreature03
    0x1048, // 141 sEffectSummonCreature04
    0x1048, // 142 sEffectSummonCreature05
};
// clang-format on

const MagicSchool MagicSchools[MagicSchoolCount] = {
    {"sSchoolAlteration", {"Alteration Cast", "Alteration Bolt", "Alteration Hit", "Alteration Area"}, 11},
    {"sSchoolConjuration",
     {"Conjuration Cast", "Conjuration Bolt", "Conjuration Hit", "Conjuration Area"},
     13},
    {"sSchoolDestruction",
     {"Destruction Cast", "Destruction Bolt", "Destruction Hit", "Destruction Area"},
     10},
    {"sSchoolIllusion", {"Illusion Cast", "Illusion Bolt", "Illusion Hit", "Illusion Area"}, 12},
    {"sSchoolMysticism", {"Mysticism Cast", "Mysticism Bolt", "Mysticism Hit", "Mysticism Area"}, 14},
    {"sSchoolRestoration",
     {"Restoration Cast", "Restoration Bolt", "Restoration Hit", "Restoration Area"},
     15},
};

// Indexed by MagicSlot, so the order must be cast, bolt, hit, area. These IDs do not depend on the
// school, unlike the default sounds. The array takes its size from SlotCount, so a slot added to
// the enum without a string here would leave a null pointer.
const char* const DefaultVisualIDs[SlotCount] = {"VFX_DefaultCast", "VFX_DefaultBolt", "VFX_DefaultHit",
                                                 "VFX_DefaultArea"};

// Every entry in the table has at least one bit set, so a result of 0 can only mean a bad index.
// As an example, index 0 holds 0x11C8, which is 0x1000 + 0x100 + 0x80 + 0x40 + 0x8: ranges Target,
// Touch and Self are allowed, there is no magnitude, and a short duration is left unchanged in the
// cost.
std::uint32_t GetMagicEffectFlags(std::int32_t index) {
    return index >= 0 && index < MagicEffectCount ? MagicEffectFlags[index] : 0;
}

// Gives the setting's key rather than its text.
std::string_view GetMagicEffectSettingName(std::int32_t index) {
    if (index < 0 || index >= MagicEffectCount) return {};
    // The range check has to come before the cast, because -1 as an unsigned number is 4294967295
    // and would index far outside the names. Index 14 reads the row 14 places after
    // FirstMagicEffect, which has to be "sEffectFireDamage" to agree with the flags table.
    return GameSettingNames[GameSettingRow::FirstMagicEffect + static_cast<std::uint32_t>(index)];
}

// Uses the same row as GetMagicEffectSettingName but returns what the setting says now, so the
// result can differ between calls if the setting is edited.
const char* GetMagicEffectName(std::int32_t index) {
    if (index < 0 || index >= MagicEffectCount) return "";
    return GetGameSettingText(GameSettingRow::FirstMagicEffect + static_cast<std::uint32_t>(index));
}

// Walks the effects in index order and tries both names of one effect before going on to the next.
// The lowest matching index therefore wins: when two effects share a display text, only the first
// can be found by it, and the other needs its setting name. A setting name at index 3 also beats a
// display name at index 7.
std::int32_t FindMagicEffectByName(std::string_view name) {
    for (std::int32_t index = 0; index < MagicEffectCount; ++index)
        if (platform::EqualsNoCase(name, GetMagicEffectName(index)) ||
            platform::EqualsNoCase(name, GetMagicEffectSettingName(index)))
            return index;
    // -1 is outside the table, so passing it on to the lookups above gives 0 or an empty text
    // without a separate check.
    return -1;
}

const char* GetSchoolDefaultSound(std::int32_t school, std::int32_t slot) {
    // Both indices need the check because the result comes from a nested array. SlotCount is the
    // number of slots, not a slot itself. The sounds array has a fixed size of 4, so it must grow
    // together with SlotCount or this test would let a slot past its end.
    if (school < 0 || school >= MagicSchoolCount || slot < 0 || slot >= SlotCount) return "";
    // School 2 with slot 1 gives "Destruction Bolt". The result is a string literal, so it stays
    // valid for the whole run and must not be freed.
    return MagicSchools[school].sounds[slot];
}

const char* GetSchoolName(std::int32_t school) {
    if (school < 0 || school >= MagicSchoolCount) return "";
    // The name comes from the row's position, not from the nameSetting member, so the rows from
    // FirstSchool on must follow the order of MagicSchools: school 3 has to land on
    // "sSchoolIllusion".
    return GetGameSettingText(GameSettingRow::FirstSchool + static_cast<std::uint32_t>(school));
}

const char* GetRangeName(std::int32_t range) {
    // The bounds are the first and last values of MagicRange, so a range added after RangeTarget
    // needs this test widened as well as a setting row of its own.
    if (range < RangeSelf || range > RangeTarget) return "";
    // RangeSelf is 0, so the range value serves directly as the offset: RangeTarget reads the row
    // two after FirstRange.
    return GetGameSettingText(GameSettingRow::FirstRange + static_cast<std::uint32_t>(range));
}

#pragma once
// The fixed tables of the 143 magic effects: the capability flags that spells,
// enchantments, potions and the effect pickers obey, the game setting that
// names each effect, and the six schools of magic with their default sounds
// and governing skills.
#include <cstdint>
#include <string_view>

constexpr std::int32_t MagicEffectCount = 143;
constexpr std::int32_t MagicSchoolCount = 6;

// The capability bits the editor reads; the table carries other bits too,
// which nothing reads.
enum MagicEffectFlag : std::uint32_t {
    EffectUsesSkill = 0x1,            // the entry's skill field is used
    EffectUsesAttribute = 0x2,        // the entry's attribute field (when 0x1 is clear)
    EffectNoDuration = 0x4,           // the duration is forced to 1
    EffectNoMagnitude = 0x8,          // both magnitudes are forced to 1
    EffectHarmful = 0x10,             // the default range prefers Target over Touch over Self
    EffectAllowsSelf = 0x40,          // range Self
    EffectAllowsTouch = 0x80,         // range Touch
    EffectAllowsTarget = 0x100,       // range Target
    EffectDurationUnchanged = 0x1000, // a duration below 1 is not counted as 1 in the cost
    EffectMagnitudeTo100 = 0x2000,    // magnitudes are limited to 100
    EffectNoTrap = 0x20000,           // no trap spell may use it
};

// Ranges of an effect entry.
enum MagicRange : std::int32_t { RangeSelf = 0, RangeTouch = 1, RangeTarget = 2 };

extern const std::uint32_t MagicEffectFlags[MagicEffectCount];

// The flags of an effect index; 0 (nothing allowed) outside 0 to 142.
std::uint32_t GetMagicEffectFlags(std::int32_t index);
// The name of the game setting that names an effect ("sEffectWaterBreathing"
// for 0), and the current text of that setting (the effect's display name);
// empty outside 0 to 142.
std::string_view GetMagicEffectSettingName(std::int32_t index);
const char* GetMagicEffectName(std::int32_t index);
// The effect whose display name or setting name is the text (any letter
// case), or -1.
std::int32_t FindMagicEffectByName(std::string_view name);

struct MagicSchool {
    const char* nameSetting; // "sSchoolAlteration" ...
    // Default sounds by slot: cast, bolt, hit, area.
    const char* sounds[4];
    std::int32_t governingSkill; // skill index
};
extern const MagicSchool MagicSchools[MagicSchoolCount];

// Sound and visual slots of an effect, in the order of the fields.
enum MagicSlot : std::int32_t { SlotCast = 0, SlotBolt = 1, SlotHit = 2, SlotArea = 3, SlotCount = 4 };
// "VFX_DefaultCast", "VFX_DefaultBolt", "VFX_DefaultHit", "VFX_DefaultArea".
extern const char* const DefaultVisualIDs[SlotCount];
constexpr const char* DefaultParticleTexture = "Tx_Default.tga";

// The school's default sound of a slot, "" for a school outside 0 to 5; the
// school's name (its setting's current text).
const char* GetSchoolDefaultSound(std::int32_t school, std::int32_t slot);
const char* GetSchoolName(std::int32_t school);
// The range's name: the text of "sRangeSelf", "sRangeTouch" or "sRangeTarget".
const char* GetRangeName(std::int32_t range);

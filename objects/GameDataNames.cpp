/*
 * Turns an index into a display name. The public functions each hand their own table to NameOf,
 * which asks the data handler services for the loaded setting's text and falls back to the word in
 * the table. The tables are constant, so a name changes between calls only when the service or its
 * settings do.
 */
#include "objects/GameDataNames.h"

#include "records/DataHandler.h"

namespace {

struct NamedSetting {
    const char* setting;
    const char* text; // shown while no setting of that name is loaded
};

// The position is the skill index, so rows must not be reordered: index 0 is Block and 26 is
// Handtohand.
constexpr NamedSetting Skills[SkillCount] = {
    {"sSkillBlock", "Block"},
    {"sSkillArmorer", "Armorer"},
    {"sSkillMediumarmor", "Mediumarmor"},
    {"sSkillHeavyarmor", "Heavyarmor"},
    {"sSkillBluntweapon", "Bluntweapon"},
    {"sSkillLongblade", "Longblade"},
    {"sSkillAxe", "Axe"},
    {"sSkillSpear", "Spear"},
    {"sSkillAthletics", "Athletics"},
    {"sSkillEnchant", "Enchant"},
    {"sSkillDestruction", "Destruction"},
    {"sSkillAlteration", "Alteration"},
    {"sSkillIllusion", "Illusion"},
    {"sSkillConjuration", "Conjuration"},
    {"sSkillMysticism", "Mysticism"},
    {"sSkillRestoration", "Restoration"},
    {"sSkillAlchemy", "Alchemy"},
    {"sSkillUnarmored", "Unarmored"},
    {"sSkillSecurity", "Security"},
    {"sSkillSneak", "Sneak"},
    {"sSkillAcrobatics", "Acrobatics"},
    {"sSkillLightarmor", "Lightarmor"},
    {"sSkillShortblade", "Shortblade"},
    {"sSkillMarksman", "Marksman"},
    {"sSkillMercantile", "Mercantile"},
    {"sSkillEloquence", "Eloquence"},
    {"sSkillHandtohand", "Handtohand"},
};

constexpr NamedSetting Attributes[AttributeCount] = {
    {"sAttributeStrength", "Strength"},
    {"sAttributeIntelligence", "Intelligence"},
    {"sAttributeWillpower", "Willpower"},
    {"sAttributeAgility", "Agility"},
    {"sAttributeSpeed", "Speed"},
    {"sAttributeEndurance", "Endurance"},
    {"sAttributePersonality", "Personality"},
    {"sAttributeLuck", "Luck"},
};

constexpr NamedSetting Specializations[SpecializationCount] = {{"sSpecializationCombat", "Combat"},
                                                               {"sSpecializationMagic", "Magic"},
                                                               {"sSpecializationStealth", "Stealth"}};

// Count is deduced from the table passed, so the bound follows it: index 8 names a skill but gives
// the empty text for an attribute.
template <int Count> const char* NameOf(const NamedSetting (&table)[Count], int32_t index) {
    if (index < 0 || index >= Count) return "";
    const auto& services = GetDataHandlerServices();
    // The service may not be installed, or may return null; both lead to the table's own word. A
    // text that is empty but not null is returned as it stands.
    const char* text = services.gameSettingText ? services.gameSettingText(table[index].setting) : nullptr;
    return text ? text : table[index].text;
}

} // namespace

const char* GetSkillName(int32_t index) {
    return NameOf(Skills, index);
}

const char* GetAttributeName(int32_t index) {
    return NameOf(Attributes, index);
}

const char* GetSpecializationName(int32_t index) {
    return NameOf(Specializations, index);
}

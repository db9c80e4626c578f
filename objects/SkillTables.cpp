/*
 * Turns a skill, attribute or specialization index into the text shown for it. The three getters
 * pass their count and first settings row to NameOf, which checks the index and adds it to that
 * row. The name arrays take no part in that lookup, so reordering an array without its rows would
 * make the two disagree.
 */
#include "objects/SkillTables.h"

#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"

// The position is the skill index: "sSkillAthletics" is entry 8, so GetSkillName(8) reads the row
// eight after FirstSkill.
const char* const SkillNames[SkillCount] = {
    "sSkillBlock",       "sSkillArmorer",    "sSkillMediumarmor", "sSkillHeavyarmor",  "sSkillBluntweapon",
    "sSkillLongblade",   "sSkillAxe",        "sSkillSpear",       "sSkillAthletics",   "sSkillEnchant",
    "sSkillDestruction", "sSkillAlteration", "sSkillIllusion",    "sSkillConjuration", "sSkillMysticism",
    "sSkillRestoration", "sSkillAlchemy",    "sSkillUnarmored",   "sSkillSecurity",    "sSkillSneak",
    "sSkillAcrobatics",  "sSkillLightarmor", "sSkillShortblade",  "sSkillMarksman",    "sSkillMercantile",
    "sSkillEloquence",   "sSkillHandtohand",
};

const char* const AttributeNames[AttributeCount] = {
    "sAttributeStrength", "sAttributeIntelligence", "sAttributeWillpower",   "sAttributeAgility",
    "sAttributeSpeed",    "sAttributeEndurance",    "sAttributePersonality", "sAttributeLuck",
};

const char* const SpecializationNames[SpecializationCount] = {
    "sSpecializationCombat",
    "sSpecializationMagic",
    "sSpecializationStealth",
};

// Rows run in the order of SkillNames, so a moved skill must move in both. Row 8, for
// "sSkillAthletics", has two labels and leaves columns 2 and 3 null; row 9 fills all four.
const char* const SkillUseActions[SkillCount][SkillUseValueCount] = {
    {"Successful block"},
    {"Successful repair"},
    {"Hit by opponent"},
    {"Hit by opponent"},
    {"Successful attack"},
    {"Successful attack"},
    {"Successful attack"},
    {"Successful attack"},
    {"Second of running", "Second of swimming"},
    {"Recharge item", "Use magic item", "Create magic item", "Cast When Strikes"},
    {"Successful cast"},
    {"Successful cast"},
    {"Successful cast"},
    {"Successful cast"},
    {"Successful cast"},
    {"Successful cast"},
    {"Potion creation", "Ingredient use"},
    {"Hit by opponent"},
    {"Defeat trap", "Pick lock"},
    {"Avoid notice", "Successful pick-pock"},
    {"Jump", "Fall"},
    {"Hit by opponent"},
    {"Successful attack"},
    {"Successful attack"},
    {"Successful bargain", "Successful bribe"},
    {"Successful persuasion", "Failed persuasion"},
    {"Successful attack"},
};

namespace {

// The tables name the game settings of a run of rows (a test checks that
// they agree), so a name is read by its row.
const char* NameOf(std::int32_t count, std::uint32_t firstRow, std::int32_t index) {
    // Tested while still signed: -1 cast to unsigned would wrap and select the row before the run.
    // With a count of 8, index 7 is the last one accepted.
    if (index < 0 || index >= count) return "";
    return GetGameSettingText(firstRow + static_cast<std::uint32_t>(index));
}

} // namespace

const char* GetSkillName(std::int32_t index) {
    return NameOf(SkillCount, GameSettingRow::FirstSkill, index);
}

const char* GetAttributeName(std::int32_t index) {
    return NameOf(AttributeCount, GameSettingRow::FirstAttribute, index);
}

const char* GetSpecializationName(std::int32_t index) {
    return NameOf(SpecializationCount, GameSettingRow::FirstSpecialization, index);
}

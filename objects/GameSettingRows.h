#pragma once
// The row numbers of the game settings that the editor's own code reads, found
// in the name table when the code is compiled (a misspelt name does not build).
// A run of names (the 27 skills, the 143 magic effects ...) is named by its
// first row; the run's order is the order of the indexes it names.
#include "objects/GameSettingNames.h"

#include <cstdint>
#include <string_view>

namespace GameSettingRow {

// The row of a name as it is written in the table (letter case counts here).
consteval std::uint32_t Of(std::string_view name) {
    for (std::uint32_t row = 0; row < GameSettingCount; ++row)
        if (GameSettingNames[row] == name) return row;
    throw "no game setting has this name";
}

// Runs of names, indexed by the number they name.
inline constexpr std::uint32_t FirstSpecialization = Of("sSpecializationCombat"); // 3 specializations
inline constexpr std::uint32_t FirstAttribute = Of("sAttributeStrength");         // 8 attributes
inline constexpr std::uint32_t FirstSkill = Of("sSkillBlock");                    // 27 skills
inline constexpr std::uint32_t FirstMagicEffect = Of("sEffectWaterBreathing");    // 143 magic effects
inline constexpr std::uint32_t FirstSchool = Of("sSchoolAlteration");             // 6 schools
inline constexpr std::uint32_t FirstSpellType = Of("sTypeSpell");                 // 6 spell types
inline constexpr std::uint32_t FirstCastType = Of("sItemCastOnce");               // 4 cast types
inline constexpr std::uint32_t FirstRange = Of("sRangeSelf");                     // Self, Touch, Target

// Spells, enchantments and potions.
inline constexpr std::uint32_t EffectCostMult = Of("fEffectCostMult");
inline constexpr std::uint32_t MagicItemChargeOnce = Of("iMagicItemChargeOnce");
inline constexpr std::uint32_t MagicItemChargeStrike = Of("iMagicItemChargeStrike");
inline constexpr std::uint32_t MagicItemChargeUse = Of("iMagicItemChargeUse");
inline constexpr std::uint32_t MagicItemChargeConst = Of("iMagicItemChargeConst");
inline constexpr std::uint32_t AlchemyMod = Of("iAlchemyMod");

// Armor weight classes and rating.
inline constexpr std::uint32_t HelmWeight = Of("iHelmWeight");
inline constexpr std::uint32_t PauldronWeight = Of("iPauldronWeight");
inline constexpr std::uint32_t CuirassWeight = Of("iCuirassWeight");
inline constexpr std::uint32_t GauntletWeight = Of("iGauntletWeight");
inline constexpr std::uint32_t GreavesWeight = Of("iGreavesWeight");
inline constexpr std::uint32_t BootsWeight = Of("iBootsWeight");
inline constexpr std::uint32_t ShieldWeight = Of("iShieldWeight");
inline constexpr std::uint32_t LightMaxMod = Of("fLightMaxMod");
inline constexpr std::uint32_t MedMaxMod = Of("fMedMaxMod");
inline constexpr std::uint32_t BaseArmorSkill = Of("iBaseArmorSkill");
inline constexpr std::uint32_t UnarmoredBase1 = Of("fUnarmoredBase1");
inline constexpr std::uint32_t UnarmoredBase2 = Of("fUnarmoredBase2");

// Auto-calculated NPCs.
inline constexpr std::uint32_t PCbaseManaMult = Of("fPCbaseManaMult");
inline constexpr std::uint32_t NPCbaseManaMult = Of("fNPCbaseManaMult");
inline constexpr std::uint32_t AutoSpellChance = Of("fAutoSpellChance");
inline constexpr std::uint32_t AutoPCSpellChance = Of("fAutoPCSpellChance");
inline constexpr std::uint32_t AutoSpellTimesCanCast = Of("iAutoSpellTimesCanCast");
inline constexpr std::uint32_t AutoSpellAttSkillMin = Of("iAutoSpellAttSkillMin");
inline constexpr std::uint32_t FirstAutoSpellSchoolMax = Of("iAutoSpellAlterationMax"); // 6, in school order
inline constexpr std::uint32_t AutoPCSpellMax = Of("iAutoPCSpellMax");
inline constexpr std::uint32_t AutoRepFacMod = Of("iAutoRepFacMod");
inline constexpr std::uint32_t AutoRepLevMod = Of("iAutoRepLevMod");

// Actors and items.
inline constexpr std::uint32_t EncumbranceStrMult = Of("fEncumbranceStrMult");
inline constexpr std::uint32_t SoulGemMult = Of("fSoulGemMult");
inline constexpr std::uint32_t DefaultCellname = Of("sDefaultCellname");

// Messages of the loader.
inline constexpr std::uint32_t MastPlugMismatchMsg = Of("sMastPlugMismatchMsg");
inline constexpr std::uint32_t GeneralMastPlugMismatchMsg = Of("sGeneralMastPlugMismatchMsg");

} // namespace GameSettingRow

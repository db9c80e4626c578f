#pragma once
// The fixed name tables by which the whole editor shows skills, attributes and
// specializations: each index names a game setting, and wherever one of them
// is shown the current text of that setting is shown. The Skill dialog's
// labels of the use values are fixed texts.
#include <cstdint>

constexpr std::int32_t SkillCount = 27;
constexpr std::int32_t AttributeCount = 8;
constexpr std::int32_t SpecializationCount = 3;
constexpr std::int32_t SkillUseValueCount = 4;

// The game-setting names ("sSkillBlock" ..., "sAttributeStrength" ...,
// "sSpecializationCombat" ...), by index.
extern const char* const SkillNames[SkillCount];
extern const char* const AttributeNames[AttributeCount];
extern const char* const SpecializationNames[SpecializationCount];
// The labels of a skill's use values; a skill has one to four, the rest null.
extern const char* const SkillUseActions[SkillCount][SkillUseValueCount];

// The texts shown for an index (the game setting's current text); "" for an
// index outside the table.
const char* GetSkillName(std::int32_t index);
const char* GetAttributeName(std::int32_t index);
const char* GetSpecializationName(std::int32_t index);

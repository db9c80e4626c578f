#pragma once
// The names the editor shows for skills, attributes and specializations: the
// text of the game setting that names each, by index. An index outside its
// table gives the empty text, so a number from a data file never reads past one.
#include <cstdint>

constexpr int32_t SkillCount = 27;
constexpr int32_t AttributeCount = 8;
constexpr int32_t SpecializationCount = 3;

const char* GetSkillName(int32_t index);
const char* GetAttributeName(int32_t index);
const char* GetSpecializationName(int32_t index);

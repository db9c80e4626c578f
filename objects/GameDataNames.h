#pragma once
// The names the editor shows for skills, attributes and specializations: the
// text of the game setting that names each, by index. An index outside its
// table gives the empty text, so a number from a data file never reads past one.
constexpr int SkillCount = 27;
constexpr int AttributeCount = 8;
constexpr int SpecializationCount = 3;

const char* SkillNameText(int index);
const char* AttributeNameText(int index);
const char* SpecializationNameText(int index);

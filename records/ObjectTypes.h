#pragma once
// The 23 object-record kinds in their fixed type-index order (the order the
// Object Window, the object pickers and the inventory lists walk), and the
// display names of every record kind. Tags are four characters held as 32-bit
// little-endian values, the first character in the lowest byte.
#include <cstdint>

constexpr int ObjectTypeCount = 23;

extern const std::uint32_t ObjectTypeTags[ObjectTypeCount];
extern const char* const ObjectTypeNames[ObjectTypeCount];
// The dialog template of each type's edit dialog.
extern const int ObjectTypeDialogTemplates[ObjectTypeCount];

// 0 to 22, or -1 for any other tag.
int GetObjectTypeIndex(std::uint32_t tag);
// The display name of an object kind or of one of the other named kinds. For
// any other tag it reports "Need to add string for FORM_ID '%s'." and gives null.
const char* GetObjectTypeName(std::uint32_t tag);

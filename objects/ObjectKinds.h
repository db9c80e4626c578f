#pragma once
// Registers the object record classes of this library with the store, so the
// loader makes them for their tags, and the tests of the records that use
// other objects (leveled lists, enchanted items). The program and the tests
// call it once.
#include <cstdint>

void RegisterObjectKinds();

// Whether a record of the tag is an item: something an inventory or a leveled
// item list can hold. Doors, enchantments, creatures, leveled creature lists,
// activators, spells, body parts, statics, containers and NPCs are not.
bool IsItemTag(std::uint32_t tag);

#pragma once
// The store lookups that script IDs go through, shared by the compiler (which
// checks that each named record exists) and the link pass (which turns each
// ID into its record). Comparisons ignore ASCII case.
#include "scripting/ScriptFunctionFamilies.h"

#include <cstdint>

class DataHandler;
class VRK3Form;

// The record an ID names for the lookup, or null (also for IDLookup::None and
// a null store). Tag tests of the leveled-list lookups are left to the caller.
VRK3Form* LookUpScriptID(DataHandler* handler, IDLookup lookup, const char* id);

// Whether the ID names the player ("Player", any case).
bool IsPlayerID(const char* id);

// The tag tests of the leveled-list arguments.
bool IsLeveledCreatureTag(std::uint32_t tag);
bool IsCreatureOrListTag(std::uint32_t tag);
bool IsLeveledItemTag(std::uint32_t tag);
bool IsListableItemTag(std::uint32_t tag);

#pragma once
// The creatures and NPCs of the large synthetic data set, made by their
// classes and written by their own Save, so that loading, resolving and
// saving them again gives the same bytes. Everything they name exists in the
// same data set (or is named so that its absence changes nothing saved).
#include <cstdint>

class VRK3File;

struct LargeActorCounts {
    std::uint32_t creatures = 0; // large_creature_... (sound creatures name each other)
    std::uint32_t misc = 0;      // large_misc_... (inventories)
    std::uint32_t spells = 0;    // large_spell_...
    std::uint32_t scripts = 0;   // large_script_...
    std::uint32_t statics = 0;   // large_static_... (activate packages)
    std::uint32_t races = 0, classes = 0, factions = 0; // large_def_...
    std::uint32_t inventoryLines = 3;
};

// The services word the large generator gives class n.
std::uint32_t LargeClassServices(std::uint32_t n);
bool IsLargeActorKind(const char* tag);
// Record n of the kind; false when the file refused it.
bool WriteLargeActor(VRK3File& file, const char* tag, std::uint32_t n, const LargeActorCounts& counts);

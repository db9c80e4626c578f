#pragma once
// The item records of the large synthetic data set, made by their classes and
// written by their own Save, so that loading and saving them again gives the
// same bytes. Everything they name exists in the same data set.
#include <cstdint>

class VRK3File;

struct LargeItemCounts {
    std::uint32_t misc = 0;             // large_misc_... (inventories and leveled items name them)
    std::uint32_t leveledCreatures = 0; // large_leveledcreature_... (leveled creature lists name each other)
    std::uint32_t sounds = 0;           // large_sound_... (doors)
    std::uint32_t enchantments = 0;     // large_enchantment_..., all cast once (scrolls)
};

// Whether the kind is one of the item kinds written here.
bool IsLargeItemKind(const char* tag);
// Record n of the kind; false when the file refused it.
bool WriteLargeItem(VRK3File& file, const char* tag, std::uint32_t n, const LargeItemCounts& counts);

#pragma once
// The coins and soul gems the editor treats specially. Gold is always carried
// as the one-unit coin: a five-, ten-, twenty-five- or hundred-unit coin added
// to an inventory becomes that many one-unit coins. The rows name the objects
// by ID; the objects are those of the current store.
#include <cstdint>

class VRK3Object;

struct GoldRow {
    const char* id;
    std::int32_t value;
};
inline constexpr GoldRow GoldTable[5] = {
    {"Gold_001", 1}, {"Gold_005", 5}, {"Gold_010", 10}, {"Gold_025", 25}, {"Gold_100", 100},
};

struct SoulGemRow {
    const char* id;
    const char* name;
    const char* model;
    const char* icon;
    std::int32_t value;
    float weight;
};
inline constexpr SoulGemRow SoulGemTable[6] = {
    {"Misc_SoulGem_Petty", "Petty Soul Gem", "m\\misc_soulgem_petty.nif", "m\\tx_soulgem_petty.tga", 10,
     0.2f},
    {"Misc_SoulGem_Lesser", "Lesser Soul Gem", "m\\misc_soulgem_lesser.nif", "m\\tx_soulgem_lesser.tga", 20,
     0.5f},
    {"Misc_SoulGem_Common", "Common Soul Gem", "m\\misc_soulgem_common.nif", "m\\tx_soulgem_common.tga", 40,
     1.0f},
    {"Misc_SoulGem_Greater", "Greater Soul Gem", "m\\misc_soulgem_greater.nif", "m\\tx_soulgem_greater.tga",
     60, 1.5f},
    {"Misc_SoulGem_Grand", "Grand Soul Gem", "m\\misc_soulgem_grand.nif", "m\\tx_soulgem_grand.tga", 167,
     2.0f},
    {"Misc_SoulGem_Zozev", "Zozev's Star", "w\\w_art_zozevstar.nif", "w\\tx_art_zozev_star.tga", 5000, 2.0f},
};

// 5, 10, 25 or 100 for the larger coins; 1 for everything else, Gold_001 too.
std::int32_t GetGoldValue(VRK3Object* object);
// A miscellaneous item of one of the five coin rows (a reference: its object).
bool IsGold(VRK3Object* object);
// A miscellaneous item of one of the soul-gem rows (a reference: its object).
bool IsSoulGem(VRK3Object* object);
// A larger coin becomes the one-unit coin of the current store, its count
// multiplied by the coin's value (held to the 32-bit range). An unknown
// "Gold_" ID is reported and stays as it is.
void NormalizeGold(VRK3Object*& object, std::int32_t& count);

#pragma once
// The hint guide (File > Export Data > Hint Guide): one text file for a
// hint-guide author. First every NPC who offers training, with the cell of its
// first placed reference and its three best skills; then every placeable
// object with every cell where it lies, or where a creature, NPC or container
// placed in that cell carries it.
#include <cstdint>

class VRK3Object;

// What the export needs of the actor kinds and their inventories, which live
// in libraries above the store; each filled by its owner. Without them no NPC
// trains and no inventory holds anything.
struct HintGuideServices {
    // The services mask of an NPC's AI data (0x4000: training); false when it has none.
    bool (*aiServices)(VRK3Object* npc, uint32_t* mask) = nullptr;
    // The NPC's 27 skill values in skill order; false when it has none.
    bool (*skillValues)(VRK3Object* npc, uint8_t values[27]) = nullptr;
    // Whether the inventory of a creature, NPC or container record holds the object.
    bool (*inventoryContains)(VRK3Object* holder, VRK3Object* object) = nullptr;
    // The display name of a skill (the text of its game setting).
    const char* (*skillName)(int skill) = nullptr;
};
// Returns the services replaced.
HintGuideServices SetHintGuideServices(const HintGuideServices& services);
const HintGuideServices& GetHintGuideServices();

// Writes the guide of the current store to the path; a file that cannot be
// written gives nothing, without a message.
void ExportHintGuide(const char* path);

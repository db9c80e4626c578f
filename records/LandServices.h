#pragma once
// What the store needs of the land and land-texture records, whose classes
// live in the world library above it: the world installs these at start-up
// (RegisterLandKinds). Without them the store leaves lands and land textures
// to their own Load and Save.
#include <cstdint>

class DataHandler;
class VRK3File;
class VRK3Form;

struct LandServices {
    // Notes in the land where its record lies in its file and the file's
    // last-write time then (IndexLandRecords).
    void (*noteRecord)(VRK3Form* land, std::uint32_t offset, std::int64_t fileTime) = nullptr;
    // Before the land textures are saved: every file index -1, the numbering from 0.
    void (*prepareTextureSave)(DataHandler* handler) = nullptr;
    // Makes sure the land's vertex data is in memory; false when it could not be read.
    bool (*loadData)(VRK3Form* land) = nullptr;
    // Notes in the cell's path grid where the file's current PGRD record
    // lies; false when the record names no cell with a grid or no cell at all.
    bool (*notePathGridRecord)(DataHandler* handler, VRK3File* file) = nullptr;
    // Makes sure a path grid's points are in memory; false when they could not be read.
    bool (*loadPathGrid)(VRK3Form* grid) = nullptr;
};
void SetLandServices(const LandServices& services);
const LandServices& GetLandServices();

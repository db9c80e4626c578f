#pragma once
// A leveled creature list (LEVC): creatures, NPCs and other leveled creature
// lists, each from a player level on. It can be placed in a cell, where the
// editor shows it as the creature marker.
#include "objects/LeveledListRecord.h"
#include "records/AnimatedObject.h"

class VRK3ObjectLEVC : public LeveledListRecord<AnimatedObject> {
public:
    // DATA: "Calculate from all levels <= PC's level".
    static constexpr uint32_t AllLevelsFlag = 0x1;

    VRK3ObjectLEVC();
};

#pragma once
// A leveled item list (LEVI): items and other leveled item lists, each from a
// player level on. It is carried in inventories and never drawn.
#include "objects/LeveledListRecord.h"
#include "records/BoundObject.h"

class VRK3ObjectLEVI : public LeveledListRecord<BoundObject> {
public:
    // DATA: "Calculate for each item in count", "Calculate from all levels <= PC's level".
    static constexpr uint32_t EachItemFlag = 0x1;
    static constexpr uint32_t AllLevelsFlag = 0x2;

    VRK3ObjectLEVI();
};

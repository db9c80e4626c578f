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
    // What a placed list shows, below "Meshes".
    static constexpr const char* MarkerModel = "Meshes\\marker_creature.nif";

    VRK3ObjectLEVC();

    // A new node of the list's own, named with its ID, that holds a copy of
    // the creature marker ("LevCrea Marker"); it becomes the scene node.
    RefPtr<NiNode> Load3D(VRK3Object* reference) override;
    // Gives the marker back to the model loader.
    void ReleaseClones(VRK3Object* reference) override;
};

#pragma once
// What worn armor and clothing put their body parts into: the body-part set
// of an actor reference, three layers (0 skin, 1 clothing, 2 armor) of the 27
// biped slots. The actor code's set implements it.
#include <cstdint>

class VRK3Object;

class BodyPartTarget {
public:
    static constexpr int SkinLayer = 0;
    static constexpr int ClothingLayer = 1;
    static constexpr int ArmorLayer = 2;

    // The value that marks a slot covered, so that a lower layer leaves it empty.
    static VRK3Object* Covered() { return reinterpret_cast<VRK3Object*>(static_cast<std::intptr_t>(-1)); }

    virtual ~BodyPartTarget() = default;
    // Releases what the slot of the layer shows; with store, the slot then
    // holds value (null: free; Covered(): covered) and no item.
    virtual void SetPart(int layer, int slot, bool store, VRK3Object* value) = 0;
    // Records the item's body part for the slot (no part: covers the slot).
    virtual void SetBodyPartRecord(VRK3Object* item, int slot, VRK3Object* part, bool firstPerson) = 0;
};

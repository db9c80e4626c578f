#pragma once
// The objects every loaded data set has, made by the editor when no file
// defines them: the six editor markers, the five gold coins, the six soul gems,
// the four default spell effects and the loot bag. The store makes sure of
// them before the first record of a load is read; the pointers below are valid
// from then until the store is cleared.
#include <cstdint>

class DataHandler;
class VRK3Object;

struct GoldRow {
    const char* id;
    int32_t value;
    VRK3Object* object;
};
struct SoulGemRow {
    const char* id;
    const char* name;
    const char* model;
    const char* icon;
    int32_t value;
    float weight;
    VRK3Object* object;
};
constexpr int GoldRowCount = 5;
constexpr int SoulGemRowCount = 6;
extern GoldRow GoldTable[GoldRowCount];
extern SoulGemRow SoulGemTable[SoulGemRowCount];

// 1, or 5, 10, 25 or 100 for the objects of the gold rows past the first.
int32_t GetGoldValue(VRK3Object* object);
// For a reference, of its base object: a misc item of a gold row.
bool IsGold(VRK3Object* objectOrReference);
// For a reference, of its base object: a misc item of a soul-gem row.
bool IsSoulGem(VRK3Object* objectOrReference);

// The markers in every case; the other built-in objects unless modified.
bool IsBuiltInObject(VRK3Object* object);
// The six marker objects ("DoorMarker", "TravelMarker", "NorthMarker",
// "PrisonMarker", "TempleMarker", "DivineMarker"); null before the first load.
VRK3Object* GetDoorMarker();
VRK3Object* GetTravelMarker();
// Used by the travel destinations when they find the pointer unset.
void SetTravelMarker(VRK3Object* marker);
bool IsMarkerObject(VRK3Object* object);
// Whether the object is the door or the travel marker: references of those are
// never written as references (the door's or actor's own record holds them).
bool IsDoorOrTravelMarker(VRK3Object* object);

// Finds or makes every built-in object; wrongly defined gold and soul gems
// are reported and left as they are.
void CreateBuiltInObjects(DataHandler* handler);
// The store was cleared: the pointers name nothing any more.
void ForgetBuiltInObjects();

#include "render/UndoActions.h"

#include "records/VRK3Object.h"

void ReadRecordedState(VRK3Object* object, UndoEntry& entry) {
    (void)object;
    entry.orientation = Point3();
    entry.position = Point3();
    entry.scale = 1.0f;
}

void RestoreObject(VRK3Object* object, bool withDoorMarker) {
    (void)withDoorMarker;
    if (!object || !object->IsDeleted()) return;
    object->SetDeleted(false);
}

void RemoveObject(VRK3Object* object, bool withDoorMarker) {
    (void)withDoorMarker;
    if (!object || object->IsDeleted()) return;
    object->SetDeleted(true);
}

void ApplyRecordedState(const UndoEntry& state) {
    (void)state;
}

void ReadLandState(std::int32_t action, LandChange& change) {
    (void)action;
    (void)change;
}

void ApplyLandState(const UndoEntry& state) {
    (void)state;
}

#pragma once
// What the undo list does to the records and the land it holds: reading the
// state it records, deleting and restoring objects with their scene nodes and
// use counts, putting a recorded state back, and reading and writing the
// landscape under a recorded change.
#include "render/UndoList.h"

#include <cstdint>

// A reference's placed rotation, position and scale into the entry; zero and
// 1 for any other object.
void ReadRecordedState(VRK3Object* object, UndoEntry& entry);
// Brings a deleted object back (undo of a deletion, redo of a creation). A
// reference is selected, counted as a use of its base object again, shown in
// its cell, and counts its contents; with `withDoorMarker` a door's
// destination marker comes back too. An object that is not deleted is left
// alone, so nothing counts twice; false then.
bool RestoreObject(VRK3Object* object, bool withDoorMarker);
// Deletes an object again (undo of a creation, redo of a deletion); the
// reverse of RestoreObject. An object already deleted is left alone (false).
bool RemoveObject(VRK3Object* object, bool withDoorMarker);
// Puts a reference back where the entry says: its cell, rotation, position,
// scale and scene node.
void ApplyRecordedState(const UndoEntry& state);
// Fills the empty buffers of a change from the land around its centre.
void ReadLandState(std::int32_t action, LandChange& change);
// Writes a recorded land state back and rebuilds every land it touched.
void ApplyLandState(const UndoEntry& state);

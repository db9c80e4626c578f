#pragma once
// Placing references in the world: a new (or reused) reference of an object
// at a position in a cell, and moving a reference with its scene node into
// another cell. The store offers the first as DataHandler::CreateReference.
class DataHandler;
class VRK3Cell;
class VRK3Object;
class VRK3Reference;
struct Point3;

// Makes `reference` (or, when null, a new reference) a placed, modified
// reference of the object. For a new reference `vector` is the direction in
// which it is pushed away from `position` (both are changed in place: the
// distance grows with the object's size, and the position rises onto the land);
// for a given one it is the reference's rotation. Without a cell the cell under
// the position is used (made when missing, `cellCreated` then true); only a new
// reference is added to it. Null, and nothing changed in any cell, when the
// object is not a bound object or its model cannot be built; a given
// reference then stays the caller's.
VRK3Reference* CreateReference(DataHandler* handler, VRK3Object* object, Point3* position, Point3* vector,
                               bool* cellCreated, VRK3Reference* reference, VRK3Cell* cell);

// A new reference of the object at a place in the cell, made in the editor:
// modified, of no file yet, its scene node built only when asked for.
VRK3Reference* PlaceReference(VRK3Cell* cell, VRK3Object* object, const Point3& position,
                              const Point3& rotation);

// Takes the reference (and its scene node) into the cell. A door or travel
// marker moving leaves the cell's modified flag as it was. Always true.
bool MoveReferenceToCell(VRK3Cell* cell, VRK3Reference* reference);

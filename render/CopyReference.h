#pragma once
// A new placed reference that copies an existing one at an offset: the same
// base object, rotation and scale, and of its item data only the owner and
// the owner's rank or variable. It goes into the cell under its new position
// (made, and loaded into the grid, when missing) and into that cell's scene.
class DataHandler;
class VRK3Reference;

// Null when the source is no placed reference of an object, or its model
// cannot be built (reported).
VRK3Reference* CopyReference(DataHandler* handler, VRK3Reference* source, const float offset[3]);

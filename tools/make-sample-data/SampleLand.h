#pragma once
// The sample's landscape: two land textures and the 3 x 3 exterior cells
// around the origin (grid -1 to 1), whose lands have hills that fall below
// the water to the south-west, vertex colours, grass, and dirt on the cell
// (1, -1). Made with the editor's own record classes; the same every run.
class DataHandler;

// Adds the land textures, cells and lands to the store, all modified, for
// the saver to write into the active file. False when a cell cannot be made.
bool AddSampleLand(DataHandler& handler);

// The height the sample's land has at a world position (a multiple of 8).
float SampleLandHeight(float x, float y);

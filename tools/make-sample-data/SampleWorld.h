#pragma once
// The world of the sample game: the master's interior hall and its 3 x 3 block
// of exterior cells around the origin, with references of the placeable kinds;
// and the sample plug-in's changes to them: one reference moved into another
// cell, one deleted and one added.
class DataHandler;

// Adds the cells and references to the store (the master being made is the
// active file). False when an object is missing.
bool AddSampleWorld(DataHandler& handler);
// Changes the loaded master's world for the plug-in being made.
bool ChangeSampleWorld(DataHandler& handler);

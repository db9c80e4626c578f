#pragma once
// The sample's path grids (one in the hall, one in the crossing) and its two
// regions, which share the exterior block between them.
class DataHandler;

bool AddSamplePathGrids(DataHandler& handler);
bool AddSampleRegions(DataHandler& handler);

#pragma once
// The steps of the path-grid generator (GeneratePathGrid in VRK3PathGrid.h),
// open to the tests. Positions are world positions.
#include "engine/Point3.h"

#include <cstdint>
#include <vector>

class NiAVObject;
class VRK3Cell;

struct PathGridBounds {
    Point3 minimum, maximum;
    // False for an interior without a placed object to cover.
    bool valid = false;
};

// The area to cover: an exterior's square with the height range of its land
// and references; an interior's references.
PathGridBounds ScanExteriorBounds(VRK3Cell* cell);
PathGridBounds ScanInteriorBounds(VRK3Cell* cell);
// The candidate positions, column by column; none without a spacing or an
// area. An exterior's also lie on its far edges.
std::vector<Point3> BuildCandidateList(const PathGridBounds& bounds, bool interior,
                                       std::uint16_t granularity);
// Whether an actor could not walk straight from a to b (only while a
// generator run is in progress; false otherwise).
bool IsPathSegmentBlocked(const Point3& a, const Point3& b);
bool IsFloorNormal(const Point3& normal);
// Whether a picked object can carry path points: the land, and placed
// objects other than markers, carried items, lights that weigh something
// and doors that lead nowhere.
bool IsGroundObject(NiAVObject* hit);

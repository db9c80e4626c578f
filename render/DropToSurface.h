#pragma once
// Dropping a placed reference straight up or down until the lowest points of
// its model touch the nearest surface below them: another object, or in the
// exterior the land.
class NiAVObject;
class NiPick;
class VRK3Reference;
struct Point3;

#include <vector>

// True when the reference moved. The query is aimed at the world's object
// root for every pick.
bool DropToSurface(NiPick* query, VRK3Reference* reference);
// The smallest world z of the visible geometry below the node; the largest
// float when there is none. The world vertices must be up to date.
float LowestVertexZ(NiAVObject* node);
// Every world vertex of the geometry below the node (hidden or not) within
// 1.0 of z.
void CollectVerticesNearZ(NiAVObject* node, float z, std::vector<Point3>& out);

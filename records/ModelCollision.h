#pragma once
// Preparing an object's freshly loaded model for display and for the world's
// collision tests: its collision geometry is found or gathered under a
// RootCollisionNode (the object's collision root, hidden and drawn as
// wireframe when shown), nodes are hidden or removed by their names, and the
// record flags 0x10 (no collision), 0x4000 (holds an AvoidNode) and 0x8000 (no
// camera collision) are set. The flags are only ever set here, never cleared.
#include "engine/NiNode.h"

class NiGeometry;
class RootCollisionNode;
class AvoidNode;
class VRK3Object;

// The whole processing of the object's scene node; the argument goes on to the
// object's OnCollisionBuilt unchanged.
void ProcessModelCollision(VRK3Object* object, void* argument);

// The steps it is made of.
// Drops the collision root, then reads the root's markers: "NC" extra data
// gives true (no collision); "RCN" takes the RootCollisionNode below; else a
// RootCollisionNode child, else a scan of the node names.
bool MarkCollisionNodes(VRK3Object* object, NiNode* root);
// Hides, empties or removes children by their names ("NoCollisionCamera",
// "NoCollision", "RemoveInGame", shadow geometry) and notes AvoidNodes; true
// when some part was marked as not colliding.
bool ScanModelNodes(VRK3Object* object, NiNode* node);
// Gathers every node named "Collision..." under the object's collision root
// (made when missing); for a reference such a node is only stripped in place.
bool CollectCollisionNodes(VRK3Object* object, NiAVObject* node, void* argument);

// Folds the node's transform into its child's.
void MergeChildTransform(const NiAVObject* node, NiAVObject* child);
// Takes properties, extra data, controllers and the name off the object and
// its whole subtree.
void StripCollisionObject(NiAVObject* object);
// The same for a reference's "Collision" node and its geometry children, but
// the names stay and nested nodes are not visited.
void StripCollisionNode(NiAVObject* object);

// The object itself when it is of the class, else the first one found depth
// first through node children, the last child first.
RootCollisionNode* FindRootCollisionNode(NiAVObject* object);
AvoidNode* FindAvoidNode(NiAVObject* object);
// The geometry named `name` (without case), searched like the above; a
// geometry whose name does not begin with "Tri " also answers to the name
// without its first four characters ("Tri Head" finds "head").
NiGeometry* FindTriShape(NiAVObject* object, const char* name);

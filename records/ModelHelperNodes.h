#pragma once
// Cleaning a character model of the geometry only the modelling tool needs
// (bounding boxes, shadow shapes, bone placeholders), and finding a model's
// objects by name without regard to case, as bone names are matched.
class NiAVObject;
class NiNode;

// The first object of the tree (the root itself first, depth first) with the
// name, compared without regard to case; null when none.
NiAVObject* FindObjectNoCase(NiAVObject* root, const char* name);
// Same, for a node (geometry of that name is passed over).
NiNode* FindNodeNoCase(NiAVObject* root, const char* name);

// An unshared root loses its "Bounding Box" nodes. Below it a geometry already
// hidden (flag 0x40) is culled and a "Tri Shadow..." one culled and marked so;
// with skeletonOnly every other named geometry but "Tri Bounding Box" is
// removed (a skeleton shows nothing of its own), else only "Tri Bip..." ones.
void RemoveHelperNodes(NiNode* root, bool skeletonOnly);

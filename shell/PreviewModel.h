#pragma once
// What the Preview Window does with a model file, apart from its window:
// loading it under the model root, marking helper shapes as wireframe, the
// length of its own animation and where the camera starts.
#include <string>

class NiAVObject;
class NiNode;

// Empties the model root and loads the file under it, as named or else below
// "Meshes\"; every top-level object of the file becomes a child, the first
// one centred on the origin. The caption becomes "Preview - <path>", or
// "Preview Window" when nothing loaded (false).
bool LoadPreviewModel(NiNode* modelRoot, const char* path, std::string* caption);

// Collision, "Tri Bip01" and "Tri Shadow" shapes and "Bounding Box" get a
// wireframe property at the head of their list.
void MarkHelperNodesWireframe(NiNode* root);

// The latest end time of the controllers below (and on) the object; 0 for none.
float ControllerEndTime(NiAVObject* object);

// Whether the tree holds any controller (the model animates itself).
bool HasControllers(NiAVObject* object);

// The camera's distance for a model: twice the radius of its world bound, and 60.
float PreviewCameraDistance(NiNode* modelRoot);

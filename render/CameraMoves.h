#pragma once
// What moves the user's view: the camera node moved or turned by a direction
// code (keys, mouse and the Preview Window), the mouse orbit, the jump of the
// render window to a world position (the Cell View, the search tools and the
// world tests show things through it), and the release of a scene graph at
// shutdown.
#include "engine/Point3.h"

#include <limits>

class NiNode;
class VRK3Object;

// The camera node's moves by code; see the table in CameraMoves.cpp. The
// amount is clamped to [-4096, 4096]. False for a code above 11. The node is
// not updated: the caller updates it.
bool MoveCamera(NiNode* cameraNode, int code, float amount);

// No pivot: the orbit turns the camera in place.
constexpr float kNoPivot = std::numeric_limits<float>::max();
// dx and dy are the previous mouse position minus the new one. With a pivot
// the camera circles the point straight ahead at the pivot's distance.
bool OrbitCamera(NiNode* cameraNode, const Point3& pivot, int dx, int dy);

// Takes the render window to the position: loads the cells around it, then
// with a reference frames that reference and makes it the selection, and
// without one empties the selection and places the camera above the position
// (message 1038 with the reference or 0). Nothing while the Preview Window is
// open or the render window is closed.
void JumpRenderViewTo(const Point3& position, VRK3Object* reference);

// Empties a scene graph depth first, slot by slot. A null node does nothing.
void ReleaseSceneTree(NiNode* node);

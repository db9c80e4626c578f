#pragma once
// The small red X that the travel, escort and follow package dialogs lay into
// the world to show their position ("View Location"), and that the render
// window lets the user drag while such a dialog is open (AI-marker mode).
#include "engine/RefPtr.h"

class NiAVObject;
class NiNode;
class NiTriShape;

// The name the render window recognises a marker by (it looks for a shape
// whose name contains it).
constexpr const char* kAILocationMarkerName = "AIloc X";

// A flat X of 12 vertices and 20 triangles (both faces) in the horizontal
// plane, opaque red, lit by its own colour only, placed at (x, y, z).
RefPtr<NiTriShape> CreateAILocationMarker(float x, float y, float z);

// Whether a picked object is such a marker.
bool IsAILocationMarker(const NiAVObject* object);

// Hangs the marker under the root and updates its properties, effects and
// transform; takes it out again. Either does nothing without a root.
void AttachAILocationMarker(NiNode* root, NiTriShape* marker);
void DetachAILocationMarker(NiTriShape* marker);

#pragma once
// Small view switches and queries of the render window: wireframe and marker
// display, the window title's cell name, and the land point under a pixel.
#include "engine/Point3.h"

class NiCamera;
class NiPick;
class NiTriShape;
class VRK3Cell;
class VRK3Reference;
struct EditorSceneRoots;

// Flips the wireframe property; true when wireframe is now on.
bool ToggleWireframe(EditorSceneRoots* roots);
// Flips the markers bit of the view flags and hides or shows the editor
// markers of the loaded cells; true when markers are now shown.
bool ToggleMarkers();
// "" for no cell, the ID of an interior, "ID x,y" of an exterior cell. The
// text lives in one buffer that the next call overwrites.
const char* FormatCellName(VRK3Cell* cell);
// Casts the ray of pixel (x, y) through the camera with the query; on a hit
// on a triangle shape its point goes to out (out is untouched otherwise). The
// shape is returned only when wantShape is set.
NiTriShape* PickLandPoint(NiPick* query, NiCamera* camera, int x, int y, Point3* out, bool wantShape);

// Whether actors animate in place (true): when false, an actor reference's
// animation moves its node by the animation's root movement. Print Screen
// toggles it.
extern bool AnimationsInPlace;
// What the animation library does for the render window: poses an animated
// reference once at its rest frame (its animation updated with time -1 as the
// last update). Until the library installs it, nothing is posed.
using AnimationRestHook = void (*)(VRK3Reference* reference);
AnimationRestHook SetAnimationRestHook(AnimationRestHook hook);
// Every animated reference of the cell back at its placed position and pose.
void ResetCellAnimations(VRK3Cell* cell);

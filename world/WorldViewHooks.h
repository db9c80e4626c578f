#pragma once
// What the world object needs of windows and records that later work builds:
// the main window's View menu, the render window (its renderer's background,
// its camera, its selection), the path grids, light objects and the actors'
// skeletons. Each is a registration point that does nothing (or answers the
// fallback named with it) until its owner fills it.
#include "engine/NiColor.h"
#include "engine/Point3.h"

#include <functional>

class NiAVObject;
class VRK3Cell;
class VRK3Object;
class VRK3Reference;

struct WorldViewHooks {
    // View > Bright Light and View > Fog (fallback: both off).
    bool (*brightLight)() = nullptr;
    bool (*fog)() = nullptr;
    // The render window's renderer background (fallback: no renderer).
    void (*setBackground)(const NiColor& color) = nullptr;
    void (*resetBackground)() = nullptr;
    // The render window moves its camera to a point (message 1038; fallback:
    // no render window).
    void (*moveCamera)(const Point3& point) = nullptr;
    // Visits the references of the render window's selection (fallback: none).
    void (*forEachSelected)(const std::function<void(VRK3Object* reference)>& visit) = nullptr;
    // Hangs a cell's path grid in the scene (fallback: path grids are not shown).
    void (*attachPathGrid)(VRK3Cell* cell) = nullptr;
    // Whether a light object can be picked up (fallback: no).
    bool (*lightCanBeCarried)(VRK3Object* light) = nullptr;
    // Brings a buffered reference's node up to date: an actor through its
    // skeleton (fallback: a scene update of the node).
    void (*updateReference)(VRK3Reference* reference, NiAVObject* node) = nullptr;
};
// Returns the hooks replaced.
WorldViewHooks SetWorldViewHooks(const WorldViewHooks& hooks);
const WorldViewHooks& GetWorldViewHooks();

// The hooks with their fallbacks.
bool ViewBrightLight();
bool ViewFog();
void SetViewBackground(const NiColor& color);
void ResetViewBackground();
void MoveRenderCameraHook(const Point3& point);
void ForEachSelectedReferenceHook(const std::function<void(VRK3Object* reference)>& visit);
void AttachPathGridHook(VRK3Cell* cell);
bool LightCanBeCarried(VRK3Object* light);
void UpdateReferenceSkeletonHook(VRK3Reference* reference, NiAVObject* node);

/*
 * Keeps one shared table of view hooks and wraps them in functions that can be called whether or
 * not a hook is set. An unset hook makes a question answer false and an action do nothing, except
 * that a reference's node still gets a plain scene update.
 */
#include "world/WorldViewHooks.h"

#include "engine/NiAVObject.h"

namespace {

WorldViewHooks hooks;

} // namespace

WorldViewHooks SetWorldViewHooks(const WorldViewHooks& next) {
    // Copied before the table is overwritten, so the caller can put the former hooks back.
    const WorldViewHooks previous = hooks;
    hooks = next;
    return previous;
}

const WorldViewHooks& GetWorldViewHooks() {
    return hooks;
}

bool ViewBrightLight() {
    return hooks.brightLight && hooks.brightLight();
}

bool ViewFog() {
    return hooks.fog && hooks.fog();
}

void SetViewBackground(const NiColor& color) {
    if (hooks.setBackground) hooks.setBackground(color);
}

void ResetViewBackground() {
    if (hooks.resetBackground) hooks.resetBackground();
}

void MoveRenderCameraHook(const Point3& point) {
    if (hooks.moveCamera) hooks.moveCamera(point);
}

void ForEachSelectedReferenceHook(const std::function<void(VRK3Object* reference)>& visit) {
    if (hooks.forEachSelected) hooks.forEachSelected(visit);
}

void AttachPathGridHook(VRK3Cell* cell) {
    if (hooks.attachPathGrid) hooks.attachPathGrid(cell);
}

bool LightCanBeCarried(VRK3Object* light) {
    return hooks.lightCanBeCarried && hooks.lightCanBeCarried(light);
}

void UpdateReferenceSkeletonHook(VRK3Reference* reference, NiAVObject* node) {
    // A set hook takes over the whole update; the plain one below does not follow it.
    if (hooks.updateReference) {
        hooks.updateReference(reference, node);
        return;
    }
    if (node) node->Update(0.0f, false, true);
}

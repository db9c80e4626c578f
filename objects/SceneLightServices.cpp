/*
 * Forwards scene-light requests to one installed table of function pointers, falling back to
 * false, null or no action when the pointer or the reference is null.
 */
#include "objects/SceneLightServices.h"

namespace {
SceneLightServices services;
}

SceneLightServices SetSceneLightServices(const SceneLightServices& next) {
    // Copied before the overwrite, so the caller gets the old table by value and can pass it back
    // to restore it.
    const SceneLightServices previous = services;
    services = next;
    return previous;
}

const SceneLightServices& GetSceneLightServices() {
    return services;
}

bool IsWorldIndoors() {
    return services.isIndoors && services.isIndoors();
}

NiPointLight* GetReferenceLight(VRK3Object* reference) {
    return services.getLight && reference ? services.getLight(reference) : nullptr;
}

void ReplaceReferenceLight(VRK3Object* reference, NiPointLight* light) {
    if (services.replaceLight && reference) services.replaceLight(reference, light);
}

void RelightWorld() {
    if (services.relight) services.relight();
}

bool IsLightRadiusShown() {
    return services.lightRadiusShown && services.lightRadiusShown();
}

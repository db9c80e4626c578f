#pragma once
// What the light records and the scene-light attachment need of the world,
// its placed references and the View menu, which live in layers above this
// library. The world installs these at start-up; until then the world counts as
// outdoors, a reference keeps no scene light and nothing is re-lit.
#include "engine/NiPointLight.h"

class VRK3Object;

struct SceneLightServices {
    // Whether the world shows an interior cell.
    bool (*isIndoors)() = nullptr;
    // The scene light a placed reference holds, or null.
    NiPointLight* (*getLight)(VRK3Object* reference) = nullptr;
    // Gives the reference a new scene light (null: none), releasing the old one.
    void (*replaceLight)(VRK3Object* reference, NiPointLight* light) = nullptr;
    // Lights the shown cells again: the current interior, or the exterior grid.
    void (*relight)() = nullptr;
    // Whether View > Light Radius shows the radius of every light.
    bool (*lightRadiusShown)() = nullptr;
};
// Returns the services replaced.
SceneLightServices SetSceneLightServices(const SceneLightServices& services);
const SceneLightServices& GetSceneLightServices();

bool IsWorldIndoors();
NiPointLight* GetReferenceLight(VRK3Object* reference);
void ReplaceReferenceLight(VRK3Object* reference, NiPointLight* light);
void RelightWorld();
bool IsLightRadiusShown();

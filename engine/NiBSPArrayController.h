#pragma once
// Particle system controller variant that emits from a vertex array.

#include "engine/NiParticleSystemController.h"

class NiBSPArrayController : public NiParticleSystemController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiBSPArrayController)
public:
    NiBSPArrayController() = default;
};

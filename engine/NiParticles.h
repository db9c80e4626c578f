/*
 * Adds only its own runtime type and cloning to plain geometry.
 */
#pragma once
// Particle geometry object.

#include "engine/NiGeometry.h"
#include "engine/NiParticlesData.h"

class NiParticles : public NiGeometry {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiParticles)
public:
    NiParticles() = default;
};

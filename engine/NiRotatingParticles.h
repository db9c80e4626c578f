/*
 * Gives rotating particles their own run-time type and cloning, adding no fields to NiParticles.
 */
#pragma once
// Particles that rotate.

#include "engine/NiParticles.h"

class NiRotatingParticles : public NiParticles {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiRotatingParticles)
public:
    NiRotatingParticles() = default;
};

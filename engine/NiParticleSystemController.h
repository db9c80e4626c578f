#pragma once
// Old-style particle system: emission parameters, the saved particles and
// the modifier and collider chains. The engine does not run particle systems
// over time; EmitParticle initialises one new particle, and classes built on
// this one replace where an emitted particle starts (PickEmitterPosition).

#include <vector>

#include "engine/Matrix3.h"
#include "engine/NiColor.h"
#include "engine/NiEmitterModifier.h"
#include "engine/NiParticleCollider.h"
#include "engine/NiParticleModifier.h"
#include "engine/NiTimeController.h"
#include "engine/Point3.h"

class NiAVObject;

class NiParticleSystemController : public NiTimeController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiParticleSystemController)
public:
    NiParticleSystemController() = default;
    bool IsEqualTo(const NiObject* other) const override;
    struct Particle {
        Point3 velocity;
        Point3 rotationAxis;
        float age = 0.0f;
        float lifeSpan = 0.0f;
        float lastUpdate = 0.0f;
        uint16_t generation = 0;
        uint16_t code = 0;
        bool operator==(const Particle& o) const {
            return velocity == o.velocity && rotationAxis == o.rotationAxis && age == o.age &&
                   lifeSpan == o.lifeSpan && lastUpdate == o.lastUpdate && generation == o.generation &&
                   code == o.code;
        }
    };
    // Initialises one new particle of the target's particle data, in the first
    // slot past the valid ones. Spawned from particle `spawnFrom`, it takes that
    // particle's position, velocity and data. Emitted, it gets a random lifetime
    // and a velocity from a random speed and two random angles, and starts at a
    // point of the emitter (PickEmitterPosition) turned and moved into the
    // particle system's frame by rotate and translate; without an emitter object
    // it starts at a box point, untransformed. Gives the particle's index, or -1
    // when the target has no particle data or no free slot.
    int EmitParticle(const Matrix3& rotate, const Point3& translate, int spawnFrom = -1);
    // A random point of the emitter box (draws height, width, depth in that order).
    Point3 PickBoxPoint() const;
    // The runtime's random integers, 0 to 32767; tests install their own source.
    static int Random() { return s_random(); }
    static void SetRandomSource(int (*source)());
    // Turns a random integer into [0, 1].
    static constexpr float kRandomScale = 3.051851e-5f;
    NiAVObject* GetEmitter() const { return m_emitter; }
    void SetEmitter(NiAVObject* emitter) { m_emitter = emitter; }
    void FinishClone() const override;

    float m_speed = 0.0f, m_speedVariation = 0.0f;
    float m_declination = 0.0f, m_declinationVariation = 0.0f;
    float m_planarAngle = 0.0f, m_planarAngleVariation = 0.0f;
    Point3 m_initialNormal = Point3::UNIT_X;
    NiColorA m_initialColor{1, 1, 1, 1};
    float m_initialSize = 1.0f;
    float m_emitStartTime = 0.0f, m_emitStopTime = 0.0f;
    uint8_t m_resetParticleSystem = 0;
    float m_birthRate = 0.0f;
    float m_lifetime = 0.0f, m_lifetimeVariation = 0.0f;
    uint8_t m_useBirthRate = 0;
    uint8_t m_spawnOnDeath = 0;
    Point3 m_emitterDimensions;
    NiAVObject* m_emitter = nullptr; // in the same scene, not counted
    uint16_t m_numSpawnGenerations = 1;
    float m_percentageSpawned = 1.0f;
    uint16_t m_spawnMultiplier = 0;
    float m_spawnSpeedChaos = 0.0f, m_spawnDirChaos = 0.0f;
    uint16_t m_numValid = 0;
    std::vector<Particle> m_particles;
    RefPtr<NiEmitterModifier> m_emitterModifier;
    RefPtr<NiParticleModifier> m_modifiers; // chain head
    RefPtr<NiParticleCollider> m_colliders; // chain head
    uint8_t m_staticTargetBound = 0;

protected:
    // Where an emitted particle starts, in the emitter's frame: the box point.
    virtual Point3 PickEmitterPosition() { return PickBoxPoint(); }

private:
    static int DefaultRandom();
    static inline int (*s_random)() = &DefaultRandom;
};

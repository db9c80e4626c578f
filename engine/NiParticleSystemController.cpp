// Emission of one particle: the step the particle classes share.
#include "engine/NiParticleSystemController.h"

#include <cmath>
#include <cstdlib>

#include "engine/NiGeometry.h"
#include "engine/NiParticlesData.h"

// The remainder keeps the result in 0 to 32767 whatever RAND_MAX is, which is the range
// kRandomScale maps to [0, 1].
int NiParticleSystemController::DefaultRandom() {
    return std::rand() % 32768;
}

// The source is static, so a change reaches every controller; null puts the default generator
// back.
void NiParticleSystemController::SetRandomSource(int (*source)()) {
    s_random = source ? source : &DefaultRandom;
}

// The draws are made in separate, ordered declarations so that an installed source gives
// repeatable points. The second draw feeds x and the first feeds y. A draw of 0 gives minus half
// the dimension, 32767 plus half.
Point3 NiParticleSystemController::PickBoxPoint() const {
    const float r1 = float(Random()), r2 = float(Random()), r3 = float(Random());
    return {(r2 * kRandomScale - 0.5f) * m_emitterDimensions.x,
            (r1 * kRandomScale - 0.5f) * m_emitterDimensions.y,
            (r3 * kRandomScale - 0.5f) * m_emitterDimensions.z};
}

int NiParticleSystemController::EmitParticle(const Matrix3& rotate, const Point3& translate, int spawnFrom) {
    auto* target = NiDynamicCast<NiGeometry>(GetTarget());
    auto* data = target ? NiDynamicCast<NiParticlesData>(target->GetModelData()) : nullptr;
    if (!data) return -1;
    const size_t capacity = data->m_vertices.size();
    const size_t index = m_numValid;
    // m_numValid is 16 bits wide: filling slot 65535 would wrap the count to 0.
    if (index >= capacity || index >= 0xFFFF) return -1;
    // Must come before the reference below is taken, as a resize can move the elements.
    if (m_particles.size() < capacity) m_particles.resize(capacity);

    Particle& particle = m_particles[index];
    Point3 position;
    if (spawnFrom >= 0 && size_t(spawnFrom) < m_numValid) {
        particle = m_particles[size_t(spawnFrom)];
        position = data->m_vertices[size_t(spawnFrom)];
    } else {
        // The variation is the full width of the range, centred on the value: 10 with variation 4
        // gives 8 to 12.
        const auto spread = [](float value, float variation) {
            return value + variation * (float(Random()) * kRandomScale - 0.5f);
        };
        particle = Particle{};
        particle.lifeSpan = spread(m_lifetime, m_lifetimeVariation);
        const float speed = spread(m_speed, m_speedVariation);
        const float declination = spread(m_declination, m_declinationVariation);
        const float planar = spread(m_planarAngle, m_planarAngleVariation);
        // Declination is measured from +z and the planar angle turns about z, so declination 0
        // points straight along +z.
        particle.velocity = Point3{std::sin(declination) * std::cos(planar),
                                   std::sin(declination) * std::sin(planar), std::cos(declination)} *
                            speed;
        if (m_emitter) {
            // The velocity is a direction, so it is rotated but, unlike the position, not
            // translated.
            position = rotate * PickEmitterPosition() + translate;
            particle.velocity = rotate * particle.velocity;
        } else {
            position = PickBoxPoint();
        }
    }
    data->m_vertices[index] = position;
    m_numValid = uint16_t(index + 1);
    // The active count is only raised here, so a larger count already set stays.
    if (data->m_numActive < m_numValid) data->m_numActive = m_numValid;
    data->MarkAsChanged(NiGeometryData::VERTEX_MASK);
    return int(index);
}

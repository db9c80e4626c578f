// Block layouts of the particle system: geometry, data, controller, modifiers.
#include "engine/NiAutoNormalParticles.h"
#include "engine/NiAutoNormalParticlesData.h"
#include "engine/NiColorData.h"
#include "engine/NiEmitterModifier.h"
#include "engine/NiGravity.h"
#include "engine/NiParticleBomb.h"
#include "engine/NiParticleColorModifier.h"
#include "engine/NiParticleGrowFade.h"
#include "engine/NiParticleRotation.h"
#include "engine/NiParticleSystemController.h"
#include "engine/NiParticles.h"
#include "engine/NiParticlesData.h"
#include "engine/NiPlanarCollider.h"
#include "engine/NiRotatingParticles.h"
#include "engine/NiRotatingParticlesData.h"
#include "engine/NiSphericalCollider.h"
#include "engine/NiZVPArrayController.h"
#include "engine/NiStream_Controllers.h"
#include "engine/NiStream_Geometry.h"

namespace {

// Particle shapes add nothing to the geometry record, so these wrappers only pass on to the shared
// functions.
bool ReadParticles(NiStreamLoad& load, NiGeometry& shape) { return NiReadGeometry(load, shape); }
void WriteParticles(NiStreamSave& save, const NiGeometry& shape) { NiWriteGeometry(save, shape); }

// The geometry part must be read first, because it fills m_vertices, and the vertex count is the
// length of the size list below. The particle counts stored here play no part in how much is read.
bool ReadParticlesData(NiStreamLoad& load, NiParticlesData& d) {
    if (!NiReadGeometryData(load, d))
        return false;
    NiStreamReader& in = load.in;
    d.m_numParticles = in.U16();
    d.m_particleRadius = in.F32();
    d.m_numActive = in.U16();
    const size_t vertices = d.m_vertices.size();
    // A mismatch is only reported and the stored counts are kept. With 100 vertices, 100 particles
    // and 60 active ones pass silently, while 90 particles or 101 active ones give the warning.
    // After a failed read the values mean nothing, so the test is skipped.
    if (in.ok() && (d.m_numActive > vertices || d.m_numParticles != vertices))
        load.Warn("particle counts do not match the vertex count");
    // The list has no count of its own in the file: the flag is followed by exactly one float for
    // each vertex.
    if (load.Bool()) {
        if (!in.Array(d.m_sizes, vertices, "particle size"))
            return false;
    } else {
        // Clearing matters if the object already held sizes; an empty list is what makes the
        // writer store a false flag.
        d.m_sizes.clear();
    }
    return in.ok();
}

// Both counts are written from their fields and not derived from the vertices, so loaded values
// survive a save.
void WriteParticlesData(NiStreamSave& save, const NiParticlesData& d) {
    NiWriteGeometryData(save, d);
    save.out.U16(d.m_numParticles);
    save.out.F32(d.m_particleRadius);
    save.out.U16(d.m_numActive);
    // The reader takes one size for each vertex, so a list of another length would shift all the
    // fields after it. Such a list is left out: 80 sizes for 100 vertices are saved as a false
    // flag. An empty list also gives false, even when there are no vertices.
    const bool sizes = !d.m_sizes.empty() && d.m_sizes.size() == d.m_vertices.size();
    save.Bool(sizes);
    if (sizes)
        save.out.Array(d.m_sizes);
}

// Adds one optional quaternion for each vertex after the particle data. The list is cleared first,
// so a false flag leaves no rotations from before.
bool ReadRotatingData(NiStreamLoad& load, NiRotatingParticlesData& d) {
    if (!ReadParticlesData(load, d))
        return false;
    d.m_rotations.clear();
    if (load.Bool()) {
        // Sixteen bytes are the four floats of one quaternion. The check comes before resize so
        // that memory is taken only for a count that passed it.
        if (!load.in.CheckCount(d.m_vertices.size(), 16, "particle rotation"))
            return false;
        d.m_rotations.resize(d.m_vertices.size());
        for (auto& q : d.m_rotations) {
            // The file order is w, x, y, z, with the scalar part first; WriteRotatingData lists
            // the components in the same order.
            q.w = load.in.F32();
            q.x = load.in.F32();
            q.y = load.in.F32();
            q.z = load.in.F32();
        }
    }
    return load.ok();
}

void WriteRotatingData(NiStreamSave& save, const NiRotatingParticlesData& d) {
    WriteParticlesData(save, d);
    // Same rule as for the sizes: the file holds no rotation count, so the list is written only if
    // it matches the vertices one to one.
    const bool rotations = !d.m_rotations.empty() && d.m_rotations.size() == d.m_vertices.size();
    save.Bool(rotations);
    if (rotations)
        for (const auto& q : d.m_rotations)
            for (float f : {q.w, q.x, q.y, q.z})
                save.out.F32(f);
}

// Reads the time controller part, the emitter settings, the saved particles and last the links to
// modifiers and colliders. Fields are packed without padding, so the mix of 8-bit, 16-bit and
// 32-bit reads must match WriteSystem exactly; one wrong width shifts all that follows.
bool ReadSystem(NiStreamLoad& load, NiParticleSystemController& c) {
    if (!NiReadTimeController(load, c))
        return false;
    NiStreamReader& in = load.in;
    // Looping over pointers keeps the six values in one visible order, which WriteSystem repeats
    // by value.
    for (float* f : {&c.m_speed, &c.m_speedVariation, &c.m_declination, &c.m_declinationVariation, &c.m_planarAngle,
                     &c.m_planarAngleVariation})
        *f = in.F32();
    c.m_initialNormal = load.Vector();
    c.m_initialColor = load.Color4();
    c.m_initialSize = in.F32();
    c.m_emitStartTime = in.F32();
    c.m_emitStopTime = in.F32();
    // This and the other one-byte switches are stored as the raw byte and not turned into a bool,
    // so a save returns the same value.
    c.m_resetParticleSystem = in.U8();
    c.m_birthRate = in.F32();
    c.m_lifetime = in.F32();
    c.m_lifetimeVariation = in.F32();
    c.m_useBirthRate = in.U8();
    c.m_spawnOnDeath = in.U8();
    c.m_emitterDimensions = load.Vector();
    // The emitter is a Ptr link, unlike the Ref links near the end of the record; reader and
    // writer must use the same kind for a field.
    load.Ptr(c.m_emitter);
    c.m_numSpawnGenerations = in.U16();
    c.m_percentageSpawned = in.F32();
    c.m_spawnMultiplier = in.U16();
    c.m_spawnSpeedChaos = in.F32();
    c.m_spawnDirChaos = in.F32();
    // Two counts stand together before the list: the first sets its length, the second says how
    // many entries are valid. Both have to be read before the particles start.
    const uint16_t particles = in.U16();
    c.m_numValid = in.U16();
    // Forty bytes make up one particle: two vectors of 12, three floats of 4 and two 16-bit
    // values. A count of 10 therefore stands for 400 bytes.
    if (!in.CheckCount(particles, 40, "particle"))
        return false;
    // Only a warning, since the list length depends on the other count alone and the rest of the
    // record can still be read.
    if (c.m_numValid > particles)
        load.Warn("more valid particles than particles");
    c.m_particles.resize(particles);
    for (auto& p : c.m_particles) {
        p.velocity = load.Vector();
        p.rotationAxis = load.Vector();
        p.age = in.F32();
        p.lifeSpan = in.F32();
        p.lastUpdate = in.F32();
        p.generation = in.U16();
        p.code = in.U16();
    }
    // Three separate links follow the particle list: the emitter modifier, the modifiers and the
    // colliders. Their order is the only thing that tells them apart in the file.
    load.Ref(c.m_emitterModifier);
    load.Ref(c.m_modifiers);
    load.Ref(c.m_colliders);
    c.m_staticTargetBound = in.U8();
    return in.ok();
}

void WriteSystem(NiStreamSave& save, const NiParticleSystemController& c) {
    NiWriteTimeController(save, c);
    NiStreamWriter& out = save.out;
    for (float f : {c.m_speed, c.m_speedVariation, c.m_declination, c.m_declinationVariation, c.m_planarAngle,
                    c.m_planarAngleVariation})
        out.F32(f);
    save.Vector(c.m_initialNormal);
    save.Color4(c.m_initialColor);
    out.F32(c.m_initialSize);
    out.F32(c.m_emitStartTime);
    out.F32(c.m_emitStopTime);
    out.U8(c.m_resetParticleSystem);
    out.F32(c.m_birthRate);
    out.F32(c.m_lifetime);
    out.F32(c.m_lifetimeVariation);
    out.U8(c.m_useBirthRate);
    out.U8(c.m_spawnOnDeath);
    save.Vector(c.m_emitterDimensions);
    save.Ptr(c.m_emitter);
    out.U16(c.m_numSpawnGenerations);
    out.F32(c.m_percentageSpawned);
    out.U16(c.m_spawnMultiplier);
    out.F32(c.m_spawnSpeedChaos);
    out.F32(c.m_spawnDirChaos);
    // The count is a 16-bit field, so the list must hold no more than 65535 particles. It is taken
    // from the list itself, which keeps it in step with the loop below.
    out.U16(uint16_t(c.m_particles.size()));
    out.U16(c.m_numValid);
    for (const auto& p : c.m_particles) {
        save.Vector(p.velocity);
        save.Vector(p.rotationAxis);
        out.F32(p.age);
        out.F32(p.lifeSpan);
        out.F32(p.lastUpdate);
        out.U16(p.generation);
        out.U16(p.code);
    }
    save.Ref(c.m_emitterModifier.Get());
    save.Ref(c.m_modifiers.Get());
    save.Ref(c.m_colliders.Get());
    out.U8(c.m_staticTargetBound);
}

// Holds the same two links as the common modifier part, but works on NiEmitterModifier and so has
// its own functions.
bool ReadEmitterModifier(NiStreamLoad& load, NiEmitterModifier& m) {
    load.Ref(m.m_next);
    load.Ptr(m.m_controller);
    return load.ok();
}

void WriteEmitterModifier(NiStreamSave& save, const NiEmitterModifier& m) {
    save.Ref(m.m_next.Get());
    save.Ptr(m.m_controller);
}

// Common start of the gravity, grow and fade, colour, rotation, bomb and collider records. The
// next link comes first and joins the modifiers into a chain, so the controller needs to store
// only one link to reach a whole list.
bool ReadModifier(NiStreamLoad& load, NiParticleModifier& m) {
    load.Ref(m.m_next);
    load.Ptr(m.m_controller);
    return load.ok();
}

void WriteModifier(NiStreamSave& save, const NiParticleModifier& m) {
    save.Ref(m.m_next.Get());
    save.Ptr(m.m_controller);
}

// The type is kept as the raw 32-bit number without a range test, so an unknown value is loaded
// and saved unchanged.
bool ReadGravity(NiStreamLoad& load, NiGravity& m) {
    if (!ReadModifier(load, m))
        return false;
    m.m_decay = load.in.F32();
    m.m_force = load.in.F32();
    m.m_type = load.in.U32();
    m.m_position = load.Vector();
    m.m_direction = load.Vector();
    return load.ok();
}

void WriteGravity(NiStreamSave& save, const NiGravity& m) {
    WriteModifier(save, m);
    save.out.F32(m.m_decay);
    save.out.F32(m.m_force);
    save.out.U32(m.m_type);
    save.Vector(m.m_position);
    save.Vector(m.m_direction);
}

bool ReadGrowFade(NiStreamLoad& load, NiParticleGrowFade& m) {
    if (!ReadModifier(load, m))
        return false;
    m.m_grow = load.in.F32();
    m.m_fade = load.in.F32();
    return load.ok();
}

void WriteGrowFade(NiStreamSave& save, const NiParticleGrowFade& m) {
    WriteModifier(save, m);
    save.out.F32(m.m_grow);
    save.out.F32(m.m_fade);
}

// The colours are not stored inline: the record ends with a link to a separate colour data block,
// which several modifiers can share.
bool ReadColorModifier(NiStreamLoad& load, NiParticleColorModifier& m) {
    if (!ReadModifier(load, m))
        return false;
    load.Ref(m.m_colorData);
    return load.ok();
}

void WriteColorModifier(NiStreamSave& save, const NiParticleColorModifier& m) {
    WriteModifier(save, m);
    save.Ref(m.m_colorData.Get());
}

// The first field is a single byte, so the axis after it starts at an unaligned offset; that is
// fine for a stream read field by field.
bool ReadRotation(NiStreamLoad& load, NiParticleRotation& m) {
    if (!ReadModifier(load, m))
        return false;
    m.m_randomInitialAxis = load.in.U8();
    m.m_initialAxis = load.Vector();
    m.m_rotationSpeed = load.in.F32();
    return load.ok();
}

void WriteRotation(NiStreamSave& save, const NiParticleRotation& m) {
    WriteModifier(save, m);
    save.out.U8(m.m_randomInitialAxis);
    save.Vector(m.m_initialAxis);
    save.out.F32(m.m_rotationSpeed);
}

bool ReadBomb(NiStreamLoad& load, NiParticleBomb& m) {
    if (!ReadModifier(load, m))
        return false;
    m.m_decay = load.in.F32();
    m.m_duration = load.in.F32();
    m.m_deltaV = load.in.F32();
    m.m_start = load.in.F32();
    m.m_decayType = load.in.U32();
    m.m_position = load.Vector();
    m.m_direction = load.Vector();
    return load.ok();
}

void WriteBomb(NiStreamSave& save, const NiParticleBomb& m) {
    WriteModifier(save, m);
    // Decay, duration, velocity change and start time, in the order ReadBomb assigns them. The
    // decay type follows as an integer and must stay out of this list of floats.
    for (float f : {m.m_decay, m.m_duration, m.m_deltaV, m.m_start})
        save.out.F32(f);
    save.out.U32(m.m_decayType);
    save.Vector(m.m_position);
    save.Vector(m.m_direction);
}

// Height comes before width in the file. The plane is stored as a normal and a constant beside the
// position and the two edge vectors; none of them is computed from the others on load, so code
// that changes one has to keep the rest in agreement.
bool ReadPlanar(NiStreamLoad& load, NiPlanarCollider& m) {
    if (!ReadModifier(load, m))
        return false;
    m.m_bounce = load.in.F32();
    m.m_height = load.in.F32();
    m.m_width = load.in.F32();
    m.m_position = load.Vector();
    m.m_xVector = load.Vector();
    m.m_yVector = load.Vector();
    m.m_planeNormal = load.Vector();
    m.m_planeConstant = load.in.F32();
    return load.ok();
}

void WritePlanar(NiStreamSave& save, const NiPlanarCollider& m) {
    WriteModifier(save, m);
    save.out.F32(m.m_bounce);
    save.out.F32(m.m_height);
    save.out.F32(m.m_width);
    save.Vector(m.m_position);
    save.Vector(m.m_xVector);
    save.Vector(m.m_yVector);
    save.Vector(m.m_planeNormal);
    save.out.F32(m.m_planeConstant);
}

// Like the planar collider, this uses the modifier part as its base, so colliders are chained by
// the same next link.
bool ReadSpherical(NiStreamLoad& load, NiSphericalCollider& m) {
    if (!ReadModifier(load, m))
        return false;
    m.m_bounce = load.in.F32();
    m.m_radius = load.in.F32();
    m.m_position = load.Vector();
    return load.ok();
}

void WriteSpherical(NiStreamSave& save, const NiSphericalCollider& m) {
    WriteModifier(save, m);
    save.out.F32(m.m_bounce);
    save.out.F32(m.m_radius);
    save.Vector(m.m_position);
}

} // namespace

// Adds the particle classes to the table of block types. Each creator makes the exact class named
// in the string, while the codec decides which fields are read and written.
void NiAddParticleBlockTypes(std::vector<NiBlockType>& types) {
    // One codec serves the three particle shapes, as their records do not differ; what sets them
    // apart is stored in their data blocks.
    const auto shape = NiMakeCodec<NiGeometry, ReadParticles, WriteParticles>();
    types.push_back({"NiParticles", &NiCreateObject<NiParticles>, shape});
    types.push_back({"NiAutoNormalParticles", &NiCreateObject<NiAutoNormalParticles>, shape});
    types.push_back({"NiRotatingParticles", &NiCreateObject<NiRotatingParticles>, shape});
    types.push_back({"NiParticlesData", &NiCreateObject<NiParticlesData>,
                     NiMakeCodec<NiParticlesData, ReadParticlesData, WriteParticlesData>()});
    // Uses the plain particle data layout. Only the rotating variant below has further fields.
    types.push_back({"NiAutoNormalParticlesData", &NiCreateObject<NiAutoNormalParticlesData>,
                     NiMakeCodec<NiParticlesData, ReadParticlesData, WriteParticlesData>()});
    types.push_back({"NiRotatingParticlesData", &NiCreateObject<NiRotatingParticlesData>,
                     NiMakeCodec<NiRotatingParticlesData, ReadRotatingData, WriteRotatingData>()});
    // Shared by the two controller classes below, so a change to ReadSystem or WriteSystem alters
    // both records.
    const auto system = NiMakeCodec<NiParticleSystemController, ReadSystem, WriteSystem>();
    types.push_back({"NiParticleSystemController", &NiCreateObject<NiParticleSystemController>, system});
    // The editor's emitter-shape controller: the system record under its own name.
    types.push_back({"NiZVPArrayController", &NiCreateObject<NiZVPArrayController>, system});
    types.push_back({"NiEmitterModifier", &NiCreateObject<NiEmitterModifier>,
                     NiMakeCodec<NiEmitterModifier, ReadEmitterModifier, WriteEmitterModifier>()});
    types.push_back({"NiGravity", &NiCreateObject<NiGravity>, NiMakeCodec<NiGravity, ReadGravity, WriteGravity>()});
    types.push_back({"NiParticleGrowFade", &NiCreateObject<NiParticleGrowFade>,
                     NiMakeCodec<NiParticleGrowFade, ReadGrowFade, WriteGrowFade>()});
    types.push_back({"NiParticleColorModifier", &NiCreateObject<NiParticleColorModifier>,
                     NiMakeCodec<NiParticleColorModifier, ReadColorModifier, WriteColorModifier>()});
    types.push_back({"NiParticleRotation", &NiCreateObject<NiParticleRotation>,
                     NiMakeCodec<NiParticleRotation, ReadRotation, WriteRotation>()});
    types.push_back({"NiParticleBomb", &NiCreateObject<NiParticleBomb>, NiMakeCodec<NiParticleBomb, ReadBomb, WriteBomb>()});
    types.push_back({"NiPlanarCollider", &NiCreateObject<NiPlanarCollider>,
                     NiMakeCodec<NiPlanarCollider, ReadPlanar, WritePlanar>()});
    types.push_back({"NiSphericalCollider", &NiCreateObject<NiSphericalCollider>,
                     NiMakeCodec<NiSphericalCollider, ReadSpherical, WriteSpherical>()});
}

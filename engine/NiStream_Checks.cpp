// Checks across blocks, once every link of a loaded file is set: values that
// later code uses as indices into another block's arrays must fit them.
#include "engine/NiGeomMorpherController.h"
#include "engine/NiGeometry.h"
#include "engine/NiGeometryData.h"
#include "engine/NiMorphData.h"
#include "engine/NiParticleSystemController.h"
#include "engine/NiParticlesData.h"
#include "engine/NiSkinData.h"
#include "engine/NiSkinInstance.h"
#include "engine/NiStreamCodec.h"

// Walks the blocks once and returns false at the first mismatch that would break an index, with
// the message in error. Lesser faults do not stop the load: odd bone weights become a warning, and
// oversized particle counts are lowered in the block itself, so this pass can change what was
// loaded.
bool NiCheckLoadedBlocks(const std::vector<RefPtr<NiObject>>& blocks, NiStream& stream, std::string& error) {
    // Builds the start of each message, such as "NiTriShape (block 3): ".
    auto where = [](const NiObject* o, size_t i) {
        return std::string(o->GetClassName()) + " (block " + std::to_string(i) + "): ";
    };
    for (size_t i = 0; i < blocks.size(); ++i) {
        NiObject* object = blocks[i];
        if (auto* shape = NiDynamicCast<NiGeometry>(object)) {
            const NiSkinInstance* skin = shape->GetSkinInstance();
            const NiGeometryData* data = shape->GetModelData();
            if (skin && skin->m_data) {
                // Equal counts let one bone index serve both lists.
                if (skin->m_bones.size() != skin->m_data->m_bones.size()) {
                    error = where(object, i) + "its skin names " + std::to_string(skin->m_bones.size()) +
                            " bones but its skin data " + std::to_string(skin->m_data->m_bones.size());
                    return false;
                }
                // A shape without geometry data counts as having no vertices, so a single weight
                // is then enough to fail it.
                const size_t vertices = data ? data->m_vertices.size() : 0;
                // Gathered over all bones, so a shape gives at most one warning however many
                // weights are off. A NaN weight fails both comparisons and is warned about too.
                bool weightsOk = true;
                for (const auto& bone : skin->m_data->m_bones)
                    for (const auto& w : bone.weights) {
                        if (w.vertex >= vertices) {
                            error = where(object, i) + "a bone weighs vertex " + std::to_string(w.vertex) + " of " +
                                    std::to_string(vertices);
                            return false;
                        }
                        weightsOk = weightsOk && w.weight >= 0.0f && w.weight <= 1.0f;
                    }
                if (!weightsOk)
                    stream.AddWarning(where(object, i) + "a bone weight lies outside 0 to 1");
            }
        } else if (auto* morpher = NiDynamicCast<NiGeomMorpherController>(object)) {
            auto* target = NiDynamicCast<NiGeometry>(morpher->GetTarget());
            const NiGeometryData* data = target ? target->GetModelData() : nullptr;
            // The counts must be equal, not merely fit. The test is skipped when the controller
            // has no morph data, its target is not a geometry, or that geometry has no data.
            if (morpher->m_data && data && morpher->m_data->m_vertexCount != data->m_vertices.size()) {
                error = where(object, i) + "its morphs move " + std::to_string(morpher->m_data->m_vertexCount) +
                        " vertices of a shape with " + std::to_string(data->m_vertices.size());
                return false;
            }
        } else if (auto* particles = NiDynamicCast<NiParticlesData>(object)) {
            // Counts beyond the arrays are cut to them.
            if (particles->m_numActive > particles->m_vertices.size())
                particles->m_numActive = uint16_t(particles->m_vertices.size());
        } else if (auto* system = NiDynamicCast<NiParticleSystemController>(object)) {
            // Only ever lowers the count: 10 valid particles in an array of 4 become 4, while 3 of
            // 4 stays 3.
            if (system->m_numValid > system->m_particles.size())
                system->m_numValid = uint16_t(system->m_particles.size());
        }
    }
    return true;
}

/*
 * Stores a skinned mesh as a list of partitions, each with its own bone, vertex, weight and index
 * arrays. The counts are fields separate from the arrays, so code that resizes an array must keep
 * its count in step.
 */
#pragma once
// Hardware-friendly split of a skinned mesh, kept as the model file has it.

#include <cstdint>
#include <vector>

#include "engine/NiObject.h"

class NiSkinPartition : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiSkinPartition)
public:
    NiSkinPartition() = default;
    bool IsEqualTo(const NiObject* other) const override;
    struct Partition {
        uint16_t numVertices = 0, numTriangles = 0, numWeightsPerVertex = 0;
        std::vector<uint16_t> bones;
        std::vector<uint16_t> vertexMap;
        std::vector<float> vertexWeights;        // numVertices * numWeightsPerVertex
        std::vector<uint16_t> stripLengths;
        // Cut up by stripLengths: lengths 5 and 4 mean points 0 to 4, then points 5 to 8.
        std::vector<uint16_t> strips;            // all strips' points
        std::vector<uint16_t> triangles;         // 3 per triangle, when no strips
        uint32_t hasBoneIndices = 0;
        std::vector<uint8_t> boneIndices;        // numVertices * numWeightsPerVertex
        // Exact and order-sensitive, so the same triangles listed in another order compare
        // unequal, and a NaN weight makes a partition differ even from itself.
        bool operator==(const Partition& o) const {
            return numVertices == o.numVertices && numTriangles == o.numTriangles &&
                   numWeightsPerVertex == o.numWeightsPerVertex && bones == o.bones &&
                   vertexMap == o.vertexMap && vertexWeights == o.vertexWeights &&
                   stripLengths == o.stripLengths && strips == o.strips && triangles == o.triangles &&
                   hasBoneIndices == o.hasBoneIndices && boneIndices == o.boneIndices;
        }
    };
    std::vector<Partition> m_partitions;
};

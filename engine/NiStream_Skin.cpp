// Block layouts of skinning: the instance, the bind-pose data, the partition.
#include "engine/NiDynamicEffect.h"
#include "engine/NiNode.h"
#include "engine/NiSkinData.h"
#include "engine/NiSkinInstance.h"
#include "engine/NiSkinPartition.h"
#include "engine/NiStreamCodec.h"

namespace {

NiTransform ReadTransform(NiStreamLoad& load) {
    NiTransform t;
    t.rotate = load.Rotation();
    t.translate = load.FiniteVector("translation");
    t.scale = load.Finite("scale");
    return t;
}

void WriteTransform(NiStreamSave& save, const NiTransform& t) {
    save.Rotation(t.rotate);
    save.Vector(t.translate);
    save.out.F32(t.scale);
}

// Links are read in the fixed order data, root parent, bones, and WriteInstance must match it.
// Single reads are not tested here; load.ok() gives the result for the whole block at the end.
bool ReadInstance(NiStreamLoad& load, NiSkinInstance& s) {
    load.Ref(s.m_data);
    load.Ptr(s.m_rootParent);
    const uint32_t bones = load.LinkCount("bone");
    // The list gets its full size before the loop, so the slots handed to Ptr do not move while
    // later bones are read.
    s.m_bones.assign(bones, nullptr);
    for (uint32_t i = 0; i < bones; ++i)
        load.Ptr(s.m_bones[i]);
    return load.ok();
}

void WriteInstance(NiStreamSave& save, const NiSkinInstance& s) {
    save.Ref(s.m_data.Get());
    save.Ptr(s.m_rootParent);
    save.out.U32(uint32_t(s.m_bones.size()));
    for (const NiNode* bone : s.m_bones)
        save.Ptr(bone);
}

// The bone count and the bones are not adjacent: the partition link sits between them, so the
// count waits in a local until that link is read. The same order is needed in WriteSkinData.
bool ReadSkinData(NiStreamLoad& load, NiSkinData& d) {
    NiStreamReader& in = load.in;
    d.m_rootParentToSkin = ReadTransform(load);
    const uint32_t bones = in.U32();
    load.Ref(d.m_partition);
    // A bone is at least its transform, sphere and weight count.
    if (!in.CheckCount(bones, 52 + 16 + 2, "bone"))
        return false;
    // Resizing only after the count check keeps a damaged count from causing a huge allocation. At
    // 70 bytes a bone, a count of 10 needs at least 700 bytes.
    d.m_bones.resize(bones);
    for (auto& bone : d.m_bones) {
        bone.skinToBone = ReadTransform(load);
        bone.bound.center = load.Vector();
        bone.bound.radius = in.F32();
        const uint16_t weights = in.U16();
        // One weight takes 6 bytes, a 16-bit vertex number and a 32-bit float. The check repeats
        // for each bone because the minimum used above covers only the weight count, not the
        // weights.
        if (!in.CheckCount(weights, 6, "bone weight"))
            return false;
        bone.weights.resize(weights);
        for (auto& w : bone.weights) {
            w.vertex = in.U16();
            w.weight = in.F32();
        }
    }
    return in.ok();
}

void WriteSkinData(NiStreamSave& save, const NiSkinData& d) {
    WriteTransform(save, d.m_rootParentToSkin);
    save.out.U32(uint32_t(d.m_bones.size()));
    save.Ref(d.m_partition.Get());
    for (const auto& bone : d.m_bones) {
        WriteTransform(save, bone.skinToBone);
        save.Vector(bone.bound.center);
        save.out.F32(bone.bound.radius);
        save.out.U16(uint16_t(bone.weights.size()));
        for (const auto& w : bone.weights) {
            save.out.U16(w.vertex);
            save.out.F32(w.weight);
        }
    }
}

// Layout taken from the older-version rules; no file of this version has
// confirmed it, and the link to it is normally empty.
bool ReadPartition(NiStreamLoad& load, NiSkinPartition& s) {
    NiStreamReader& in = load.in;
    const uint32_t count = in.U32();
    // The 14 bytes are the smallest partition: five 16-bit counts and the 32-bit bone index flag,
    // with all arrays empty.
    if (!in.CheckCount(count, 14, "skin partition"))
        return false;
    s.m_partitions.resize(count);
    for (auto& p : s.m_partitions) {
        p.numVertices = in.U16();
        p.numTriangles = in.U16();
        const uint16_t bones = in.U16();
        const uint16_t strips = in.U16();
        p.numWeightsPerVertex = in.U16();
        // Widening before the multiplication matters: two 16-bit values would multiply as int, and
        // 65535 * 65535 does not fit. For 100 vertices with 4 weights each the result is 400, used
        // for the weights and again for the bone indices.
        const uint64_t weights = uint64_t(p.numVertices) * p.numWeightsPerVertex;
        if (!in.Array(p.bones, bones, "partition bone") || !in.Array(p.vertexMap, p.numVertices, "partition vertex") ||
            !in.Array(p.vertexWeights, weights, "partition weight") ||
            !in.Array(p.stripLengths, strips, "partition strip"))
            return false;
        // The number of strip points is not stored; it is the sum of the strip lengths, so these
        // must be read first. Strips of 5 and 4 points give 9.
        uint64_t points = 0;
        for (uint16_t length : p.stripLengths)
            points += length;
        // A partition holds either strips or a plain triangle list, never both. With strips the
        // triangle count sizes nothing; without them 20 triangles mean 60 indices.
        if (strips != 0) {
            if (!in.Array(p.strips, points, "partition strip point"))
                return false;
        } else if (!in.Array(p.triangles, 3ull * p.numTriangles, "partition triangle")) {
            return false;
        }
        p.hasBoneIndices = in.U32();
        if (p.hasBoneIndices && !in.Array(p.boneIndices, weights, "partition bone index"))
            return false;
    }
    return in.ok();
}

// Bone and strip counts come from the arrays, but vertex, triangle and weight counts come from the
// stored fields. Whoever edits a partition must keep those fields in step with the arrays, because
// ReadPartition sizes its arrays from them.
void WritePartition(NiStreamSave& save, const NiSkinPartition& s) {
    NiStreamWriter& out = save.out;
    out.U32(uint32_t(s.m_partitions.size()));
    for (const auto& p : s.m_partitions) {
        out.U16(p.numVertices);
        out.U16(p.numTriangles);
        out.U16(uint16_t(p.bones.size()));
        out.U16(uint16_t(p.stripLengths.size()));
        out.U16(p.numWeightsPerVertex);
        out.Array(p.bones);
        out.Array(p.vertexMap);
        out.Array(p.vertexWeights);
        out.Array(p.stripLengths);
        // This is the same choice ReadPartition makes from the strip count, so the reader finds
        // the list it expects.
        if (!p.stripLengths.empty())
            out.Array(p.strips);
        else
            out.Array(p.triangles);
        out.U32(p.hasBoneIndices);
        if (p.hasBoneIndices)
            out.Array(p.boneIndices);
    }
}

} // namespace

// Each entry joins a block name to its factory and its read and write pair. The functions are
// local to this file, so this table is how the stream code reaches them.
void NiAddSkinBlockTypes(std::vector<NiBlockType>& types) {
    types.push_back({"NiSkinInstance", &NiCreateObject<NiSkinInstance>,
                     NiMakeCodec<NiSkinInstance, ReadInstance, WriteInstance>()});
    types.push_back({"NiSkinData", &NiCreateObject<NiSkinData>, NiMakeCodec<NiSkinData, ReadSkinData, WriteSkinData>()});
    types.push_back({"NiSkinPartition", &NiCreateObject<NiSkinPartition>,
                     NiMakeCodec<NiSkinPartition, ReadPartition, WritePartition>()});
}

// Block layouts of shapes and their geometry data.
#include "engine/NiGeometry.h"
#include "engine/NiSkinInstance.h"
#include "engine/NiStream_Objects.h"
#include "engine/NiStream_Geometry.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/NiTriStrips.h"
#include "engine/NiTriStripsData.h"

namespace {

// Geometry data flags: bits 0-5 count the UV sets.
constexpr uint16_t kUVSetMask = 0x003F;

// NiTriShape and NiTriStrips both use this reader and WriteShape. Nothing follows the shared part,
// because triangles and strips are stored in the data blocks.
bool ReadShape(NiStreamLoad& load, NiGeometry& shape) {
    if (!NiReadGeometry(load, shape))
        return false;
    return true;
}

void WriteShape(NiStreamSave& save, const NiGeometry& shape) { NiWriteGeometry(save, shape); }

// Valid indices run from 0 to vertexCount - 1, so with 8 vertices index 8 already fails. An empty
// list passes even when there are no vertices.
bool CheckIndices(NiStreamLoad& load, const std::vector<uint16_t>& indices, size_t vertexCount, const char* what) {
    for (uint16_t index : indices)
        if (index >= vertexCount)
            return load.Fail(std::string(what) + " names vertex " + std::to_string(index) + " of " +
                             std::to_string(vertexCount));
    return true;
}

// The shared geometry part must be read first, both because it comes first in the block and
// because the index checks need the vertex count it sets.
bool ReadTriShapeData(NiStreamLoad& load, NiTriShapeData& data) {
    if (!NiReadGeometryData(load, data))
        return false;
    NiStreamReader& in = load.in;
    const uint16_t triangles = in.U16();
    const uint32_t points = in.U32();
    // The point count is redundant, so a wrong one is only warned about. The triangle count
    // decides how much is read: 10 triangles always take 30 indices.
    if (in.ok() && points != 3u * triangles)
        load.Warn("triangle point count " + std::to_string(points) + " is not 3 x " + std::to_string(triangles));
    if (!in.Array(data.m_triangles, 3ull * triangles, "triangle") ||
        !CheckIndices(load, data.m_triangles, data.m_vertices.size(), "a triangle"))
        return false;
    const uint16_t groups = in.U16();
    // Each group holds at least its own 2-byte count, which bounds how many there can be before
    // the list is sized.
    if (!in.CheckCount(groups, 2, "match group"))
        return false;
    data.m_matchGroups.resize(groups);
    for (auto& group : data.m_matchGroups) {
        const uint16_t count = in.U16();
        if (!in.Array(group, count, "match group vertex") ||
            !CheckIndices(load, group, data.m_vertices.size(), "a match group"))
            return false;
    }
    return in.ok();
}

void WriteTriShapeData(NiStreamSave& save, const NiTriShapeData& data) {
    NiWriteGeometryData(save, data);
    // Whole triangles only: 7 indices give 2 triangles, and the seventh index is not written. Both
    // counts and the loop come from this number, so they agree with each other.
    const uint16_t triangles = uint16_t(data.m_triangles.size() / 3);
    save.out.U16(triangles);
    save.out.U32(3u * triangles);
    for (size_t i = 0; i < 3u * triangles; ++i)
        save.out.U16(data.m_triangles[i]);
    save.out.U16(uint16_t(data.m_matchGroups.size()));
    for (const auto& group : data.m_matchGroups) {
        save.out.U16(uint16_t(group.size()));
        save.out.Array(group);
    }
}

// The layout is the triangle count, the strip count, the strip lengths, then the points of all
// strips in one run. The lengths have to be read first, as their sum is the only statement of how
// many points follow.
bool ReadTriStripsData(NiStreamLoad& load, NiTriStripsData& data) {
    if (!NiReadGeometryData(load, data))
        return false;
    NiStreamReader& in = load.in;
    const uint16_t triangles = in.U16();
    const uint16_t strips = in.U16();
    if (!in.Array(data.m_stripLengths, strips, "strip"))
        return false;
    uint64_t points = 0, made = 0;
    for (uint16_t length : data.m_stripLengths) {
        points += length;
        // A strip of n points makes n - 2 triangles, and one of 2 or fewer makes none. Lengths 5,
        // 3 and 2 give 10 points and 3 + 1 + 0 = 4 triangles.
        made += length > 2 ? length - 2 : 0;
    }
    if (!in.Array(data.m_points, points, "strip point") ||
        !CheckIndices(load, data.m_points, data.m_vertices.size(), "a strip"))
        return false;
    // The stored triangle count is not kept, so a mismatch is only a warning.
    if (made != triangles)
        load.Warn("strip triangle count " + std::to_string(triangles) + " does not match the strips");
    return in.ok();
}

void WriteTriStripsData(NiStreamSave& save, const NiTriStripsData& data) {
    NiWriteGeometryData(save, data);
    // Recomputed from the lengths by the same rule the reader checks with.
    uint32_t made = 0;
    for (uint16_t length : data.m_stripLengths)
        made += length > 2 ? length - 2u : 0u;
    save.out.U16(uint16_t(made));
    save.out.U16(uint16_t(data.m_stripLengths.size()));
    save.out.Array(data.m_stripLengths);
    save.out.Array(data.m_points);
}

} // namespace

bool NiReadGeometry(NiStreamLoad& load, NiGeometry& shape) {
    if (!NiReadAVObject(load, shape))
        return false;
    // Geometry data first, skin second. Each callback casts to the type whose RTTI is passed
    // beside it, and holds the shape by reference, so the shape must not move before they run.
    load.Ref(&NiGeometryData::ms_RTTI, [&shape](NiObject* o) { shape.SetModelData(static_cast<NiGeometryData*>(o)); });
    load.Ref(&NiSkinInstance::ms_RTTI,
             [&shape](NiObject* o) { shape.SetSkinInstance(static_cast<NiSkinInstance*>(o)); });
    return load.ok();
}

void NiWriteGeometry(NiStreamSave& save, const NiGeometry& shape) {
    NiWriteAVObject(save, shape);
    save.Ref(shape.GetModelData());
    save.Ref(shape.GetSkinInstance());
}

// Each optional array follows its own flag and has one entry per vertex, so the single vertex
// count sizes them all. Arrays whose flag is off are left as they were, except positions.
bool NiReadGeometryData(NiStreamLoad& load, NiGeometryData& data) {
    NiStreamReader& in = load.in;
    const uint16_t vertices = in.U16();
    if (load.Bool()) {
        if (!in.CheckCount(vertices, 12, "vertex"))
            return false;
        data.m_vertices.resize(vertices);
        for (Point3& p : data.m_vertices)
            p = load.FiniteVector("vertex");
    } else {
        // Positions are what the rest of the engine counts by; a file without
        // them still gives every vertex one, at the origin.
        data.m_vertices.assign(vertices, Point3());
    }
    if (load.Bool()) {
        if (!in.CheckCount(vertices, 12, "normal"))
            return false;
        data.m_normals.resize(vertices);
        for (Point3& p : data.m_normals)
            p = load.FiniteVector("normal");
    }
    // The bound sits between normals and colours and has no flag.
    data.m_bound.center = load.FiniteVector("bound");
    data.m_bound.radius = load.Finite("bound");
    if (load.Bool()) {
        if (!in.CheckCount(vertices, 16, "vertex colour"))
            return false;
        data.m_colors.resize(vertices);
        for (NiColorA& c : data.m_colors)
            c = load.Color4();
    }
    const uint16_t flags = in.U16();
    const bool hasUV = load.Bool();
    // Flags of 0x1002 mean 2 sets; m_dataFlags then keeps 0x1000, and NiWriteGeometryData joins
    // the two again.
    const unsigned sets = flags & kUVSetMask;
    // The set count comes from the flags, whatever Has UV says.
    if (!in.CheckCount(uint64_t(sets) * vertices, 8, "texture coordinate"))
        return false;
    if (sets && !hasUV)
        load.Warn("texture coordinates are stored although the data says it has none");
    data.m_textureSets = sets;
    data.m_dataFlags = uint16_t(flags & ~kUVSetMask);
    // All sets lie in one flat array: 2 sets of 100 vertices make 200 pairs, 1600 bytes in the
    // file.
    data.m_textures.resize(size_t(sets) * vertices);
    for (NiPoint2& uv : data.m_textures) {
        uv.x = load.Finite("texture coordinate");
        uv.y = load.Finite("texture coordinate");
    }
    // Called once all arrays have their final contents.
    data.MarkAsChanged();
    return in.ok();
}

void NiWriteGeometryData(NiStreamSave& save, const NiGeometryData& data) {
    NiStreamWriter& out = save.out;
    const size_t vertices = data.m_vertices.size();
    out.U16(uint16_t(vertices));
    // Off only when there are no vertices, so positions the reader filled in at the origin are
    // saved as real ones.
    save.Bool(vertices != 0);
    for (const Point3& p : data.m_vertices)
        save.Vector(p);
    // Normals are written only if there is one per vertex. The reader takes exactly that many, so
    // an array of another length is left out as a whole; colours follow the same rule.
    const bool normals = !data.m_normals.empty() && data.m_normals.size() == vertices;
    save.Bool(normals);
    if (normals)
        for (const Point3& p : data.m_normals)
            save.Vector(p);
    save.Vector(data.m_bound.center);
    out.F32(data.m_bound.radius);
    const bool colors = !data.m_colors.empty() && data.m_colors.size() == vertices;
    // True is written as all bits set for these two flags, as the format's own
    // writers do.
    out.U32(colors ? 0xFFFFFFFFu : 0u);
    if (colors)
        for (const NiColorA& c : data.m_colors)
            save.Color4(c);
    unsigned sets = data.m_textureSets;
    // If the set count exceeds six bits or claims more pairs than exist, it is worked out from the
    // array: 250 pairs for 100 vertices give 2 sets, and the last 50 are not written. Without
    // vertices it is 0, which also avoids dividing by zero.
    if (sets > kUVSetMask || data.m_textures.size() < size_t(sets) * vertices)
        sets = vertices ? unsigned(std::min<size_t>(kUVSetMask, data.m_textures.size() / vertices)) : 0;
    // The set count goes back into the low six bits, where the reader looks for it.
    out.U16(uint16_t((data.m_dataFlags & ~kUVSetMask) | sets));
    out.U32(sets ? 0xFFFFFFFFu : 0u);
    for (size_t i = 0; i < size_t(sets) * vertices; ++i) {
        out.F32(data.m_textures[i].x);
        out.F32(data.m_textures[i].y);
    }
}

// The two shape rows share a codec and differ in the class they create; the data rows each have
// their own.
void NiAddGeometryBlockTypes(std::vector<NiBlockType>& types) {
    types.push_back({"NiTriShape", &NiCreateObject<NiTriShape>, NiMakeCodec<NiGeometry, ReadShape, WriteShape>()});
    types.push_back({"NiTriStrips", &NiCreateObject<NiTriStrips>, NiMakeCodec<NiGeometry, ReadShape, WriteShape>()});
    types.push_back({"NiTriShapeData", &NiCreateObject<NiTriShapeData>,
                     NiMakeCodec<NiTriShapeData, ReadTriShapeData, WriteTriShapeData>()});
    types.push_back({"NiTriStripsData", &NiCreateObject<NiTriStripsData>,
                     NiMakeCodec<NiTriStripsData, ReadTriStripsData, WriteTriStripsData>()});
}

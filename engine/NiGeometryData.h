#pragma once
// Vertex arrays of a geometry object, contiguous so a renderer can upload them
// as they are: positions, normals, colours and texture-coordinate sets (set s of
// vertex v at index s * vertexCount + v). Shared between clones.
//
// Whoever changes an array calls MarkAsChanged with the mask of what changed;
// the revision then moves and a renderer re-uploads. After moving vertices,
// UpdateBound too (Replace does both): culling and picking use the bound.

#include <cstdint>
#include <vector>

#include "engine/BoundingSphere.h"
#include "engine/NiColor.h"
#include "engine/NiObject.h"

class NiGeometryData : public NiObject {
    NI_DECLARE_RTTI
public:
    enum : uint32_t {
        VERTEX_MASK = 0x01,
        NORMAL_MASK = 0x02,
        COLOR_MASK = 0x04,
        TEXTURE_MASK = 0x08,
        INDEX_MASK = 0x10,  // triangles, strips, line connections
        DIRTY_MASK = 0x1F
    };

    uint16_t GetVertexCount() const { return uint16_t(m_vertices.size()); }
    unsigned GetTextureSets() const { return m_textureSets; }
    const Point3* GetVertices() const { return m_vertices.empty() ? nullptr : m_vertices.data(); }
    const Point3* GetNormals() const { return m_normals.empty() ? nullptr : m_normals.data(); }
    const NiColorA* GetColors() const { return m_colors.empty() ? nullptr : m_colors.data(); }
    const NiPoint2* GetTextures() const { return m_textures.empty() ? nullptr : m_textures.data(); }
    const NiPoint2* GetTextureSet(unsigned set) const;
    const BoundingSphere& GetBound() const { return m_bound; }
    void SetBound(const BoundingSphere& b) { m_bound = b; }
    // Bound recomputed from the vertices.
    void UpdateBound();

    // Replaces every array at once (null or empty = none) and recomputes the bound.
    // Arrays given must hold vertexCount entries (textureSets * vertexCount for UVs).
    void Replace(uint16_t vertexCount, const Point3* vertices, const Point3* normals = nullptr,
                 const NiColorA* colors = nullptr, const NiPoint2* textures = nullptr,
                 unsigned textureSets = 0);
    // Drops normals, colours and texture coordinates, keeping the vertices.
    void KeepVerticesOnly();

    uint32_t GetRevisionID() const { return m_revision; }
    uint32_t GetDirtyMask() const { return m_dirty; }
    void MarkAsChanged(uint32_t mask = DIRTY_MASK) { m_dirty |= mask; ++m_revision; }
    void ClearDirtyMask() { m_dirty = 0; }

    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

    // Arrays, public for the model stream and code that builds geometry; call
    // MarkAsChanged after editing them.
    std::vector<Point3> m_vertices;
    std::vector<Point3> m_normals;       // empty or one per vertex
    std::vector<NiColorA> m_colors;      // empty or one per vertex
    std::vector<NiPoint2> m_textures;    // m_textureSets * vertex count
    unsigned m_textureSets = 0;
    BoundingSphere m_bound;
    uint16_t m_dataFlags = 0;  // model-file flag word beyond the UV count, kept

protected:
    NiGeometryData() = default;

private:
    uint32_t m_revision = 1;
    uint32_t m_dirty = DIRTY_MASK;
};

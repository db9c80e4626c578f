#pragma once
// Indexed triangle list: three 16-bit vertex indices per triangle, contiguous
// (an index buffer as it is), plus the model file's match groups.

#include <vector>

#include "engine/NiTriBasedGeomData.h"

class NiTriShapeData : public NiTriBasedGeomData {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiTriShapeData)
public:
    NiTriShapeData() = default;

    unsigned GetTriangleCount() const override { return unsigned(m_triangles.size() / 3); }
    bool GetTriangle(unsigned i, uint16_t& a, uint16_t& b, uint16_t& c) const override {
        a = m_triangles[3 * i]; b = m_triangles[3 * i + 1]; c = m_triangles[3 * i + 2];
        return true;
    }
    const uint16_t* GetTriList() const { return m_triangles.empty() ? nullptr : m_triangles.data(); }
    // Smooth per-vertex normals from the triangles (area weighted).
    void CalculateNormals();
    // Index of the first triangle index at or past the vertex count, or -1.
    long FindBadIndex() const;
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

    std::vector<uint16_t> m_triangles;                  // 3 per triangle
    std::vector<std::vector<uint16_t>> m_matchGroups;   // vertices sharing a normal
};

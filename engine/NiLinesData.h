#pragma once
// Line geometry: vertex i is joined to vertex i + 1 when its connect flag is
// set; the last vertex's flag joins it back to the first (a closed loop).

#include <vector>

#include "engine/NiGeometryData.h"

class NiLinesData : public NiGeometryData {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiLinesData)
public:
    NiLinesData() = default;
    // Vertices, colours (optional) and flags (optional: null = all connected).
    NiLinesData(uint16_t vertexCount, const Point3* vertices, const NiColorA* colors,
                const bool* connect);

    const uint8_t* GetFlags() const { return m_connect.empty() ? nullptr : m_connect.data(); }
    // The segments as pairs of vertex indices, for a line-list draw.
    void BuildSegmentList(std::vector<uint16_t>& out) const;
    bool IsEqualTo(const NiObject* other) const override;

    std::vector<uint8_t> m_connect;  // one per vertex
};

#pragma once
// Triangle strips; every other triangle of a strip is wound the other way and
// triangles with a repeated index are skipped.

#include <vector>

#include "engine/NiTriBasedGeomData.h"

class NiTriStripsData : public NiTriBasedGeomData {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiTriStripsData)
public:
    NiTriStripsData() = default;

    // Triangle slots including degenerate ones (sum of length - 2).
    unsigned GetTriangleCount() const override;
    bool GetTriangle(unsigned i, uint16_t& a, uint16_t& b, uint16_t& c) const override;
    // The strips as a triangle list (degenerate triangles dropped).
    void BuildTriangleList(std::vector<uint16_t>& out) const;
    bool IsEqualTo(const NiObject* other) const override;

    std::vector<uint16_t> m_stripLengths;
    std::vector<uint16_t> m_points;  // every strip's indices, one after another
};

#pragma once
// Geometry data made of triangles; GetTriangle gives them uniformly for
// picking and normal building whatever the storage (list or strips).

#include "engine/NiGeometryData.h"

class NiTriBasedGeomData : public NiGeometryData {
    NI_DECLARE_RTTI
public:
    virtual unsigned GetTriangleCount() const = 0;
    // Vertex indices of triangle i (i < GetTriangleCount()); false for a
    // degenerate strip triangle.
    virtual bool GetTriangle(unsigned i, uint16_t& a, uint16_t& b, uint16_t& c) const = 0;

protected:
    NiTriBasedGeomData() = default;
};

#pragma once
// Geometry made of triangles; picks against its triangles.

#include "engine/NiGeometry.h"
#include "engine/NiTriBasedGeomData.h"

class NiTriBasedGeom : public NiGeometry {
    NI_DECLARE_RTTI
public:
    NiTriBasedGeomData* GetTriData() const { return static_cast<NiTriBasedGeomData*>(GetModelData()); }
    bool TestRay(NiPick& pick) override;

protected:
    NiTriBasedGeom() = default;
};

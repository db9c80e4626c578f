/*
 * Combines the triangle picking inherited from NiTriBasedGeom with strip data; GetData checks the
 * kind of the attached data at run time.
 */
#pragma once
// Triangle-strip geometry object.

#include "engine/NiTriBasedGeom.h"
#include "engine/NiTriStripsData.h"

class NiTriStrips : public NiTriBasedGeom {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiTriStrips)
public:
    NiTriStrips() = default;
    explicit NiTriStrips(NiTriStripsData* data) { SetModelData(data); }
    NiTriStripsData* GetData() const { return NiDynamicCast<NiTriStripsData>(GetModelData()); }
};

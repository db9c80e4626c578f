/*
 * Combines the triangle picking inherited from NiTriBasedGeom with indexed-list data; GetData
 * checks the kind of the attached data at run time.
 */
#pragma once
// Triangle-list geometry object.

#include "engine/NiTriBasedGeom.h"
#include "engine/NiTriShapeData.h"

class NiTriShape : public NiTriBasedGeom {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiTriShape)
public:
    NiTriShape() = default;
    explicit NiTriShape(NiTriShapeData* data) { SetModelData(data); }
    NiTriShapeData* GetData() const { return NiDynamicCast<NiTriShapeData>(GetModelData()); }
};

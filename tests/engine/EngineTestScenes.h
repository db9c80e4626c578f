#pragma once
// Small scenes built in code for the engine tests.

#include "engine/NiNode.h"
#include "engine/NiTriShape.h"

namespace enginetest {

// A unit square in the z = 0 plane, centred on (cx, cy), facing +z
// (counter-clockwise seen from above).
inline RefPtr<NiTriShapeData> MakeSquareData(float cx = 0.0f, float cy = 0.0f, float half = 0.5f) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    Point3 v[4] = {{cx - half, cy - half, 0}, {cx + half, cy - half, 0}, {cx + half, cy + half, 0},
                   {cx - half, cy + half, 0}};
    data->Replace(4, v);
    data->m_triangles = {0, 1, 2, 0, 2, 3};
    data->MarkAsChanged(NiGeometryData::INDEX_MASK);
    return data;
}

inline RefPtr<NiTriShape> MakeSquare(const char* name, const Point3& at) {
    RefPtr<NiTriShape> shape = new NiTriShape(MakeSquareData());
    shape->SetName(name);
    shape->SetTranslate(at);
    return shape;
}

}  // namespace enginetest

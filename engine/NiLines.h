#pragma once
// Line-set geometry object: the editor's boxes, circles, markers and outlines.
// Lines are never picked.

#include "engine/NiGeometry.h"
#include "engine/NiLinesData.h"

class NiLines : public NiGeometry {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiLines)
public:
    NiLines() = default;
    explicit NiLines(NiLinesData* data) { SetModelData(data); }
    // Builds its own data: vertices, colours (may be null), connect flags (null = all).
    NiLines(uint16_t vertexCount, const Point3* vertices, const NiColorA* colors,
            const bool* connect);
    NiLinesData* GetData() const { return NiDynamicCast<NiLinesData>(GetModelData()); }
};

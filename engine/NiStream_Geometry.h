#pragma once
// Shared geometry block parts (particles build on them).
#include "engine/NiGeometry.h"
#include "engine/NiGeometryData.h"
#include "engine/NiStreamCodec.h"

bool NiReadGeometry(NiStreamLoad& load, NiGeometry& shape);
void NiWriteGeometry(NiStreamSave& save, const NiGeometry& shape);
bool NiReadGeometryData(NiStreamLoad& load, NiGeometryData& data);
void NiWriteGeometryData(NiStreamSave& save, const NiGeometryData& data);

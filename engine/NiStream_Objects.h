#pragma once
// Shared block parts that other topic files build on.
#include "engine/NiAVObject.h"
#include "engine/NiStreamCodec.h"

bool NiReadObjectNET(NiStreamLoad& load, NiObjectNET& object);
void NiWriteObjectNET(NiStreamSave& save, const NiObjectNET& object);
bool NiReadAVObject(NiStreamLoad& load, NiAVObject& object);
void NiWriteAVObject(NiStreamSave& save, const NiAVObject& object);

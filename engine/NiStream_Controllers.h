#pragma once
// Shared controller block parts and key curves (particles build on them).
#include "engine/NiAnimationKey.h"
#include "engine/NiStreamCodec.h"
#include "engine/NiTimeController.h"

bool NiReadTimeController(NiStreamLoad& load, NiTimeController& controller);
void NiWriteTimeController(NiStreamSave& save, const NiTimeController& controller);
template <class T>
bool NiReadKeyGroup(NiStreamLoad& load, NiKeyGroup<T>& group);
template <class T>
void NiWriteKeyGroup(NiStreamSave& save, const NiKeyGroup<T>& group);

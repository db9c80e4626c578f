#pragma once
// A probe (PROB): disarms traps; its quality and its number of uses wear down in the game.
#include "objects/ToolObject.h"

class VRK3ObjectPROB : public ToolObject {
public:
    VRK3ObjectPROB();
};

void ExportProbeData(const char* path, bool modifiedOnly);
void ImportProbeData(const char* path);

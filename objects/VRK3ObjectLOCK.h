#pragma once
// A lockpick (LOCK): opens locks; its quality and its number of uses wear down in the game.
#include "objects/ToolObject.h"

class VRK3ObjectLOCK : public ToolObject {
public:
    VRK3ObjectLOCK();
};

void ExportLockpickData(const char* path, bool modifiedOnly);
void ImportLockpickData(const char* path);

#pragma once
// A repair item (REPA): mends armor and weapons. Its data block keeps the uses
// before the quality.
#include "objects/ToolObject.h"

class VRK3ObjectREPA : public ToolObject {
public:
    VRK3ObjectREPA();
};

void ExportRepairItemData(const char* path, bool modifiedOnly);
void ImportRepairItemData(const char* path);

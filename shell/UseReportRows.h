#pragma once
// What the Use Report lists for a record: the records that refer to it and
// the cells that hold placed references to it (for a region or a land
// texture, the cells that use it).
#include <vector>

class DataHandler;
class VRK3Cell;
class VRK3Form;

struct UseReportCell {
    VRK3Cell* cell = nullptr;
    int count = 0;
};

struct UseReportRows {
    std::vector<VRK3Form*> users;
    std::vector<UseReportCell> cells;
};

UseReportRows FindUseReportRows(DataHandler* handler, VRK3Form* record);

// Spells, enchantments, leveled item lists and land textures are never
// placed, so a double-click on one of their cells goes nowhere.
bool UseReportCellsArePlaces(VRK3Form* record);

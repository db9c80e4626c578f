/*
 * Gives the sample's cells their path grids and regions. AddSamplePathGrids lays out points row by
 * row and passes them to MakeGrid, which links them and hands the finished grid to the cell.
 * AddSampleRegions makes two regions through AddRegion and then assigns the exterior cells to
 * them. Both look up cells that AddSampleWorld creates, so they run after it.
 */
#include "SampleRegions.h"

#include "SampleLand.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/VRK3Object.h"
#include "records/WorldGrid.h"
#include "world/VRK3Cell.h"
#include "world/VRK3PathGrid.h"
#include "world/VRK3Region.h"

#include <cmath>
#include <vector>

namespace {

struct GridPoint {
    float x, y, z;
    bool user;
};

// Points in a row-major block, each linked to its right and upper neighbour.
VRK3PathGrid* MakeGrid(VRK3Cell* cell, const std::vector<GridPoint>& points, int columns,
                       std::uint16_t spacing) {
    auto* grid = new VRK3PathGrid();
    grid->SetCell(cell);
    grid->SetGranularity(spacing);
    for (const GridPoint& p : points) {
        auto* point = new VRK3PathPoint();
        point->SetPosition(p.x, p.y, p.z);
        point->SetUserPoint(p.user);
        grid->AddPoint(point, false);
    }
    const int count = static_cast<int>(points.size());
    for (int i = 0; i < count; ++i) {
        VRK3PathPoint* point = grid->GetPoint(static_cast<std::uint32_t>(i));
        // No right link leaves the end of a row and no upper link leaves the top row. With 9
        // points in 3 columns, point 0 links to 1 and 3, point 2 only to 5, since 3 % 3 is 0, and
        // point 6 only to 7, since 6 + 3 is not below 9.
        if ((i + 1) % columns != 0 && i + 1 < count)
            point->Connect(grid->GetPoint(static_cast<std::uint32_t>(i + 1)), false);
        if (i + columns < count)
            point->Connect(grid->GetPoint(static_cast<std::uint32_t>(i + columns)), false);
    }
    grid->SetPointsLoaded(true);
    grid->SetModified(true);
    cell->SetPathGrid(grid);
    return grid;
}

VRK3Region* AddRegion(DataHandler& handler, const char* id, const char* name,
                      std::initializer_list<int> weather, std::uint32_t color) {
    auto* region = new VRK3Region();
    region->SetID(id);
    region->SetName(name);
    int index = 0;
    // Chances fill the weather slots from 0 in list order; both lists below hold ten values that
    // add up to 100.
    for (int chance : weather)
        region->SetWeatherChance(index++, chance);
    region->SetMapColor(color);
    region->SetModified(true);
    handler.GetRecordList(DataHandler::Regions)->Append(region);
    return region;
}

} // namespace

bool AddSamplePathGrids(DataHandler& handler) {
    auto* hall = static_cast<VRK3Cell*>(handler.FindCell("Sample Hall"));
    auto* crossing = static_cast<VRK3Cell*>(handler.FindExteriorCell(0, 0));
    if (!hall || !crossing) return false;
    // A 3 x 3 walk around the hall's floor, the middle one placed by hand.
    std::vector<GridPoint> inside;
    // Gives x and y the values -256, 0 and 256; the step equals the spacing passed to MakeGrid.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            inside.push_back({-256.0f + 256.0f * static_cast<float>(column),
                              -256.0f + 256.0f * static_cast<float>(row), 0.0f, row == 1 && column == 1});
    MakeGrid(hall, inside, 3, 256);
    // A 4 x 4 path across the crossing, on its land.
    std::vector<GridPoint> outside;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            // The crossing's corner is the world origin, so cell and world coordinates agree and
            // need no offset. Both axes run from 2048 to 5120.
            const float x = 2048.0f + 1024.0f * static_cast<float>(column);
            const float y = 2048.0f + 1024.0f * static_cast<float>(row);
            outside.push_back({x, y, std::round(SampleLandHeight(x, y)), false});
        }
    MakeGrid(crossing, outside, 4, 1024);
    return true;
}

bool AddSampleRegions(DataHandler& handler) {
    VRK3Form* bell = handler.GetSound("sample_sound_bell");
    VRK3Form* chime = handler.GetSound("sample_sound_chime");
    // Checked before a region is made, so a missing sound leaves the region list untouched.
    if (!bell || !chime) return false;
    VRK3Region* moors = AddRegion(handler, "Sample Moors", "The Sample Moors",
                                  {10, 30, 30, 20, 10, 0, 0, 0, 0, 0}, 0x00306040);
    moors->SetSleepCreature(handler.FindObject("sample_pack"));
    moors->AddSound(bell, 20);
    moors->AddSound(chime, 5);
    VRK3Region* vale =
        AddRegion(handler, "Sample Vale", "The Sample Vale", {40, 30, 10, 10, 5, 5, 0, 0, 0, 0}, 0x0040A0C0);
    vale->AddSound(chime, 35);
    // The western column lies on the moors, the rest in the vale.
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            if (auto* cell = static_cast<VRK3Cell*>(handler.FindExteriorCell(x, y)))
                cell->SetRegion(x < 0 ? moors : vale);
    return true;
}

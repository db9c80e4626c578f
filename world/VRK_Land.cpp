// Land queries at a world point, through a one-cell cache.
#include "world/VRK.h"

#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"

#include <algorithm>
#include <cmath>

// Rounds to a whole unit, then divides by the cell size of 8192. Edges go to the lower cell:
// 8192.0 steps back to 8191 and gives 0, while 8192.3 also rounds to 8192 but lies past the edge,
// so it gives 1. NaN gives cell 0.
std::int32_t VRK::LandCellCoordinate(float coordinate) {
    if (std::isnan(coordinate)) return 0;
    // The bounds keep infinities and huge values inside 32 bits, with room for the decrement
    // below.
    const double held = std::clamp(static_cast<double>(coordinate), -2147483520.0, 2147483520.0);
    std::int32_t rounded = static_cast<std::int32_t>(std::lround(held));
    // A point exactly on a cell edge (or rounded up onto it) belongs to the lower cell.
    if (rounded % 8192 == 0 && static_cast<double>(rounded) >= held) --rounded;
    // The shift rounds down for negative values, so -1 gives cell -1 where a division would give
    // 0.
    return rounded >> 13;
}

// The cached pointer is read before any lookup, so ClearLandQueryCache must run before that cell
// is destroyed. A failed lookup caches null, and the next query simply tries again.
VRK3Cell* VRK::LandQueryCell(const Point3& point) {
    const std::int32_t x = LandCellCoordinate(point.x), y = LandCellCoordinate(point.y);
    if (landQueryCell_ && !landQueryCell_->IsInterior() && landQueryCell_->GetGridX() == x &&
        landQueryCell_->GetGridY() == y)
        return landQueryCell_;
    landQueryCell_ = GetExteriorCell(x, y);
    return landQueryCell_;
}

void VRK::ClearLandQueryCache() {
    landQueryCell_ = nullptr;
}

namespace {

VRK3Land* LandOf(VRK3Cell* cell) {
    return cell && !cell->IsInterior() ? static_cast<VRK3Land*>(cell->GetLand()) : nullptr;
}

} // namespace

bool VRK::GetLandHeightAt(const Point3& point, float& height) {
    height = 0.0f;
    VRK3Land* land = LandOf(LandQueryCell(point));
    return land && land->GetLandHeight(point, height);
}

bool VRK::GetLandNormalAt(const Point3& point, Point3& normal) {
    normal = Point3(0.0f, 0.0f, 1.0f);
    VRK3Land* land = LandOf(LandQueryCell(point));
    return land && land->GetNormalAt(point, normal);
}

// Without land, color keeps the caller's value.
bool VRK::GetLandColorAt(const Point3& point, PackedColor& color) {
    VRK3Land* land = LandOf(LandQueryCell(point));
    return land && land->GetVertexColor(point, color);
}

// True means that there is land; the texture itself may still be null.
bool VRK::GetLandTextureAt(const Point3& point, LandTexture*& texture) {
    texture = nullptr;
    VRK3Land* land = LandOf(LandQueryCell(point));
    if (!land) return false;
    texture = land->GetTextureAtPoint(point);
    return true;
}

bool VRK::HasLandAt(const Point3& point) {
    VRK3Land* land = LandOf(LandQueryCell(point));
    return land && land->HasData();
}

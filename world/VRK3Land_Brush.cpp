// The landscape brush: raising and lowering with a falloff, flattening to a
// height, softening, snapping to storable heights and painting vertex
// colours, on the land that was picked and on the neighbouring lands the
// brush reaches; and the edge test of the land check.
//
// Every pass starts at the vertex V nearest the picked point and walks the
// vertices of the square [V - R, V + R) around it (R = radius x 128), row by
// row from the south. A vertex is written with every copy that the blocks and
// lands around it hold, so shared borders stay joined.
#include "records/DataHandler.h"
#include "records/EditorSettingValues.h"
#include "records/Warnings.h"
#include "world/LandEncoding.h"
#include "world/VRK.h"
#include "world/VRK3Land.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace LandGrid;

namespace {

// The land vertex under the brush and the square the pass walks.
struct Brush {
    Point3 centre; // V: the vertex nearest the picked point, at its height
    float radius = 0.0f;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

bool MakeBrush(const VRK3Land& land, const Point3& point, Brush& brush) {
    LandLocation location;
    if (!land.LocatePoint(location, point, true)) return false;
    brush.centre = location.vertexPosition;
    brush.radius = static_cast<float>(std::max(LandscapeBrushRadius, 0)) * VertexSpacing;
    brush.x0 = std::round(brush.centre.x - brush.radius);
    brush.x1 = std::round(brush.centre.x + brush.radius);
    brush.y0 = std::round(brush.centre.y - brush.radius);
    brush.y1 = std::round(brush.centre.y + brush.radius);
    return true;
}

float DistanceXY(const Point3& a, float x, float y) {
    return std::hypot(x - a.x, y - a.y);
}

// A height rounded to a whole number with its three low bits cleared: the
// multiple of 8 at or below it that a file stores.
float Storable(float height) {
    return static_cast<float>(static_cast<std::int32_t>(std::lround(height)) & ~7);
}

bool Editable(const VRK3Land* land) {
    // A land whose data could not be read shows a stand-in; editing it would
    // save that stand-in over the real land.
    return land && land->HasArrays() && !land->IsDataReadFailed();
}

// The lands a pass touches: the picked one first, then the neighbours whose
// side the brush square (widened by the margin) reaches, in the order west,
// east, south, south-east, south-west, north, north-east, north-west. With
// `fourOnly` just one neighbour along x, one along y and the diagonal between.
class BrushLands {
public:
    BrushLands(VRK3Land& land, const Brush& brush, float margin, bool fourOnly) : own_(land) {
        const Point3 origin = land.GetOrigin();
        const Point3& v = brush.centre;
        const float r = brush.radius + margin;
        const bool west = v.x - r <= origin.x, east = v.x + r >= origin.x + CellSize;
        const bool south = v.y - r <= origin.y, north = v.y + r >= origin.y + CellSize;
        lands_.push_back(&land);
        if (fourOnly) {
            const int dx = west ? -1 : east ? 1 : 0, dy = south ? -1 : north ? 1 : 0;
            if (dx) Take(dx, 0);
            if (dy) Take(0, dy);
            if (dx && dy) Take(dx, dy);
            return;
        }
        if (west) Take(-1, 0);
        if (east) Take(1, 0);
        if (south) Take(0, -1);
        if (south && east) Take(1, -1);
        if (south && west) Take(-1, -1);
        if (north) Take(0, 1);
        if (north && east) Take(1, 1);
        if (north && west) Take(-1, 1);
    }

    // The listed land that holds the point: this land, or the neighbour on
    // the side where the point lies beyond this land's edges; null when that
    // one is not listed.
    VRK3Land* Holder(float x, float y) const {
        const Point3 origin = own_.GetOrigin();
        const int dx = x < origin.x ? -1 : x > origin.x + CellSize ? 1 : 0;
        const int dy = y < origin.y ? -1 : y > origin.y + CellSize ? 1 : 0;
        if (dx == 0 && dy == 0) return &own_;
        for (VRK3Land* land : lands_)
            if (land->GetGridX() == own_.GetGridX() + dx && land->GetGridY() == own_.GetGridY() + dy)
                return land;
        return nullptr;
    }
    bool HeightAt(float x, float y, float& height) const {
        VRK3Land* land = Holder(x, y);
        return land && land->GetLandHeight(Point3(x, y, 0.0f), height);
    }
    const std::vector<VRK3Land*>& All() const { return lands_; }

private:
    void Take(int dx, int dy) {
        VRK3Land* land = VRK3Land::FindLandAt(own_.GetGridX() + dx, own_.GetGridY() + dy);
        if (Editable(land)) lands_.push_back(land);
    }

    VRK3Land& own_;
    std::vector<VRK3Land*> lands_;
};

// The land height at any point of the world, through the cell that holds it
// (a point on a cell edge counts to the lower cell); false where no land is.
bool WorldHeight(float x, float y, float& height) {
    VRK3Land* land = VRK3Land::FindLandAt(VRK::LandCellCoordinate(x), VRK::LandCellCoordinate(y));
    return Editable(land) && land->GetLandHeight(Point3(x, y, 0.0f), height);
}

// After the heights changed: normals first on every land (the edge normals
// read the neighbours'), then each land's mesh, flag and modified state.
void FinishHeights(const BrushLands& lands) {
    for (VRK3Land* land : lands.All())
        land->RecalculateNormals();
    for (VRK3Land* land : lands.All()) {
        const VRK3Land::Neighbours neighbours = land->GetNeighbourLands();
        land->RebuildMesh(true, &neighbours);
        land->SetDataFlags(land->GetDataFlags() | VRK3Land::DataHeights);
        land->MarkModified();
    }
}

// Two neighbouring heights a file cannot store: 1024 or more apart, as they
// are or as stored.
bool TooSteep(float a, float b) {
    return std::fabs(a - b) >= 1024.0f || std::fabs(Storable(a) - Storable(b)) >= 1024.0f;
}

constexpr float RaiseMargin = 640.0f;  // how far the raise check reaches beyond the radius
constexpr float SoftenMargin = 128.0f; // the softened vertex reads its neighbours
constexpr float FlattenRing = 640.0f;  // five vertices blend from the land to the height
constexpr float FlattenLimit = 5080.0f;

bool FlattenPass(VRK3Land& land, const Point3& point, float target) {
    Brush b;
    if (!MakeBrush(land, point, b) || b.radius <= 0.0f) return false;
    const BrushLands lands(land, b, FlattenRing, false);
    const float outer = b.radius + FlattenRing;
    // Where each row enters and leaves the outer circle, the land must be
    // within reach of the target height.
    for (float y = b.y0 - FlattenRing; y < b.y1 + FlattenRing; y += VertexSpacing) {
        bool inside = false;
        for (float x = b.x0 - FlattenRing; x < b.x1 + FlattenRing; x += VertexSpacing) {
            const float d = DistanceXY(b.centre, x, y);
            const bool test = inside ? d >= outer : d < outer;
            if (!test) continue;
            float h = 0.0f;
            if (WorldHeight(x, y, h) && std::fabs(h - target) > FlattenLimit) return false;
            if (inside) break;
            inside = true;
        }
    }
    bool changed = false;
    for (float y = b.y0 - FlattenRing; y < b.y1 + FlattenRing; y += VertexSpacing)
        for (float x = b.x0 - FlattenRing; x < b.x1 + FlattenRing; x += VertexSpacing) {
            const float d = DistanceXY(b.centre, x, y);
            if (d >= outer) continue;
            VRK3Land* holder = lands.Holder(x, y);
            float c = 0.0f;
            if (!holder || !holder->GetLandHeight(Point3(x, y, 0.0f), c)) continue;
            if (d < b.radius) {
                if (c != target) changed |= holder->SetHeightAt(false, Point3(x, y, 0.0f), target, false);
                continue;
            }
            // The ring: linear from the land at the outer circle to the target.
            const float scale = outer / d;
            float h = 0.0f;
            if (!WorldHeight(b.centre.x + (x - b.centre.x) * scale, b.centre.y + (y - b.centre.y) * scale, h))
                continue;
            const float t = (outer - d) * (target - h) * 0.0015625f + h;
            if ((h < target && t > c) || (h > target && t < c))
                changed |= holder->SetHeightAt(false, Point3(x, y, 0.0f), Storable(t), false);
        }
    if (changed) FinishHeights(lands);
    return true;
}

} // namespace

bool VRK3Land::HeightBrushFalloffPass(const Point3& point, float value) {
    if (LandscapeFlags & LandscapeFlag::Flatten) return FlattenPass(*this, point, value);
    Brush b;
    if (!Editable(this) || !MakeBrush(*this, point, b) || b.radius <= 0.0f) return false;
    const BrushLands lands(*this, b, RaiseMargin, false);
    const float e = static_cast<float>(LandscapeBrushFalloff) * 0.01f + 1.0f;
    const float re = std::pow(b.radius, e);
    const float vz = b.centre.z;
    // The share of the value at distance d; the brush raises a vertex only
    // while it is below the brush vertex plus its share, lowers only while above.
    const auto raised = [&](float d, float c, float* delta) {
        if (d >= b.radius) return false;
        *delta = (re - std::pow(d, e)) * value / re;
        return (value > 0.0f && vz + *delta > c) || (value < 0.0f && vz + *delta < c);
    };
    const auto newHeight = [&](float x, float y, float& height) {
        if (!WorldHeight(x, y, height)) return false;
        float delta = 0.0f;
        if (raised(DistanceXY(b.centre, x, y), height, &delta)) height += delta;
        return true;
    };

    // No step of 1024 or more may come of it, between any vertex near the
    // brush and its west neighbour (and along this land's west and east edge
    // columns, its south neighbour): else nothing changes at all.
    const Point3 origin = GetOrigin();
    for (float y = b.y0 - 256.0f; y < b.y1 + 256.0f; y += VertexSpacing)
        for (float x = b.x0 - 256.0f; x < b.x1 + 256.0f; x += VertexSpacing) {
            if (DistanceXY(b.centre, x, y) >= b.radius + 256.0f) continue;
            float n = 0.0f, other = 0.0f;
            if (!newHeight(x, y, n)) continue;
            if (newHeight(x - VertexSpacing, y, other) && TooSteep(n, other)) return false;
            if ((x == origin.x || x == origin.x + CellSize) && newHeight(x, y - VertexSpacing, other) &&
                TooSteep(n, other))
                return false;
        }

    bool changed = false;
    for (float y = b.y0; y < b.y1; y += VertexSpacing)
        for (float x = b.x0; x < b.x1; x += VertexSpacing) {
            VRK3Land* holder = lands.Holder(x, y);
            float c = 0.0f, delta = 0.0f;
            if (!holder || !holder->GetLandHeight(Point3(x, y, 0.0f), c)) continue;
            if (raised(DistanceXY(b.centre, x, y), c, &delta))
                changed |= holder->SetHeightAt(true, Point3(x, y, 0.0f), delta, false);
        }
    if (changed) FinishHeights(lands);
    return true;
}

bool VRK3Land::SoftenPass(const Point3& point) {
    Brush b;
    if (!Editable(this) || !MakeBrush(*this, point, b) || b.radius <= 0.0f) return false;
    const BrushLands lands(*this, b, SoftenMargin, false);
    bool changed = false;
    // In place: a vertex reads the heights its southern and western
    // neighbours already got in this pass.
    for (float y = b.y0; y < b.y1; y += VertexSpacing)
        for (float x = b.x0; x < b.x1; x += VertexSpacing) {
            if (DistanceXY(b.centre, x, y) >= b.radius) continue;
            VRK3Land* holder = lands.Holder(x, y);
            if (!holder) continue;
            float sum = 0.0f;
            bool complete = true;
            for (int i = -1; i <= 1 && complete; ++i)
                for (int j = -1; j <= 1 && complete; ++j) {
                    float h = 0.0f;
                    complete = lands.HeightAt(x + static_cast<float>(i) * VertexSpacing,
                                              y + static_cast<float>(j) * VertexSpacing, h);
                    sum += h;
                }
            if (!complete) continue;
            changed |= holder->SetHeightAt(false, Point3(x, y, 0.0f), sum * 0.11111111f, false);
        }
    if (changed) FinishHeights(lands);
    return true;
}

void VRK3Land::SnapHeightsPass(const Point3& point) {
    Brush b;
    if (!Editable(this) || !MakeBrush(*this, point, b) || b.radius <= 0.0f) return;
    const BrushLands lands(*this, b, 0.0f, true);
    bool changed = false;
    for (float x = b.x0; x < b.x1; x += VertexSpacing)
        for (float y = b.y0; y < b.y1; y += VertexSpacing) {
            if (DistanceXY(point, x, y) >= b.radius) continue;
            VRK3Land* holder = lands.Holder(x, y);
            float h = 0.0f;
            if (!holder || !holder->GetLandHeight(Point3(x, y, 0.0f), h) || Storable(h) == h) continue;
            changed |= holder->SetHeightAt(false, Point3(x, y, 0.0f), Storable(h), false);
        }
    if (changed) FinishHeights(lands);
}

bool VRK3Land::ColorBrushPass(const Point3& point, PackedColor color) {
    Brush b;
    if (!Editable(this) || !MakeBrush(*this, point, b) || b.radius <= 0.0f) return false;
    const BrushLands lands(*this, b, 0.0f, true);
    bool changed = false;
    const auto blend = [](std::uint8_t old, std::uint8_t brush, float oldShare, float brushShare) {
        const long v = std::lround((old / 255.0f * oldShare + brush / 255.0f * brushShare) * 255.0f);
        return static_cast<std::uint8_t>(std::clamp(v, 0L, 255L));
    };
    for (float x = b.x0; x < b.x1; x += VertexSpacing)
        for (float y = b.y0; y < b.y1; y += VertexSpacing) {
            const float d = DistanceXY(point, x, y);
            if (d >= b.radius) continue;
            VRK3Land* holder = lands.Holder(x, y);
            PackedColor old;
            if (!holder || !holder->GetVertexColor(Point3(x, y, 0.0f), old)) continue;
            const float w = (b.radius - d) / b.radius, keep = d / b.radius;
            const PackedColor now =
                PackedColor::FromARGB(old.A(), blend(old.R(), color.R(), keep, w),
                                      blend(old.G(), color.G(), keep, w), blend(old.B(), color.B(), keep, w));
            if (now != old) changed |= holder->SetColorAt(Point3(x, y, 0.0f), now, false);
        }
    if (!changed) return true;
    for (VRK3Land* land : lands.All()) {
        const Neighbours neighbours = land->GetNeighbourLands();
        land->RebuildMesh(true, &neighbours);
        land->SetDataFlags(land->GetDataFlags() | DataColors);
        land->MarkModified();
    }
    return true;
}

// ---------------------------------------------------------------------------
// The edge test

bool VRK3Land::CheckEdgeVertices(const Neighbours& neighbours) const {
    if (!(dataFlags_ & DataHeights) || !arrays_) return true;
    const auto z = [](const VRK3Land* land, int row, int column) {
        if (!land->HasArrays()) return DefaultHeight;
        const auto [block, vertex] = BlockVertexOfGrid(row, column);
        return land->GetBlockVertexPosition(block, vertex).z;
    };
    struct Edge {
        const char* name;
        Neighbour neighbour;
        int row, column;           // the first vertex of this land's edge
        int stepRow, stepColumn;   // along the edge
        int count;                 // vertices compared
        int otherRow, otherColumn; // the same first vertex in the neighbour
    };
    constexpr int Last = GridSide - 1;
    static constexpr Edge edges[] = {
        {"N", North, Last, 0, 0, 1, GridSide, 0, 0},  {"S", South, 0, 0, 0, 1, GridSide, Last, 0},
        {"W", West, 0, 0, 1, 0, GridSide, 0, Last},   {"E", East, 0, Last, 1, 0, GridSide, 0, 0},
        {"NW", NorthWest, Last, 0, 0, 0, 1, 0, Last}, {"NE", NorthEast, Last, Last, 0, 0, 1, 0, 0},
        {"SW", SouthWest, 0, 0, 0, 0, 1, Last, Last}, {"SE", SouthEast, 0, Last, 0, 0, 1, Last, 0},
    };
    for (const Edge& edge : edges) {
        const VRK3Land* other = neighbours[static_cast<std::size_t>(edge.neighbour)];
        // Where no land with heights lies beyond an edge there is nothing to
        // meet: a land at the edge of the world is not bad for that.
        if (!other || !(other->GetDataFlags() & DataHeights)) continue;
        for (int i = 0; i < edge.count; ++i) {
            const float own = z(this, edge.row + i * edge.stepRow, edge.column + i * edge.stepColumn);
            const float theirs =
                z(other, edge.otherRow + i * edge.stepRow, edge.otherColumn + i * edge.stepColumn);
            if (own == theirs) continue;
            DebugTrace("Land ( %i, %i ) has bad edge vertex %s. Height diff = %.4f.", gridX_, gridY_,
                       edge.name, static_cast<double>(own - theirs));
            return false;
        }
    }
    std::vector<float> heights(GridVertices);
    for (int row = 0; row < GridSide; ++row)
        for (int column = 0; column < GridSide; ++column)
            heights[static_cast<std::size_t>(row * GridSide + column)] = z(this, row, column);
    float offset = 0.0f;
    std::vector<std::int8_t> deltas(GridVertices);
    if (!LandEncoding::EncodeHeights(heights.data(), offset, deltas.data())) {
        // The first vertex whose step from its reference (the one before it,
        // or for a row's first the first of the row below) does not fit.
        for (int i = 1; i < GridVertices; ++i) {
            const int reference = i % GridSide == 0 ? i - GridSide : i - 1;
            const std::int32_t diff =
                LandEncoding::StoredHeight(heights[static_cast<std::size_t>(i)]) -
                LandEncoding::StoredHeight(heights[static_cast<std::size_t>(reference)]);
            if (std::abs(diff) > 127) {
                DebugTrace("---Land ( %i, %i ) has bad height delta. Height diff = %.4f.", gridX_, gridY_,
                           static_cast<double>(diff));
                break;
            }
        }
        return false;
    }
    return true;
}

// Where a world point falls on a land (block, quad, triangle, texture square,
// nearest vertex), the queries built on it, and the vertex writes that keep
// every copy of a border vertex equal in each block and land that holds one.
#include "world/LandTexture.h"
#include "world/VRK3Land.h"

#include <cmath>

using namespace LandGrid;

namespace {

// The cell of an offset along one axis (a block of 2048 or a quad of 128): a
// point on a border belongs to the one below or to the west, except at the
// start of the range. Only an exact multiple counts as on the border, so a
// point just past a border (2048.5) is in the next cell with a small offset.
int CellOf(float offset, float size, int last) {
    // A border offset divides to the next index and is then stepped back: 4096 / 2048 gives 2,
    // which becomes 1. The clamp keeps the result within 0 to last whatever the offset.
    int index = static_cast<int>(offset / size);
    if (offset > 0.0f && std::fmod(offset, size) == 0.0f) --index;
    return std::clamp(index, 0, last);
}

// This is the squared distance, with no root taken, so it serves to compare distances and not to
// measure them.
float DistanceXY(const Point3& a, const Point3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool IsWholeMultiple(float value, float step) {
    return std::nearbyint(value) == value && std::fmod(value, step) == 0.0f;
}

} // namespace

// Works from the coarse cell to the fine one: block, quad within the block, triangle within the
// quad, then the nearest vertex. On a false result for a point off the land the location is left
// as it was, so callers must test the result before reading it.
bool VRK3Land::LocatePoint(LandLocation& location, const Point3& point, bool snap) const {
    if (!arrays_ && !landNode_) return false;
    const Point3 origin = GetOrigin();
    // Both ends count as inside, so a point on a shared border is found by either land. Written as
    // a negated test, it also turns away NaN coordinates, for which each comparison is false.
    if (!(point.x >= origin.x && point.x <= origin.x + CellSize && point.y >= origin.y &&
          point.y <= origin.y + CellSize))
        return false;
    LandLocation& l = location;
    l.landX = point.x - origin.x;
    l.landY = point.y - origin.y;
    // The offsets left after each step can equal the full cell size. For landX 2048 the block
    // column is 0 and blockX 2048, the quad column is 15 and quadX 128.
    l.blockColumn = CellOf(l.landX, BlockSize, 3);
    l.blockRow = CellOf(l.landY, BlockSize, 3);
    l.block = l.blockRow * 4 + l.blockColumn;
    l.blockX = l.landX - static_cast<float>(l.blockColumn) * BlockSize;
    l.blockY = l.landY - static_cast<float>(l.blockRow) * BlockSize;
    l.quadColumn = CellOf(l.blockX, VertexSpacing, 15);
    l.quadRow = CellOf(l.blockY, VertexSpacing, 15);
    l.quadX = l.blockX - static_cast<float>(l.quadColumn) * VertexSpacing;
    l.quadY = l.blockY - static_cast<float>(l.quadRow) * VertexSpacing;
    // Four by four quads form one texture square: quad row 5, column 9 gives 1 * 4 + 2 = 6.
    l.square = (l.quadRow / 4) * 4 + l.quadColumn / 4;

    // The south-west corner of the quad; v + 1 is its east, v + 17 its north and v + 18 its
    // north-east corner. The diagonal alternates like a chessboard: v to v + 18 where row plus
    // column is even, v + 1 to v + 17 where it is odd.
    const int v = l.quadRow * BlockSide + l.quadColumn;
    if ((l.quadColumn + l.quadRow) % 2 == 0) {
        l.diagonal = 0;
        const bool northWest = l.quadX < l.quadY;
        l.side = northWest ? 1 : 0;
        // The corner order decides ties in the nearest-vertex search. At quad offset (64, 64) on
        // this diagonal the three corners are equally far, and v + 1 wins because it is listed
        // first.
        l.triangle = {northWest ? v + 17 : v + 1, v, v + 18};
    } else {
        l.diagonal = 1;
        const bool southWest = l.quadX + l.quadY < VertexSpacing;
        l.side = southWest ? 0 : 1;
        l.triangle = {southWest ? v : v + 18, v + 1, v + 17};
    }

    // Block vertices are stored relative to the middle of their block, so half a block is added in
    // x and y. The z of 0 leaves heights unchanged.
    const Point3 centre(origin.x + static_cast<float>(l.blockColumn) * BlockSize + 1024.0f,
                        origin.y + static_cast<float>(l.blockRow) * BlockSize + 1024.0f, 0.0f);
    if (IsWholeMultiple(point.x, VertexSpacing) && IsWholeMultiple(point.y, VertexSpacing)) {
        l.vertex = static_cast<int>(l.blockY / VertexSpacing) * BlockSide +
                   static_cast<int>(l.blockX / VertexSpacing);
    } else {
        // The nearest of the triangle's corners in x and y; the first of equals wins.
        float best = -1.0f;
        for (int corner : l.triangle) {
            const float d = DistanceXY(GetBlockVertexPosition(l.block, corner) + centre, point);
            if (best < 0.0f || d < best) {
                best = d;
                l.vertex = corner;
            }
        }
    }
    l.vertexPosition = GetBlockVertexPosition(l.block, l.vertex) + centre;
    // Locating again makes the block, quad and offsets describe the vertex instead of the original
    // point; passing false ends the recursion after one level. The argument refers to a field of
    // the same location, so vertexPosition must not be written before the last read of point.
    if (snap) return LocatePoint(location, l.vertexPosition, false);
    return true;
}

// Evaluates the plane through the triangle's three corners, so the result matches the drawn slope
// and not the nearest vertex. With z(v) = 0, z(v + 1) = 16, z(v + 18) = 48 and quad offset (96,
// 32) on diagonal 0, side 0, it gives 0 + 16 * 0.75 + 32 * 0.25 = 20.
float VRK3Land::InterpolateHeight(const LandLocation& l) const {
    const int v = l.quadRow * BlockSide + l.quadColumn;
    const auto z = [&](int vertex) { return GetBlockVertexPosition(l.block, vertex).z; };
    const float fx = l.quadX / VertexSpacing, fy = l.quadY / VertexSpacing;
    if (l.diagonal == 0) {
        if (l.side == 0) return z(v) + (z(v + 1) - z(v)) * fx + (z(v + 18) - z(v + 1)) * fy;
        return z(v) + (z(v + 18) - z(v + 17)) * fx + (z(v + 17) - z(v)) * fy;
    }
    if (l.side == 0) return z(v) + (z(v + 1) - z(v)) * fx + (z(v + 17) - z(v)) * fy;
    // This triangle lacks corner v, so the height is worked back from the north-east corner, where
    // fx and fy are both 1.
    return z(v + 18) - (1.0f - fx) * (z(v + 18) - z(v + 17)) - (1.0f - fy) * (z(v + 18) - z(v + 1));
}

bool VRK3Land::GetLandHeight(const Point3& point, float& height) const {
    LandLocation location;
    if (!LocatePoint(location, point, false)) return false;
    height = InterpolateHeight(location);
    return true;
}

// Exactly on a vertex the stored normal is returned; elsewhere it is the flat normal of the
// triangle, without blending between corners.
bool VRK3Land::GetNormalAt(const Point3& point, Point3& normal) const {
    LandLocation l;
    if (!LocatePoint(l, point, false)) return false;
    if (l.vertexPosition.x == point.x && l.vertexPosition.y == point.y) {
        normal = GetBlockVertexNormal(l.block, l.vertex);
        return true;
    }
    const Point3 a = GetBlockVertexPosition(l.block, l.triangle[0]);
    const Point3 b = GetBlockVertexPosition(l.block, l.triangle[1]);
    const Point3 c = GetBlockVertexPosition(l.block, l.triangle[2]);
    Point3 n = (b - a).Cross(c - a);
    if (n.z < 0.0f) n = -n; // the face normal that points up, whichever way the corners run
    // Corners in a line have no face normal, so a zero vector is returned instead of dividing by a
    // length near zero.
    if (n.Length() < 1e-6f)
        n = {0.0f, 0.0f, 0.0f};
    else
        n.Unitize();
    normal = n;
    return true;
}

bool VRK3Land::GetVertexColor(const Point3& point, PackedColor& color) const {
    LandLocation l;
    if (!LocatePoint(l, point, false)) return false;
    // Colours are not interpolated: the nearest corner of the triangle supplies the value.
    color = GetBlockVertexColor(l.block, l.vertex);
    return true;
}

LandTexture* VRK3Land::GetTextureAt(const LandLocation& l) const {
    LandTexture* texture =
        FindTextureAt(textures_[static_cast<std::size_t>(l.block * SquaresPerBlock + l.square)]);
    return texture && !texture->IsDeleted() ? texture : nullptr;
}

LandTexture* VRK3Land::GetTextureAtPoint(const Point3& point) const {
    LandLocation l;
    return LocatePoint(l, point, false) ? GetTextureAt(l) : nullptr;
}

NiTriShape* VRK3Land::GetShapeAt(const Point3& point) const {
    LandLocation l;
    if (!LocatePoint(l, point, false)) return nullptr;
    return IsBlockSplit(l.block) ? GetSquareShape(l.block, l.square) : BlockShape(l.block);
}

std::uint8_t VRK3Land::GetVertexFlagAt(const Point3& point) const {
    LandLocation l;
    // A location can succeed with only landNode_ present, so the arrays need their own test before
    // marks is read.
    if (!LocatePoint(l, point, false) || !arrays_) return 0;
    return arrays_->marks[static_cast<std::size_t>(l.block)][static_cast<std::size_t>(l.vertex)];
}

// ---------------------------------------------------------------------------
// Vertex writes

void VRK3Land::SetBlockVertexHeight(bool add, int block, int vertex, float value) {
    if (!arrays_) return;
    // Cleared with every height or colour write, so that nothing held there outlasts the values it
    // was kept for.
    encoded_.reset();
    float& z = arrays_->positions[static_cast<std::size_t>(block)][static_cast<std::size_t>(vertex)].z;
    z = add ? z + value : value;
}

void VRK3Land::SetBlockVertexColor(int block, int vertex, PackedColor color) {
    if (!arrays_) return;
    encoded_.reset();
    arrays_->colors[static_cast<std::size_t>(block)][static_cast<std::size_t>(vertex)] = color;
}

namespace {

// Every other (land, block, vertex) that holds the world point of a block
// vertex: across the row edge, the column edge, and the corner where both meet.
template <class Write> void ForEachCopy(const VRK3Land& land, int block, int vertex, Write write) {
    // Take block 3, vertex 16, the land's south-east corner. The copies are block 15, vertex 288
    // in the south land, block 0, vertex 0 in the east land, and block 12, vertex 272 in the
    // south-east land.
    const int r = vertex / BlockSide, c = vertex % BlockSide;
    const int dRow = r == 0 ? -1 : r == 16 ? 1 : 0;
    const int dColumn = c == 0 ? -1 : c == 16 ? 1 : 0;
    const int shifts[3][2] = {{dRow, 0}, {0, dColumn}, {dRow, dColumn}};
    for (int k = 0; k < 3; ++k) {
        const int cr = shifts[k][0], cc = shifts[k][1];
        // The diagonal shift counts only when both parts are non-zero. Otherwise it would repeat
        // one of the first two, and an added height would be applied twice to that copy.
        if (k < 2 ? (cr == 0 && cc == 0) : (cr == 0 || cc == 0)) continue;
        const int row = block / 4 + cr, column = block % 4 + cc;
        const int dx = column < 0 ? -1 : column > 3 ? 1 : 0;
        const int dy = row < 0 ? -1 : row > 3 ? 1 : 0;
        VRK3Land* target = dx == 0 && dy == 0
                               ? const_cast<VRK3Land*>(&land)
                               : VRK3Land::FindLandAt(land.GetGridX() + dx, land.GetGridY() + dy);
        if (!target || !target->HasArrays()) continue;
        write(*target, ((row + 4) % 4) * 4 + (column + 4) % 4, (r - 16 * cr) * BlockSide + (c - 16 * cc));
    }
}

} // namespace

// With add, each copy receives the same amount, not the resulting height, so copies stay equal
// only if they were equal before. Normals, mesh and modified state are left to the caller, which
// can then finish once after many writes.
void VRK3Land::SetLocatedHeight(bool add, const LandLocation& l, float value, bool noPropagate) {
    SetBlockVertexHeight(add, l.block, l.vertex, value);
    if (noPropagate) return;
    ForEachCopy(*this, l.block, l.vertex, [&](VRK3Land& land, int block, int vertex) {
        land.SetBlockVertexHeight(add, block, vertex, value);
    });
}

void VRK3Land::SetLocatedColor(const LandLocation& l, PackedColor color, bool noPropagate) {
    SetBlockVertexColor(l.block, l.vertex, color);
    if (noPropagate) return;
    ForEachCopy(*this, l.block, l.vertex, [&](VRK3Land& land, int block, int vertex) {
        land.SetBlockVertexColor(block, vertex, color);
    });
}

// Snapping moves the write to the nearest vertex, so a point between vertices changes a whole
// vertex.
bool VRK3Land::SetHeightAt(bool add, const Point3& point, float value, bool noPropagate) {
    LandLocation l;
    if (!LocatePoint(l, point, true)) return false;
    SetLocatedHeight(add, l, value, noPropagate);
    return true;
}

bool VRK3Land::SetColorAt(const Point3& point, PackedColor color, bool noPropagate) {
    LandLocation l;
    if (!LocatePoint(l, point, true)) return false;
    SetLocatedColor(l, color, noPropagate);
    return true;
}

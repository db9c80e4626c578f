// The textures of a land's squares. Each square of a split block is its own
// 5 x 5 shape with a texturing property that shows its own texture alone, or
// its own texture with a neighbour's blended in along its north and west
// sides; the alpha of its 25 vertex colours is the weight of the blended-in
// (decal) texture: 255 only the partner, 127 half of each, 0 only its own.
#include "world/LandTexture.h"
#include "world/VRK.h"
#include "world/VRK3Land.h"

#include <cmath>

using namespace LandGrid;

namespace {

// The vertex alphas a[row][column] of one square, row 0 south, column 0 west.
using Alphas = std::array<std::array<std::uint8_t, SquareSide>, SquareSide>;

// Alphas are worked out here in steps of 0 to 255 and divided by 255 when written to the shape, so
// Half arrives there as 127 / 255, about 0.498.
constexpr std::uint8_t Full = 255;
constexpr std::uint8_t Half = 127;

struct SquarePlace {
    Point3 southWest; // world position of the square's south-west corner
};

// Adds the block's corner and the square's corner to the land's origin. Block 13, square 6 is
// block column 1, row 3 and square column 2, row 1, so it lies at x = 2048 + 1024 = 3072, y = 6144
// + 512 = 6656 from the origin. The z is a plain 0, not a height.
SquarePlace PlaceOf(const VRK3Land& land, int block, int square) {
    const Point3 origin = land.GetOrigin();
    return {
        {origin.x + static_cast<float>(block % 4) * BlockSize + static_cast<float>(square % 4) * SquareSize,
         origin.y + static_cast<float>(block / 4) * BlockSize + static_cast<float>(square / 4) * SquareSize,
         0.0f}};
}

} // namespace

// A point that LocatePoint cannot place on this land leaves every square as it is.
void VRK3Land::UpdateSquareBlendAt(const Point3& point, const Neighbours* neighbours) {
    LandLocation location;
    if (LocatePoint(location, point, false)) UpdateSquareBlend(location, neighbours);
}

// Chooses at most one partner texture from the squares to the north, west and north-west, fills
// the alpha grid to suit, then replaces the shape's texturing property and vertex alphas. With
// null neighbours, each lookup across the border goes through FindLandAt instead. The textures it
// blends also gain this land as a user, even when they belong to a square of another land.
void VRK3Land::UpdateSquareBlend(const LandLocation& location, const Neighbours* neighbours) {
    const int block = location.block, square = location.square;
    if (!landNode_ || !GetBlockNode(block)) return;
    // GetSquareShape gives null for an unsplit block, so the split has to come before it.
    SplitBlock(block);
    NiTriShape* shape = GetSquareShape(block, square);
    NiGeometryData* data = shape ? shape->GetModelData() : nullptr;
    // The loop at the end writes all 25 colours, so a shape of another size is left alone, with
    // its old texturing property still attached.
    if (!data || data->m_colors.size() != SquareVertices) return;

    Alphas a{};
    shape->RemoveProperty(NiProperty::TEXTURING);
    LandTexture* partner = nullptr;
    bool blended = false;

    // The textures of this square and of its north, west and north-west
    // neighbours, which may lie in the neighbouring lands.
    const Point3 centre = PlaceOf(*this, block, square).southWest + Point3(256.0f, 256.0f, 0.0f);
    const Point3 origin = GetOrigin();
    const auto textureAt = [&](const Point3& point) -> LandTexture* {
        // The points asked for are square centres moved by 512 units, so they lie 256 units clear
        // of any land border. From the land's south-west square (centre 256, 256) the western
        // point is at x = -256, giving dx = -1.
        const int dx = point.x < origin.x ? -1 : point.x > origin.x + CellSize ? 1 : 0;
        const int dy = point.y < origin.y ? -1 : point.y > origin.y + CellSize ? 1 : 0;
        if (dx == 0 && dy == 0) return GetTextureAtPoint(point);
        // The lookups go north, west or north-west, so dx is never 1 and dy never -1 here; a point
        // off the land that is not to the north must be in the western land.
        const int index = dy > 0 ? (dx < 0 ? NorthWest : North) : West;
        VRK3Land* land = neighbours ? (*neighbours)[static_cast<std::size_t>(index)]
                                    : FindLandAt(gridX_ + dx, gridY_ + dy);
        return land ? land->GetTextureAtPoint(point) : nullptr;
    };
    LandTexture* const T = GetTextureAt(location);
    LandTexture* const N = textureAt(centre + Point3(0.0f, SquareSize, 0.0f));
    LandTexture* const W = textureAt(centre + Point3(-SquareSize, 0.0f, 0.0f));
    LandTexture* const NW = textureAt(centre + Point3(-SquareSize, SquareSize, 0.0f));

    enum class Result { None, Blended, Plain };
    Result result = Result::Blended;
    // Null stands for "no texture" throughout these comparisons, whether the land beyond the
    // border is absent or its square is bare, and two nulls count as equal.
    if (!N && !W && !NW) {
        if (!T) {
            // The bare square keeps no texturing property and its alphas all become 0.
            result = Result::None;
        } else {
            // At the edge of the textured world the square fades into the default texture.
            a[4].fill(Full);
            a[3] = {Full, Full, Half, Half, Half};
            for (int r = 0; r <= 2; ++r) {
                a[r][0] = Full;
                a[r][1] = Half;
            }
        }
    } else {
        // N may be null here while another neighbour is textured; the partner then stays null and
        // the default texture is blended in. Row 4 is the shared northern edge, so there the
        // square shows the partner alone.
        if (N != T) {
            partner = N;
            blended = true;
            a[4].fill(Full);
            a[3].fill(Half);
        }
        if (W != T) {
            // The north side is served first. A western texture becomes the partner only when N
            // equals T, because a shape can blend in just one texture.
            if (!blended) {
                partner = W;
                blended = true;
                for (auto& row : a) {
                    row[0] = Full;
                    row[1] = Half;
                }
            } else if (N == W) {
                // The same partner lies to the north and west, so its strip runs along both sides
                // in an L.
                for (auto& row : a)
                    row[0] = Full;
                for (int r = 0; r <= 3; ++r)
                    a[r][1] = Half;
                a[4][1] = Full;
            } else {
                a[3][0] = 0;
                a[4][0] = Full;
                a[3][1] = Half;
                a[4][1] = Full;
            }
        }
        if (!blended) {
            // North and west match this square and only the diagonal neighbour differs, so the
            // partner shows just around the corner vertex: 255 there, 127 on the two vertices
            // beside it along the edges, 0 diagonally inward.
            if (NW != T) {
                partner = NW;
                a[4][0] = Full;
                a[4][1] = Half;
                a[3][0] = Half;
                a[3][1] = 0;
            } else {
                result = Result::Plain;
            }
        } else {
            // The north-west corner, where the partner meets the diagonal neighbour.
            const bool isNW = partner == NW, isW = partner == W, isN = partner == N;
            std::uint8_t c40 = a[4][0], c41 = a[4][1], c30 = a[3][0], c31 = a[3][1];
            if (isNW && isW && isN) {
                c40 = Full, c41 = Full, c30 = Full, c31 = Half;
            } else if (isNW && isW) {
                c40 = Full, c41 = Half, c30 = Full, c31 = Half;
            } else if (isNW && isN) {
                c40 = Full, c41 = Full, c30 = Half, c31 = Half;
            } else if (isW && isN) {
                c40 = NW == T ? 0 : Half, c41 = Half, c30 = Half, c31 = Half;
            } else if (isW) {
                // The western strip has to fade out before the north edge. With T, N and NW the
                // same and W different, column 0 reads 255, 255, 255, 127, 0 from south to north,
                // and column 1 reads 127, 127, 127, 0, 0.
                c40 = 0, c41 = 0, c30 = Half, c31 = 0;
            } else if (isN) {
                // The same fade for a northern strip, towards the west: row 4 reads 0, 127, 255,
                // 255, 255 and row 3 reads 0, 0, 127, 127, 127.
                c40 = 0, c41 = Half, c30 = 0, c31 = 0;
            }
            a[4][0] = c40, a[4][1] = c41, a[3][0] = c30, a[3][1] = c31;
        }
    }

    LandTexture* const fallback = LandTexture::GetDefault();
    if (result == Result::Blended) {
        // A missing texture on either side is replaced by the default one, for which the land does
        // not register as a user.
        LandTexture* base = T ? T : fallback;
        LandTexture* decal = partner ? partner : fallback;
        if (base && base != fallback) base->AddUser(this);
        if (decal && decal != fallback) decal->AddUser(this);
        if (base && decal && !decal->IsDeleted()) shape->AttachProperty(base->GetTexturingProperty(decal));
    } else if (result == Result::Plain) {
        if (T && T != fallback) shape->AttachProperty(T->GetTexturingProperty(nullptr));
    }
    // Vertices run row by row from the south-west, so i = 20 is a[4][0], the north-west corner.
    // Only the alpha is written; the red, green and blue of the land's vertex colours stay.
    for (int i = 0; i < SquareVertices; ++i)
        data->m_colors[static_cast<std::size_t>(i)].a =
            a[static_cast<std::size_t>(i / SquareSide)][static_cast<std::size_t>(i % SquareSide)] / 255.0f;
    shape->UpdateProperties();
    shape->UpdateEffects();
    // The colours were changed in place, so the geometry data must be flagged for the renderer to
    // pick them up.
    data->MarkAsChanged(NiGeometryData::COLOR_MASK);
}

// Textures the whole land, splitting every block on the way. It needs a neighbour array, though
// its entries may be null, and the land's DataTextures bit.
void VRK3Land::ApplyTextures(const Neighbours* neighbours) {
    if (!IsDataLoaded() || !neighbours || !(dataFlags_ & DataTextures) || !landNode_) return;
    LandTexture* const fallback = LandTexture::GetDefault();
    for (int block = 0; block < BlockCount; ++block) {
        SplitBlock(block);
        for (int square = 0; square < SquaresPerBlock; ++square) {
            NiTriShape* shape = GetSquareShape(block, square);
            if (!shape) continue;
            LandTexture* texture =
                FindTextureAt(textures_[static_cast<std::size_t>(block * SquaresPerBlock + square)]);
            if (!texture) texture = fallback;
            // This plain texture lasts only where UpdateSquareBlend returns early; otherwise the
            // blend removes it and attaches its own.
            shape->RemoveProperty(NiProperty::TEXTURING);
            if (texture && !texture->IsDeleted())
                shape->AttachProperty(texture->GetTexturingProperty(nullptr));
            // One unit in from the south-west corner keeps the point off the borders shared with
            // other squares.
            UpdateSquareBlendAt(PlaceOf(*this, block, square).southWest + Point3(1.0f, 1.0f, 0.0f),
                                neighbours);
        }
    }
}

// Only the north and west edges matter because a square's blend reads its north, west and
// north-west neighbours, never those to the south or east.
void VRK3Land::RefreshEdgeBlends(const Neighbours* neighbours) {
    if (!IsDataLoaded() || !neighbours || !(dataFlags_ & DataTextures)) return;
    VRK3Land* const north = (*neighbours)[North];
    VRK3Land* const west = (*neighbours)[West];
    VRK3Land* const northWest = (*neighbours)[NorthWest];
    if (!north && !west) return;
    const auto shows = [](VRK3Land* land, const Point3& point) {
        return land && land->GetTextureAtPoint(point) != nullptr;
    };
    // The land's own north-west square is the top-left square of block 12.
    const auto isLandCorner = [](int block, int square) { return block == 12 && square == 12; };

    // The north edge: the top square row of each block of block row 3.
    for (int block = 12; block < 16; ++block)
        for (int square = 12; square < 16; ++square) {
            const Point3 corner = PlaceOf(*this, block, square).southWest + Point3(0.0f, SquareSize, 0.0f);
            const Point3 at = corner + Point3(1.0f, -1.0f, 0.0f);
            const Point3 northPoint = at + Point3(0.0f, 2.0f, 0.0f);
            // This point is one unit west and one unit north of the square's north-west corner.
            // For block 13, square 12 that is x = 2047, still the northern land; only in the
            // land's own corner square does x become -1 and the north-western land answer.
            const Point3 northWestPoint = at + Point3(-2.0f, 2.0f, 0.0f);
            bool textured = shows(north, northPoint);
            if (isLandCorner(block, square))
                textured = textured || (northWest && shows(northWest, northWestPoint));
            else
                textured = textured || shows(north, northWestPoint);
            // A bare square beyond the border gives the same null as an absent land, so the blend
            // made earlier still holds and is not redone.
            if (textured) UpdateSquareBlendAt(at, neighbours);
        }
    // The west edge: the left square column of each block of block column 0.
    for (int block = 0; block < 16; block += 4)
        for (int square = 0; square < 16; square += 4) {
            if (isLandCorner(block, square) && north) continue;
            const Point3 corner = PlaceOf(*this, block, square).southWest + Point3(0.0f, SquareSize, 0.0f);
            const Point3 at = corner + Point3(1.0f, -1.0f, 0.0f);
            const Point3 westPoint = at + Point3(-2.0f, 0.0f, 0.0f);
            const Point3 northWestPoint = at + Point3(-2.0f, 2.0f, 0.0f);
            bool textured = shows(west, westPoint);
            if (isLandCorner(block, square))
                textured = textured || (northWest && shows(northWest, northWestPoint));
            else
                textured = textured || shows(west, northWestPoint);
            if (textured) UpdateSquareBlendAt(at, neighbours);
        }
}

// ---------------------------------------------------------------------------
// Painting

bool VRK3Land::GetPaintSquareCentre(const Point3& point, Point3& centre) const {
    LandLocation at;
    if (!LocatePoint(at, point, true)) return false;
    const Point3 origin = GetOrigin();
    // With the point at landX 500, the nearest vertex is at 512, so the centre is 512 + 256 = 768:
    // the square to the east is painted. At 8150 the vertex is at 8192 and the centre at 8448,
    // which the return below refuses.
    centre = Point3(std::trunc(at.landX / SquareSize) * SquareSize + SquareSize / 2 + origin.x,
                    std::trunc(at.landY / SquareSize) * SquareSize + SquareSize / 2 + origin.y, point.z);
    // A vertex on the east or north edge names a square beyond this land.
    return centre.x < origin.x + CellSize && centre.y < origin.y + CellSize;
}

bool VRK3Land::PaintTexture(const Point3& point) {
    Point3 centre;
    LandLocation location;
    // The centre is 256 units from the square's sides, itself a vertex position, so locating it
    // with snapping stays in the chosen square.
    if (!GetPaintSquareCentre(point, centre) || !LocatePoint(location, centre, true)) return false;
    if (!PaintTextureSquare(location)) return false;
    if (NiNode* root = VRK::Current() ? VRK::Current()->GetLandscapeRoot() : nullptr) {
        root->UpdateProperties();
        root->UpdateEffects();
    }
    return true;
}

// Stores the new texture index first and blends afterwards, since the blends read the indices. A
// null selection clears the square, while a deleted selection or a land whose data failed to read
// is refused before anything changes.
bool VRK3Land::PaintTextureSquare(const LandLocation& location) {
    LandTexture* const selected = SelectedLandTexture;
    if (selected && selected->IsDeleted()) return false;
    const int block = location.block, square = location.square;
    if (!landNode_ || !GetBlockNode(block) || dataReadFailed_) return false;
    const auto entry = static_cast<std::size_t>(block * SquaresPerBlock + square);
    if (!IsBlockSplit(block)) {
        SplitBlock(block);
    } else {
        LandTexture* old = FindTextureAt(textures_[entry]);
        textures_.Set(entry, NoTexture);
        if (old) old->ReleaseTexture();
    }
    NiTriShape* shape = GetSquareShape(block, square);
    NiGeometryData* data = shape ? shape->GetModelData() : nullptr;
    if (!data) return false;
    shape->RemoveProperty(NiProperty::TEXTURING);
    for (NiColorA& color : data->m_colors)
        color.a = 1.0f;
    LandTexture* const shown = selected ? selected : LandTexture::GetDefault();
    if (selected) {
        // The entry holds the texture's position in the store's list, which FindTextureAt turns
        // back into the texture.
        textures_.Set(entry, static_cast<std::uint16_t>(selected->GetListPosition()));
        selected->AddUser(this);
        selected->SetModified(true);
    } else {
        textures_.Set(entry, NoTexture);
    }
    if (shown) shape->AttachProperty(shown->GetTexturingProperty(nullptr));
    shape->UpdateProperties();
    shape->UpdateEffects();
    data->MarkAsChanged(NiGeometryData::COLOR_MASK);
    // ApplyTextures and RefreshEdgeBlends skip a land without this bit, so the first texture
    // painted on a land must set it.
    dataFlags_ |= DataTextures;
    MarkModified();

    // This square's blend, then those of the squares whose blends read it:
    // south, east and south-east, which may lie in the neighbouring lands.
    const Point3 centre = PlaceOf(*this, block, square).southWest + Point3(SquareSize / 2, SquareSize / 2, 0.0f);
    const Point3 origin = GetOrigin();
    // Replaces the plain texture and the full alphas set above. Null neighbours make the blend
    // look up the surrounding lands itself.
    UpdateSquareBlendAt(centre, nullptr);
    for (const Point3 offset : {Point3(0.0f, -SquareSize, 0.0f), Point3(SquareSize, 0.0f, 0.0f),
                                Point3(SquareSize, -SquareSize, 0.0f)}) {
        const Point3 at = centre + offset;
        // The offsets go only south and east. From block 3, square 3 (centre 7936, 256) the
        // southern square is at y = -256, the eastern one at x = 8448, and the south-eastern one
        // crosses both borders.
        const int dx = at.x > origin.x + CellSize ? 1 : 0, dy = at.y < origin.y ? -1 : 0;
        if (dx == 0 && dy == 0) {
            UpdateSquareBlendAt(at, nullptr);
            continue;
        }
        VRK3Land* land = FindLandAt(gridX_ + dx, gridY_ + dy);
        // A neighbour without scene nodes has no shape to blend, and one whose read failed must
        // not be marked for saving.
        if (!land || !land->GetLandNode() || land->IsDataReadFailed()) continue;
        land->UpdateSquareBlendAt(at, nullptr);
        // The neighbour's square may now show the painted texture, so that land also gets the
        // texture bit and counts as modified, though its own indices stay the same.
        land->SetDataFlags(land->GetDataFlags() | DataTextures);
        land->MarkModified();
    }
    return true;
}

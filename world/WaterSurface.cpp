/*
 * Builds a flat square of water tiles from the ini file's settings and keeps it at the right place
 * and height. Build makes the parent node once and replaces the tiles on each call; AttachTo then
 * hangs the node in a scene. MoveToCell chooses between the exterior and the current interior,
 * hides the plane in an interior without water, and otherwise shows and places it. Positioning and
 * showing work on the one parent node, so the tiles follow it, and before Build they change
 * nothing in the scene.
 */
#include "world/WaterSurface.h"

#include "engine/NiAlphaProperty.h"
#include "engine/NiStencilProperty.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiZBufferProperty.h"
#include "platform/Profile.h"
#include "records/DataPath.h"
#include "records/Warnings.h"
#include "world/VRK.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace win;

namespace {

constexpr const char* IniFile = ".\\Quenlith.ini";
constexpr const char* Section = "Water";

// Text that does not fit is cut at 512 characters, leaving room for the terminator.
std::string IniText(const char* key, const char* fallback) {
    char text[513] = {};
    GetPrivateProfileStringA(Section, key, fallback, text, sizeof text, IniFile);
    return text;
}

} // namespace

// The parent holds its own reference to the node, so dropping node_ alone would leave the water in
// the scene.
WaterSurface::~WaterSurface() {
    ReleaseTiles();
    if (node_) {
        if (NiNode* parent = node_->GetParent()) parent->DetachChild(node_);
        node_ = nullptr;
    }
}

// Each tile must leave its parent before the pointer is dropped, or node_ would go on drawing the
// old tiles after a rebuild.
void WaterSurface::ReleaseTiles() {
    for (RefPtr<NiTriShape>& tile : tiles_) {
        if (tile && tile->GetParent()) tile->GetParent()->DetachChild(tile);
        tile = nullptr;
    }
    tiles_.clear();
}

void WaterSurface::Build(float halfSize) {
    const int count = GetPrivateProfileIntA(Section, "SurfaceTileCount", 8, IniFile);
    // Zero or a negative count becomes one tile per side. The warning below looks at the value as
    // read, so it appears only when the upper limit was exceeded.
    tileCount_ = static_cast<std::uint32_t>(std::clamp(count, 1, static_cast<int>(MaxTileCount)));
    if (count > static_cast<int>(MaxTileCount))
        ReportWarning("Water SurfaceTileCount %d is more than %u; %u tiles are used.", count, MaxTileCount,
                      MaxTileCount);
    const int divisor = GetPrivateProfileIntA(Section, "TileTextureDivisor", 2, IniFile);
    // Never below 1, since it becomes part of a divisor further down.
    textureDivisor_ = divisor < 1 ? 1u : static_cast<std::uint32_t>(divisor);

    std::string name = IniText("SurfaceTexture", "");
    if (name.size() > MaxTextureName) {
        ReportWarning("Water SurfaceTexture \"%.40s...\" is longer than %zu characters; the default is used.",
                      name.c_str(), MaxTextureName);
        // An empty name selects the CAUST00 texture below.
        name.clear();
    }
    char path[512];
    if (!name.empty())
        std::snprintf(path, sizeof path, "%s\\water\\%s00.tga", "Textures", name.c_str());
    else
        std::snprintf(path, sizeof path, "%s\\water\\CAUST00.tga", "Textures");
    std::string resolved;
    // If the file cannot be found the plain path is kept, and resolved then decides whether the
    // image load is deferred.
    texturePath_ = ResolveDataPath(path, &resolved) != kDataPathMissing ? resolved : std::string(path);

    if (!node_) {
        node_ = new NiNode();
        auto alpha = MakeRef<NiAlphaProperty>();
        alpha->SetFlags(0x20ED);
        alpha->SetTestRef(0);
        node_->AttachProperty(alpha);
        auto zbuffer = MakeRef<NiZBufferProperty>();
        zbuffer->SetZBufferTest(true);
        // Depth is tested but not written, so the see-through water does not hide things drawn
        // after it.
        zbuffer->SetZBufferWrite(false);
        zbuffer->SetTestFunction(NiZBufferProperty::TEST_LESSEQUAL);
        node_->AttachProperty(zbuffer);
        auto stencil = MakeRef<NiStencilProperty>();
        // Both sides are drawn, so the surface can also be seen from below.
        stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
        node_->AttachProperty(stencil);
        node_->SetName("Water Node");
    }

    ReleaseTiles();
    const std::uint32_t n = tileCount_;
    tiles_.resize(static_cast<std::size_t>(n) * n);
    // This is half a tile's edge, in whole units. With halfSize 40960 and n = 8 it is 5120: the
    // first tile is centred at -35840, the centres lie 10240 apart, and the last at 35840 reaches
    // the edge at 40960. A negative halfSize gives 0.
    const std::uint32_t size = static_cast<std::uint32_t>(halfSize > 0 ? halfSize : 0) / n;
    const float s = static_cast<float>(size);
    const float start = s - halfSize;

    RefPtr<NiSourceTexture> texture = NiSourceTexture::Create(texturePath_);
    if (resolved.size()) texture->DeferImage(texturePath_);
    auto texturing = MakeRef<NiTexturingProperty>();
    texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    texturing->SetBaseMap(std::make_unique<NiTexturingProperty::Map>(
        texture.Get(), 0, NiTexturingProperty::WRAP_S_WRAP_T, NiTexturingProperty::FILTER_BILERP_MIPNEAREST));

    // A size or divisor that makes the texture larger than a tile still repeats once.
    const int sizeText = std::atoi(IniText("SurfaceTextureSize", "128").c_str());
    const std::uint32_t textureSize = sizeText < 1 ? 1u : static_cast<std::uint32_t>(sizeText);
    // The product is formed in 64 bits because two large settings could overflow 32. With size
    // 5120, divisor 2 and texture size 128 the texture repeats 5120 / 256 = 20 times.
    const std::uint64_t per = std::uint64_t(textureDivisor_) * textureSize;
    const float repeat = static_cast<float>(std::max<std::uint64_t>(size / per, 1));

    float alpha = 1.0f;
    const std::string alphaText = IniText("Editor Alpha", "");
    // A missing key leaves the water opaque, but text that is not a number reads as 0 and makes it
    // fully transparent.
    if (!alphaText.empty()) alpha = std::clamp(static_cast<float>(std::atof(alphaText.c_str())), 0.0f, 1.0f);

    // All tiles share this one geometry, built around its own centre; they differ only in name and
    // translation. A change to the data therefore shows in every tile.
    RefPtr<NiTriShapeData> data = new NiTriShapeData();
    data->m_vertices = {{s, s, 0}, {-s, s, 0}, {-s, -s, 0}, {s, -s, 0}};
    data->m_normals.assign(4, Point3(0, 0, 1));
    data->m_colors.assign(4, NiColorA{1.0f, 1.0f, 1.0f, alpha});
    data->m_textures = {{repeat, repeat}, {0, repeat}, {0, 0}, {repeat, 0}};
    data->m_textureSets = 1;
    data->m_triangles = {0, 2, 1, 0, 3, 2};
    data->UpdateBound();

    std::size_t next = 0;
    for (std::uint32_t j = 0; j < n; ++j) {
        for (std::uint32_t i = 0; i < n; ++i) {
            RefPtr<NiTriShape> tile = new NiTriShape(data);
            char tileName[32];
            std::snprintf(tileName, sizeof tileName, "Water %d,%d", static_cast<int>(i), static_cast<int>(j));
            tile->SetName(tileName);
            tile->SetTranslate(start + 2.0f * s * static_cast<float>(i),
                               start + 2.0f * s * static_cast<float>(j), 0.0f);
            tile->AttachProperty(texturing);
            node_->AttachChild(tile, true);
            tiles_[next++] = tile;
        }
    }
    node_->UpdateProperties();
    node_->UpdateEffects();
    node_->Update(0.0f, false, true);
}

void WaterSurface::AttachTo(NiNode* parent) {
    if (parent && node_) parent->AttachChild(node_, true);
}

void WaterSurface::SetPosition(const Point3& point) {
    if (!node_) return;
    node_->SetTranslate(point);
    node_->Update(0.0f, false, true);
}

void WaterSurface::Show() {
    shown_ = true;
    if (node_) node_->SetCulled(false);
}

void WaterSurface::Hide() {
    shown_ = false;
    if (node_) node_->SetCulled(true);
}

// Outdoors the plane is centred on the cell, so x = -1 gives -4096. In an interior x and y count
// only when the cell has no reference to centre on, and the height comes from the cell.
void WaterSurface::MoveToCell(std::int32_t x, std::int32_t y) {
    Point3 point(static_cast<float>(x) * 8192.0f + 4096.0f, static_cast<float>(y) * 8192.0f + 4096.0f, -1.0f);
    if (VRK3Cell* interior = VRK::Current() ? VRK::Current()->GetCurrentInterior() : nullptr) {
        VRK::InteriorWater water = VRK::DescribeInteriorWater(interior);
        if (!water.hasWater) {
            Hide();
            return;
        }
        if (water.hasReference) point = water.referencePosition;
        point.z = water.height;
    }
    Show();
    SetPosition(point);
}

// A dry interior returns the lowest float, so a comparison with any ordinary height finds it above
// the water.
float WaterSurface::GetWaterHeight() const {
    VRK3Cell* interior = VRK::Current() ? VRK::Current()->GetCurrentInterior() : nullptr;
    if (!interior) return 0.0f;
    const VRK::InteriorWater water = VRK::DescribeInteriorWater(interior);
    return water.hasWater ? water.height : std::numeric_limits<float>::lowest();
}

#pragma once
// The water plane of the render window: a square of textured, translucent
// tiles around the current position. The world builds it once (half-size
// 20480), hangs it in the scene, and moves it to the current exterior cell or
// to the water height of the current interior, hiding it in interiors
// without water. Its look comes from the section "Water" of the ini file.
#include "engine/NiNode.h"
#include "engine/NiTriShape.h"
#include "engine/Point3.h"
#include "engine/RefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class WaterSurface {
public:
    // Bounds on the ini values, so a mistyped value cannot ask for millions of
    // tiles or run a texture name past the path buffers.
    static constexpr std::uint32_t MaxTileCount = 64;
    static constexpr std::size_t MaxTextureName = 200;

    WaterSurface() = default;
    ~WaterSurface();
    WaterSurface(const WaterSurface&) = delete;
    WaterSurface& operator=(const WaterSurface&) = delete;

    void Build(float halfSize);
    void AttachTo(NiNode* parent);
    void SetPosition(const Point3& point);
    void Show();
    void Hide();
    // The centre of exterior cell (x, y) just below height 0, or in an interior
    // at its water height (hidden when the interior has no water).
    void MoveToCell(std::int32_t x, std::int32_t y);
    float GetWaterHeight() const;

    bool IsShown() const { return shown_; }
    NiNode* GetNode() const { return node_; }
    std::uint32_t GetTileCount() const { return tileCount_; }
    NiTriShape* GetTile(std::size_t index) const {
        return index < tiles_.size() ? tiles_[index].Get() : nullptr;
    }
    const std::string& GetTexturePath() const { return texturePath_; }

private:
    void ReleaseTiles();

    bool shown_ = true;
    RefPtr<NiNode> node_;
    std::vector<RefPtr<NiTriShape>> tiles_;
    std::string texturePath_;
    std::uint32_t tileCount_ = 8;
    std::uint32_t textureDivisor_ = 2;
};

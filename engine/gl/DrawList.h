#pragma once
// The geometry one camera sees in one frame, with its states, in drawing order:
// opaque geometry sorted by state (then by geometry) so the backend changes
// state as rarely as possible; blended geometry that asks not to be sorted
// next, in scene order; then blended geometry back to front by the depth of its
// bound's centre. The storage is kept between frames: no allocation in the
// steady state.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/gl/Mat4.h"
#include "engine/gl/MeshView.h"
#include "engine/gl/StateTable.h"

namespace kgl {

struct DrawItem {
    MeshView mesh;
    Mat4 world;
    float normalScale = 1.0f; // 1 / world scale, to keep normals unit length
    std::uint32_t state = 0;
    float depth = 0.0f; // of the world bound's centre along the view direction
};

class DrawList {
public:
    void Clear();
    StateTable& States() { return states_; }
    const StateTable& States() const { return states_; }

    void Add(const MeshView& mesh, const Mat4& world, float normalScale, std::uint32_t state, float depth);
    // Orders the items; call once after the last Add.
    void Sort();

    std::size_t Size() const { return items_.size(); }
    // Drawing order after Sort().
    std::span<const std::uint32_t> Order() const { return order_; }
    // Index into Order() where the blended items begin.
    std::size_t FirstBlended() const { return firstBlended_; }
    const DrawItem& Item(std::uint32_t i) const { return items_[i]; }

private:
    struct SortEntry {
        std::uint64_t key;
        float depth;
        std::uint32_t item;
    };
    StateTable states_;
    std::vector<DrawItem> items_;
    std::vector<SortEntry> opaque_, unsorted_, sorted_;
    std::vector<std::uint32_t> order_;
    std::size_t firstBlended_ = 0;
};

} // namespace kgl

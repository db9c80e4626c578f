#include "engine/gl/DrawList.h"

#include <algorithm>

namespace kgl {

void DrawList::Clear() {
    states_.Clear();
    items_.clear();
    order_.clear();
    firstBlended_ = 0;
}

void DrawList::Add(const MeshView& mesh, const Mat4& world, float normalScale, std::uint32_t state,
                   float depth) {
    items_.push_back(DrawItem{mesh, world, normalScale, state, depth});
}

void DrawList::Sort() {
    opaque_.clear();
    unsorted_.clear();
    sorted_.clear();
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        const DrawItem& item = items_[i];
        const RenderState& s = states_[item.state];
        // Geometry with the same state next to each other; within a state, the
        // same geometry next to each other so its buffers stay bound.
        const auto meshBits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(item.mesh.key) >> 4);
        const std::uint64_t key = (static_cast<std::uint64_t>(item.state) << 40) | (meshBits & 0xFFFFFFFFFFull);
        const SortEntry e{key, item.depth, i};
        if (!s.blend)
            opaque_.push_back(e);
        else if (s.noSort)
            unsorted_.push_back(e);
        else
            sorted_.push_back(e);
    }
    std::sort(opaque_.begin(), opaque_.end(), [](const SortEntry& a, const SortEntry& b) {
        return a.key != b.key ? a.key < b.key : a.item < b.item;
    });
    // Farthest first; equal depths keep scene order so the picture does not flicker.
    std::sort(sorted_.begin(), sorted_.end(), [](const SortEntry& a, const SortEntry& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.item < b.item;
    });
    order_.clear();
    for (const SortEntry& e : opaque_) order_.push_back(e.item);
    firstBlended_ = order_.size();
    for (const SortEntry& e : unsorted_) order_.push_back(e.item);
    for (const SortEntry& e : sorted_) order_.push_back(e.item);
}

} // namespace kgl

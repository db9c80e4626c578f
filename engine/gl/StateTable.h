#pragma once
// Interns the drawing states of one frame. Geometry that shares the same
// property objects and lights shares one state, so the draw list can sort by
// it and the backend binds it once. The key is the identity of those objects;
// their values are resolved once per frame, so an edited property shows at once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gl/FlatMap.h"
#include "engine/gl/RenderState.h"

namespace kgl {

struct StateKey {
    static constexpr int kIds = 20; // eleven property types and eight lights, one spare
    const void* ids[kIds] = {};
    bool operator==(const StateKey& o) const;
};

struct StateKeyHash {
    std::size_t operator()(const StateKey& k) const;
};

class StateTable {
public:
    // Clears the states but keeps the storage.
    void Clear();
    // Index of the state with this key; `resolve(RenderState&)` fills a new one.
    template <typename Resolve>
    std::uint32_t Intern(const StateKey& key, Resolve&& resolve) {
        auto [index, added] = index_.TryEmplace(key, static_cast<std::uint32_t>(states_.size()));
        if (added) {
            states_.emplace_back();
            resolve(states_.back());
        }
        return *index;
    }
    std::uint32_t Add(const RenderState& state); // an unkeyed state of its own
    const RenderState& operator[](std::uint32_t i) const { return states_[i]; }
    std::size_t Size() const { return states_.size(); }

private:
    std::vector<RenderState> states_;
    FlatMap<StateKey, std::uint32_t, StateKeyHash> index_;
};

} // namespace kgl

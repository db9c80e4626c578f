/*
 * Compares and hashes state keys by the addresses they hold, and stores states in the vector that
 * Intern also appends to.
 */
#include "engine/gl/StateTable.h"

#include <cstring>

namespace kgl {

bool StateKey::operator==(const StateKey& o) const {
    return std::memcmp(ids, o.ids, sizeof(ids)) == 0;
}

std::size_t StateKeyHash::operator()(const StateKey& k) const {
    std::uint64_t h = 1469598103934665603ull;
    for (const void* p : k.ids) {
        h ^= reinterpret_cast<std::uintptr_t>(p);
        h *= 1099511628211ull;
        // Multiplication carries differences upward only, so this folds high bits back into the
        // low ones.
        h ^= h >> 29;
    }
    return static_cast<std::size_t>(h);
}

void StateTable::Clear() {
    states_.clear();
    index_.Clear();
}

std::uint32_t StateTable::Add(const RenderState& state) {
    states_.push_back(state);
    return static_cast<std::uint32_t>(states_.size() - 1);
}

} // namespace kgl

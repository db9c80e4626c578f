#pragma once
// An open-addressing hash map that is emptied in constant time and keeps its
// storage, for tables rebuilt every frame without allocating. Keys are
// compared with ==; the table grows (allocating) only when it fills past half.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kgl {

template <typename Key, typename Value, typename Hash>
class FlatMap {
public:
    FlatMap() { slots_.resize(64); }

    void Clear() {
        size_ = 0;
        if (++generation_ == 0) { // wrapped: every stamp must be forgotten
            for (Slot& s : slots_) s.generation = 0;
            generation_ = 1;
        }
    }

    // The value of `key`, inserting `value` first when absent; second is true when inserted.
    std::pair<Value*, bool> TryEmplace(const Key& key, const Value& value) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        Slot* s = Find(key);
        if (s->generation == generation_) return {&s->value, false};
        s->generation = generation_;
        s->key = key;
        s->value = value;
        ++size_;
        return {&s->value, true};
    }

    std::size_t Size() const { return size_; }

private:
    struct Slot {
        Key key{};
        Value value{};
        std::uint32_t generation = 0;
    };

    Slot* Find(const Key& key) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Hash{}(key) & mask;
        while (slots_[i].generation == generation_ && !(slots_[i].key == key)) i = (i + 1) & mask;
        return &slots_[i];
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.resize(old.size() * 2);
        const std::uint32_t live = generation_;
        generation_ = 1;
        size_ = 0;
        for (Slot& s : old)
            if (s.generation == live) {
                Slot* d = Find(s.key);
                *d = s;
                d->generation = generation_;
                ++size_;
            }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    std::uint32_t generation_ = 1;
};

struct PointerHash {
    std::size_t operator()(const void* p) const {
        auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
        v ^= v >> 33;
        v *= 0xff51afd7ed558ccdull;
        v ^= v >> 33;
        return static_cast<std::size_t>(v);
    }
};

} // namespace kgl

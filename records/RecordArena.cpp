#include "records/RecordArena.h"

#include <algorithm>

std::uint8_t* RecordArena::TakeBlock(std::size_t size) {
    std::lock_guard lock(mutex_);
    blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
    held_ += size;
    return blocks_.back().get();
}

void RecordArena::Release() {
    std::lock_guard lock(mutex_);
    blocks_.clear();
    held_ = 0;
}

std::size_t RecordArena::BytesHeld() const {
    std::lock_guard lock(mutex_);
    return held_;
}

std::uint8_t* RecordArena::Slab::Allocate(std::size_t size) {
    size = (size + 7) & ~std::size_t(7);
    // A large piece gets a block of its own, so the slab's block is not cut short.
    if (size > BlockSize / 4) return arena_->TakeBlock(size);
    if (size > left_) {
        // Small files take little; large ones soon get large blocks.
        const std::size_t block = std::max(nextBlock_, size);
        next_ = arena_->TakeBlock(block);
        left_ = block;
        nextBlock_ = std::min(nextBlock_ * 2, BlockSize);
    }
    std::uint8_t* piece = next_;
    next_ += size;
    left_ -= size;
    return piece;
}

#pragma once
// The texture of each of a land's squares: a position in the store's land
// texture list, or NoTexture. Most lands of a world are made empty by the
// load for exterior cells without one, with no texture anywhere, so the table
// takes its memory only once a square is given a texture.
#include "world/LandMeshTables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class LandTextureTable {
public:
    std::uint16_t operator[](std::size_t entry) const {
        return entries_ ? (*entries_)[entry] : LandGrid::NoTexture;
    }
    void Set(std::size_t entry, std::uint16_t position) {
        if (!entries_) {
            if (position == LandGrid::NoTexture) return;
            entries_ = std::make_unique<Entries>();
            entries_->fill(LandGrid::NoTexture);
        }
        (*entries_)[entry] = position;
    }

private:
    using Entries = std::array<std::uint16_t, LandGrid::TextureEntries>;
    std::unique_ptr<Entries> entries_;
};

#pragma once
// A view of one decoded image: tightly packed 8-bit RGBA rows, top row first.
// Textures are uploaded once per (key, revision) and shared by every user.
#include <cstdint>

namespace kgl {

struct ImageView {
    const void* key = nullptr;
    std::uint32_t revision = 0;
    int width = 0;
    int height = 0;
    const std::uint8_t* rgba = nullptr;
};

} // namespace kgl

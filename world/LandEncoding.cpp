#include "world/LandEncoding.h"

#include <algorithm>
#include <cmath>

namespace LandEncoding {

std::int32_t StoredHeight(float z) {
    return static_cast<std::int32_t>(std::lrint(z)) >> 3;
}

bool EncodeHeights(const float* z, float& offset, std::int8_t* deltas) {
    std::int32_t h[Vertices];
    for (int i = 0; i < Vertices; ++i)
        h[i] = StoredHeight(z[i]);
    offset = static_cast<float>(h[0]);
    bool clamped = false;
    std::int32_t reference = h[0];
    for (int i = 0; i < Vertices; ++i) {
        const std::int32_t delta = h[i] - reference;
        std::int32_t written = delta;
        if (std::abs(delta) >= 128) {
            written = h[i] > reference ? 127 : -127;
            clamped = true;
        }
        deltas[i] = static_cast<std::int8_t>(written);
        if (i % Side == Side - 1)
            reference = h[i - (Side - 1)];
        else
            reference = clamped ? reference + written : h[i];
    }
    return !clamped;
}

void DecodeHeights(float offset, const std::int8_t* deltas, float* z) {
    float height[Vertices];
    float running = offset;
    for (int i = 0; i < Vertices; ++i) {
        running += static_cast<float>(deltas[i]);
        height[i] = running;
        if (i % Side == Side - 1) running = height[i - (Side - 1)];
    }
    for (int i = 0; i < Vertices; ++i)
        z[i] = std::nearbyint(height[i]) * 8.0f;
}

void EncodeNormal(Point3& normal, std::int8_t* bytes) {
    if (normal.Length() < 1e-6f)
        normal = {0.0f, 0.0f, 0.0f};
    else
        normal.Unitize();
    for (int i = 0; i < 3; ++i)
        bytes[i] = static_cast<std::int8_t>(normal[i] * 127.0f);
}

Point3 DecodeNormal(const std::int8_t* bytes) {
    Point3 normal(bytes[0] / 127.0f, bytes[1] / 127.0f, bytes[2] / 127.0f);
    if (normal.Length() < 1e-6f) return {0.0f, 0.0f, 0.0f};
    normal.Unitize();
    return normal;
}

void EncodeColor(PackedColor color, std::uint8_t* bytes) {
    bytes[0] = color.R();
    bytes[1] = color.G();
    bytes[2] = color.B();
}

PackedColor DecodeColor(const std::uint8_t* bytes) {
    return PackedColor::FromARGB(255, bytes[0], bytes[1], bytes[2]);
}

void EncodeWorldMap(const std::int32_t* stored, std::int8_t* map) {
    for (int j = 0; j < MapSide; ++j)
        for (int k = 0; k < MapSide; ++k) {
            std::int32_t value = stored[(7 * j) * Side + 7 * k] >> 1;
            if (value > 0) value >>= 3;
            map[j * MapSide + k] = static_cast<std::int8_t>(std::clamp(value, -128, 127));
        }
}

} // namespace LandEncoding

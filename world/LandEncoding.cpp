/*
 * Converts a land's heights, normals and colours between the values used in memory and the bytes
 * of a data file. Heights become whole steps first; the deltas and the world-map bytes are both
 * taken from those steps, so the array filled by EncodeHeights or HeightsEncodeAsRead can be
 * handed to EncodeWorldMap. Encoding normals also normalises the caller's vectors in place and
 * reports which ones that changed.
 */
#include "world/LandEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace LandEncoding {

std::int32_t StoredHeight(float z) {
    // The right shift rounds down where a division would round toward zero: 12 gives 1, and -1
    // gives -1 rather than 0.
    return static_cast<std::int32_t>(RoundToLong(z)) >> 3;
}

bool EncodeHeights(const float* z, float& offset, std::int8_t* deltas, std::int32_t* stored) {
    std::int32_t own[Vertices];
    std::int32_t* h = stored ? stored : own;
    for (int i = 0; i < Vertices; ++i)
        h[i] = StoredHeight(z[i]);
    offset = static_cast<float>(h[0]);
    bool clamped = false;
    std::int32_t reference = h[0];
    for (int i = 0; i < Vertices; ++i) {
        const std::int32_t delta = h[i] - reference;
        std::int32_t written = delta;
        // A delta of -128 would fit the byte but is clamped to -127 too; HeightsEncodeAsRead
        // relies on -128 never being written.
        if (std::abs(delta) >= 128) {
            written = h[i] > reference ? 127 : -127;
            clamped = true;
        }
        deltas[i] = static_cast<std::int8_t>(written);
        // After a clamp the reference follows the written values, as the decoder will: heights 0,
        // 200, 200 give deltas 0, 127, 73. At the end of a row it returns to the row's first
        // vertex, from which the next row starts.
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
    // Rounding waits until the sums are done, so a fraction in the offset is carried through them
    // and dropped once per vertex.
    for (int i = 0; i < Vertices; ++i)
        z[i] = std::nearbyint(height[i]) * 8.0f;
}

bool HeightsEncodeAsRead(const std::uint8_t* bytes, std::int32_t* stored) {
    float offset = 0;
    std::memcpy(&offset, bytes, 4);
    // From there the 4,225 deltas of at most 127 stay far below 2^24, where
    // decoding's float sums stop being exact. (Not a number fails too.)
    if (!(std::fabs(offset) < static_cast<float>(MaxExactHeight))) return false;
    const auto first = static_cast<std::int32_t>(offset);
    // The cast drops a fraction and the sign of -0, so converting back gives other bits for 3.5 or
    // -0. The range test above has to come first, since casting a float too large for the integer
    // is undefined.
    const auto encodedOffset = static_cast<float>(first);
    if (std::memcmp(&encodedOffset, &offset, 4) != 0) return false; // a fraction, or -0
    const auto* deltas = reinterpret_cast<const std::int8_t*>(bytes + 4);
    if (deltas[0] != 0) return false;
    std::int32_t running = first;
    for (int i = 0; i < Vertices; ++i) {
        if (deltas[i] == -128) return false;
        running += deltas[i];
        stored[i] = running;
        if (i % Side == Side - 1) running = stored[i - (Side - 1)];
    }
    return true;
}

namespace {

// Comparing bytes tells -0 from 0, which == would not; only identical bits count as unchanged.
bool SameBits(const Point3& a, const Point3& b) {
    return std::memcmp(&a, &b, sizeof(Point3)) == 0;
}

} // namespace

bool EncodeNormals(Point3* const* normals, int count, std::int8_t* bytes,
                   std::vector<std::uint16_t>* moved) {
    bool unchanged = true;
    const auto note = [&](int i, bool same) {
        if (same) return;
        unchanged = false;
        // Indices are appended without clearing the list, and 16 bits are enough for the 4,225
        // vertices of a land.
        if (moved) moved->push_back(static_cast<std::uint16_t>(i));
    };
    int i = 0;
#if defined(__x86_64__) && defined(__SSE__)
    const __m128 least = _mm_set1_ps(1e-6f), one = _mm_set1_ps(1.0f);
    for (; i + 4 <= count; i += 4) {
        Point3* const* p = normals + i;
        const __m128 x = _mm_setr_ps(p[0]->x, p[1]->x, p[2]->x, p[3]->x);
        const __m128 y = _mm_setr_ps(p[0]->y, p[1]->y, p[2]->y, p[3]->y);
        const __m128 z = _mm_setr_ps(p[0]->z, p[1]->z, p[2]->z, p[3]->z);
        // (x * x + y * y) + z * z, as Point3::SqrLength adds them.
        const __m128 length =
            _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
        // length >= 1e-6 keeps the vector (scaled); anything else, a length that
        // is not a number too, makes it zero.
        const __m128 keep = _mm_cmpge_ps(length, least);
        // A zero length makes this infinite and the products not a number; the mask then turns
        // them into zeros.
        const __m128 factor = _mm_div_ps(one, length);
        alignas(16) float out[3][4];
        _mm_store_ps(out[0], _mm_and_ps(keep, _mm_mul_ps(x, factor)));
        _mm_store_ps(out[1], _mm_and_ps(keep, _mm_mul_ps(y, factor)));
        _mm_store_ps(out[2], _mm_and_ps(keep, _mm_mul_ps(z, factor)));
        for (int k = 0; k < 4; ++k) {
            const Point3 normalised{out[0][k], out[1][k], out[2][k]};
            note(i + k, SameBits(*p[k], normalised));
            *p[k] = normalised;
            std::int8_t* b = bytes + (i + k) * 3;
            b[0] = static_cast<std::int8_t>(out[0][k] * 127.0f);
            b[1] = static_cast<std::int8_t>(out[1][k] * 127.0f);
            b[2] = static_cast<std::int8_t>(out[2][k] * 127.0f);
        }
    }
#endif
    // Takes what the groups of four leave over, one normal of 4,225, or all of them where the wide
    // path is not compiled.
    for (; i < count; ++i) {
        const Point3 before = *normals[i];
        EncodeNormal(*normals[i], bytes + i * 3);
        note(i, SameBits(before, *normals[i]));
    }
    return unchanged;
}

Point3 DecodeNormal(const std::int8_t* bytes) {
    Point3 normal(bytes[0] / 127.0f, bytes[1] / 127.0f, bytes[2] / 127.0f);
    if (normal.Length() < 1e-6f) return {0.0f, 0.0f, 0.0f};
    normal.Unitize();
    return normal;
}

PackedColor DecodeColor(const std::uint8_t* bytes) {
    return PackedColor::FromARGB(255, bytes[0], bytes[1], bytes[2]);
}

void EncodeWorldMap(const std::int32_t* stored, std::int8_t* map) {
    for (int j = 0; j < MapSide; ++j)
        for (int k = 0; k < MapSide; ++k) {
            std::int32_t value = stored[(7 * j) * Side + 7 * k] >> 1;
            // Only heights above zero are divided further: 400 becomes 200, then 25, while -100
            // becomes -50 and -300 is clamped from -150 to -128.
            if (value > 0) value >>= 3;
            map[j * MapSide + k] = static_cast<std::int8_t>(std::clamp(value, -128, 127));
        }
}

} // namespace LandEncoding

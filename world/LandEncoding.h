#pragma once
// How a land's 65 x 65 vertex grid is stored in a data file (row-major, row 0
// at the cell's south edge): heights in steps of 8 units as deltas from the
// west neighbour (the first vertex of a row from the first of the row below),
// normals as three signed bytes, colours as three bytes, and the 9 x 9
// world-map heights taken from it.
#include "engine/PackedColor.h"
#include "engine/Point3.h"

#include <cmath>
#include <cstdint>
#include <vector>
#if defined(__x86_64__) && defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace LandEncoding {

constexpr int Side = 65;
constexpr int Vertices = Side * Side;
constexpr int MapSide = 9;

// z rounded to the nearest whole number (ties to even) as std::lrint does, in
// one instruction where the machine has it (a save rounds every vertex).
inline long RoundToLong(float z) {
#if defined(__x86_64__) && defined(__SSE__)
    return _mm_cvtss_si64(_mm_set_ss(z));
#else
    return std::lrint(z);
#endif
}

// The height a file stores for a vertex z: rounded, then in steps of 8 (toward
// minus infinity).
std::int32_t StoredHeight(float z);

// z (Vertices values) to the VHGT offset and deltas. A vertex more than 127
// steps from its reference is written as +-127 and later deltas of its row are
// taken from what was written, so the row catches up; false when that happened.
// `stored`, when given, receives the StoredHeight of each vertex.
bool EncodeHeights(const float* z, float& offset, std::int8_t* deltas, std::int32_t* stored = nullptr);
// The VHGT offset and deltas back to z values (multiples of 8).
void DecodeHeights(float offset, const std::int8_t* deltas, float* z);
// Whether VHGT bytes (4 + Vertices of them: offset and deltas) are exactly
// what EncodeHeights gives for the heights they decode to, so that a save may
// write them again as they are: the offset is the first vertex's stored
// height as a whole number (not -0) and its delta 0, no delta is -128 (which
// encoding would clamp), and the offset lies within MaxExactHeight steps, so
// that decoding's float sums are exact. `stored` receives each vertex's
// StoredHeight (valid when true).
constexpr std::int32_t MaxExactHeight = 1 << 21;
bool HeightsEncodeAsRead(const std::uint8_t* bytes, std::int32_t* stored);

// Normalises the normal in place (a vector shorter than 1e-6 becomes zero),
// then each component times 127, truncated. Inline: a save encodes every
// vertex of every land. The one length serves the test and the scaling, as
// Point3::Unitize computes it (a length that is not a number gives zero too).
inline void EncodeNormal(Point3& normal, std::int8_t* bytes) {
    const float length = normal.Length();
    if (length >= 1e-6f)
        normal *= 1.0f / length;
    else
        normal = {0.0f, 0.0f, 0.0f};
    bytes[0] = static_cast<std::int8_t>(normal.x * 127.0f);
    bytes[1] = static_cast<std::int8_t>(normal.y * 127.0f);
    bytes[2] = static_cast<std::int8_t>(normal.z * 127.0f);
}
// Each byte / 127, normalised; a vector shorter than 1e-6 gives (0, 0, 0).
Point3 DecodeNormal(const std::int8_t* bytes);

// EncodeNormal on `count` normals at once (in place), three bytes each, with
// exactly its results: the machine's four-wide square root and division round
// as the single ones do. True when normalising left every normal bit for bit
// as it was (encoding it again gives the same bytes); `moved`, when given,
// receives the index of each normal it changed.
bool EncodeNormals(Point3* const* normals, int count, std::int8_t* bytes,
                   std::vector<std::uint16_t>* moved = nullptr);

inline void EncodeColor(PackedColor color, std::uint8_t* bytes) {
    bytes[0] = color.R();
    bytes[1] = color.G();
    bytes[2] = color.B();
}
// Red, green, blue with alpha 255.
PackedColor DecodeColor(const std::uint8_t* bytes);

// The WNAM bytes (MapSide x MapSide, row-major) of the stored heights (Vertices
// values): grid rows and columns 0, 7, ..., 56; h / 2, and / 8 more when
// positive, clamped to a signed byte.
void EncodeWorldMap(const std::int32_t* stored, std::int8_t* map);

} // namespace LandEncoding

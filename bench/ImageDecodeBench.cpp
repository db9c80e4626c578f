// Decoding a 2048 x 2048 texture file held in memory, in each format designers
// deliver: 32-bit TGA (uncompressed and run-length coded), 32-bit BMP and DXT5
// DDS. Throughput is counted in decoded RGBA bytes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/NiImage.h"

namespace {

// Builds each test file in memory, then times NiImage::Decode on the finished bytes. Picture
// supplies the pixels for both TGA forms and both BMP forms, and its fixed seed makes them the
// same on every call, so those runs differ only in how the pixels are packed. Dxt5Dds fills its
// blocks with random bytes instead. The size must be a multiple of 4 for the DXT5 blocks and fit
// the 16-bit fields of the TGA header.
constexpr uint32_t kSize = 2048;

// Overwrites bytes that must already exist, lowest byte first: 2048 in two bytes becomes 00 08.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A texture-like picture: smooth gradients with flat patches (which run-length
// coding packs) and noisy ones (which it cannot). BGRA order.
std::vector<uint8_t> Picture() {
    std::vector<uint8_t> bgra(size_t(kSize) * kSize * 4);
    std::mt19937 random(7);
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x) {
            uint8_t* p = &bgra[(size_t(y) * kSize + x) * 4];
            const bool flat = ((x / 64) + (y / 64)) % 2 == 0;
            const uint8_t noise = flat ? 0 : static_cast<uint8_t>(random() & 15);
            // Sums above 255 wrap in the cast: 255 + 15 is stored as 14.
            p[0] = static_cast<uint8_t>((flat ? (x / 64) * 8 : x / 8) + noise);
            p[1] = static_cast<uint8_t>((flat ? (y / 64) * 8 : y / 8) + noise);
            // Red steps up every 16 pixels in the flat patches too, so runs there are at most 16
            // pixels long.
            p[2] = static_cast<uint8_t>(((x + y) / 16) + noise);
            p[3] = static_cast<uint8_t>(flat ? 255 : 128 + noise);
        }
    return bgra;
}

// Type 2 is raw true colour and 10 its run-length coded form. The layout declared here matches
// what Picture returns, so the pixels need no reordering.
std::vector<uint8_t> TgaHeader(uint8_t type) {
    std::vector<uint8_t> file(18, 0);
    file[2] = type;
    Put(file, 12, kSize, 2);
    Put(file, 14, kSize, 2);
    file[16] = 32;
    file[17] = 0x28; // 8 alpha bits, top row first
    return file;
}

std::vector<uint8_t> RawTga() {
    std::vector<uint8_t> file = TgaHeader(2);
    const std::vector<uint8_t> pixels = Picture();
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// Run packets for repeats, raw packets between them, each within a scan line.
std::vector<uint8_t> RleTga() {
    std::vector<uint8_t> file = TgaHeader(10);
    const std::vector<uint8_t> pixels = Picture();
    auto same = [&](size_t a, size_t b) {
        return std::equal(&pixels[a * 4], &pixels[a * 4 + 4], &pixels[b * 4]);
    };
    for (size_t row = 0; row < kSize; ++row) {
        const size_t first = row * kSize, end = first + kSize;
        for (size_t i = first; i < end;) {
            size_t run = 1;
            // A packet's seven count bits hold at most 128 pixels.
            while (i + run < end && run < 128 && same(i, i + run))
                ++run;
            if (run > 1) {
                // The top bit marks a run and the rest hold its length less one: 16 equal pixels
                // become 0x8F and one pixel.
                file.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
                file.insert(file.end(), &pixels[i * 4], &pixels[i * 4 + 4]);
                i += run;
                continue;
            }
            size_t raw = 1;
            // Stops before a pixel that equals its successor, so that the pair opens a run packet.
            // A row A A B C C becomes 81 A, 00 B, 81 C. The last pixel of a row has no successor
            // and joins the raw packet.
            while (i + raw < end && raw < 128 && !(i + raw + 1 < end && same(i + raw, i + raw + 1)))
                ++raw;
            file.push_back(static_cast<uint8_t>(raw - 1));
            file.insert(file.end(), &pixels[i * 4], &pixels[(i + raw) * 4]);
            i += raw;
        }
    }
    return file;
}

// Bottom row first, as paint programs write them; `alphaMasks` writes a V5
// header whose bit fields include alpha, else a 40-byte header (no alpha).
std::vector<uint8_t> Bmp(bool alphaMasks) {
    const uint32_t header = alphaMasks ? 124 : 40;
    // The pixels start behind the 14-byte file header and the info header, at 54 or 138.
    const uint32_t offset = 14 + header;
    std::vector<uint8_t> file(offset, 0);
    const std::vector<uint8_t> pixels = Picture();
    file[0] = 'B';
    file[1] = 'M';
    Put(file, 2, static_cast<uint32_t>(offset + pixels.size()), 4);
    Put(file, 10, offset, 4);
    Put(file, 14, header, 4);
    Put(file, 18, kSize, 4);
    Put(file, 22, kSize, 4);
    Put(file, 26, 1, 2);
    Put(file, 28, 32, 2);
    Put(file, 30, alphaMasks ? 3 : 0, 4);
    Put(file, 34, static_cast<uint32_t>(pixels.size()), 4);
    if (alphaMasks) {
        // A BGRA pixel read as a little-endian number has blue in its lowest byte and alpha in its
        // highest, which these masks for red, green, blue and alpha spell out.
        Put(file, 54, 0x00FF0000, 4);
        Put(file, 58, 0x0000FF00, 4);
        Put(file, 62, 0x000000FF, 4);
        Put(file, 66, 0xFF000000, 4);
    }
    for (uint32_t y = 0; y < kSize; ++y) {
        // The first row written is picture row 2047; the positive height in the header declares
        // this order.
        const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(size_t(kSize - 1 - y) * kSize * 4);
        file.insert(file.end(), row, row + kSize * 4);
    }
    return file;
}

// One level of DXT5 blocks with varied endpoints and indices.
std::vector<uint8_t> Dxt5Dds() {
    std::vector<uint8_t> file(128, 0);
    file[0] = 'D';
    file[1] = 'D';
    file[2] = 'S';
    file[3] = ' ';
    Put(file, 4, 124, 4);
    Put(file, 8, 0x1007, 4);
    Put(file, 12, kSize, 4);
    Put(file, 16, kSize, 4);
    Put(file, 76, 32, 4);
    Put(file, 80, 0x4, 4);
    Put(file, 84, 0x35545844, 4); // "DXT5"
    std::mt19937 random(11);
    // A block packs 4 x 4 pixels into 16 bytes, so 262144 blocks take a quarter of the decoded
    // size. Any 16 bytes form a valid DXT5 block, so random ones decode.
    const size_t blocks = size_t(kSize / 4) * (kSize / 4);
    for (size_t i = 0; i < blocks * 16; ++i)
        file.push_back(static_cast<uint8_t>(random()));
    return file;
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& file) {
    NiImage image;
    std::string error;
    for (auto _ : state) {
        if (!NiImage::Decode(file.data(), file.size(), image, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(image.GetLevel(0).rgba.data());
    }
    // Counts 16777216 bytes per iteration whatever the file's own size, so the formats compare
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize * kSize * 4);
}

void BM_DecodeTga32Raw(benchmark::State& state) {
    Decode(state, RawTga());
}
void BM_DecodeTga32Rle(benchmark::State& state) {
    Decode(state, RleTga());
}
void BM_DecodeBmp32(benchmark::State& state) {
    Decode(state, Bmp(false));
}
void BM_DecodeBmp32Alpha(benchmark::State& state) {
    Decode(state, Bmp(true));
}
void BM_DecodeDdsDxt5(benchmark::State& state) {
    Decode(state, Dxt5Dds());
}

} // namespace

BENCHMARK(BM_DecodeTga32Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTga32Rle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBmp32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBmp32Alpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDdsDxt5)->Unit(benchmark::kMillisecond);

/*
 * Turns a bitmap file into one level of 8-bit RGBA pixels, top row first. BmpLayout first checks
 * the headers and finds the palette, the channel masks and the pixels; the decoders here rely on
 * those checks and test only what depends on the pixel data, such as palette indices and run
 * lengths. Plain rows go through the index or the packed reader by pixel size, while run-length
 * data has a decoder of its own. A failure passes back as false with the reason in the error
 * string, and the image is left empty.
 */
#include "engine/BmpImage.h"

#include "engine/BmpLayout.h"

#include <cstring>

namespace {

// Returns false in every case, so that a reader can report and fail in one statement. The position
// counts from the top row, whatever the file's order.
bool BadIndex(const BmpLayout& layout, uint32_t index, uint32_t x, uint32_t y, std::string& error) {
    error = "BMP pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour " +
            std::to_string(index) + " of a palette of " + std::to_string(layout.PaletteSize());
    return false;
}

// One row of 1- to 8-bit palette indices, most significant bits first.
bool ReadIndexRow(const BmpLayout& layout, const uint8_t* src, uint32_t y, uint8_t* dst, std::string& error) {
    const unsigned bits = layout.bits;
    const unsigned perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    const size_t colors = layout.PaletteSize();
    for (uint32_t x = 0; x < layout.width; ++x) {
        // With 4 bits, pixel 0 is shifted by 4 (the high half) and pixel 1 by 0. With 1 bit, pixel
        // 10 is in byte 1, shifted by 8 - (2 + 1) = 5.
        const unsigned shift = 8 - bits * (x % perByte + 1);
        const uint32_t index = (src[x / perByte] >> shift) & mask;
        // A palette may be shorter than the bits allow: with 10 colours, a 4-bit index of 12 must
        // fail here before it reads past the table.
        if (index >= colors) return BadIndex(layout, index, x, y, error);
        std::memcpy(dst + 4 * size_t(x), &layout.palette[4 * size_t(index)], 4);
    }
    return true;
}

void ReadPackedRow(const BmpLayout& layout, const uint8_t* src, uint8_t* dst) {
    const uint32_t width = layout.width;
    // The file stores blue, green, red; the image wants red first and gets full opacity.
    if (layout.bits == 24) {
        for (uint32_t x = 0; x < width; ++x, src += 3, dst += 4) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = 255;
        }
        return;
    }
    const bool alpha = layout.alpha.Present();
    if (layout.bits == 32 && layout.red.IsByte() && layout.green.IsByte() && layout.blue.IsByte() &&
        (!alpha || layout.alpha.IsByte())) {
        // Whole-byte channels, as nearly every writer stores them.
        const int r = layout.red.Shift() / 8, g = layout.green.Shift() / 8, b = layout.blue.Shift() / 8;
        // Without an alpha channel, 3 is assumed so that the usual order still takes the fast
        // copy; the flag passed along tells it that alpha is absent.
        const int a = alpha ? layout.alpha.Shift() / 8 : 3;
        if (r == 2 && g == 1 && b == 0 && a == 3) {
            CopyBgraRow(src, dst, width, alpha);
        } else {
            for (uint32_t x = 0; x < width; ++x, src += 4, dst += 4) {
                dst[0] = src[r];
                dst[1] = src[g];
                dst[2] = src[b];
                dst[3] = alpha ? src[a] : 255;
            }
        }
        return;
    }
    // What remains is 16-bit pixels and 32-bit ones with masks that are not whole bytes, so each
    // channel is extracted from the pixel by its mask.
    const unsigned bytes = layout.bits / 8;
    for (uint32_t x = 0; x < width; ++x, src += bytes, dst += 4) {
        const uint32_t pixel = bytes == 2 ? ImageGet16(src) : ImageGet32(src);
        dst[0] = layout.red(pixel);
        dst[1] = layout.green(pixel);
        dst[2] = layout.blue(pixel);
        dst[3] = alpha ? layout.alpha(pixel) : 255;
    }
}

// The layout has checked that every row is there.
bool ReadPlainPixels(const BmpLayout& layout, uint8_t* rgba, std::string& error) {
    for (uint32_t row = 0; row < layout.height; ++row) {
        // `row` counts in file order and `y` from the top: in a bottom-up image of 3 rows, file
        // row 0 is written to image row 2.
        const uint32_t y = layout.topFirst ? row : layout.height - 1 - row;
        const uint8_t* src = layout.pixels + layout.stride * row;
        uint8_t* dst = rgba + size_t(y) * layout.width * 4;
        if (layout.bits <= 8) {
            if (!ReadIndexRow(layout, src, y, dst, error)) return false;
        } else {
            ReadPackedRow(layout, src, dst);
        }
    }
    return true;
}

// Run-length coded 8- and 4-bit pixels, bottom row first. Pixels that the
// codes skip (by a delta or an early end of line) stay transparent black.
bool ReadRunLengthPixels(const BmpLayout& layout, uint8_t* rgba, std::string& error) {
    const bool four = layout.coding == BmpLayout::Coding::Rle4;
    const uint8_t* p = layout.pixels;
    const uint8_t* const end = p + layout.pixelBytes;
    const uint32_t width = layout.width, height = layout.height;
    // `row` counts from the bottom. `x` never passes `width`, which keeps `width - x` from
    // wrapping in the checks below.
    uint32_t x = 0, row = 0;
    auto fail = [&](const char* what) {
        error = std::string("BMP run-length data ") + what + " (row " + std::to_string(row + 1) + " of " +
                std::to_string(height) + ")";
        return false;
    };
    // Writes `count` pixels at the current place; `index(i)` gives the i-th.
    auto put = [&](uint32_t count, auto index) {
        // Codes may leave the place at the row's end or above the last row; only writing pixels
        // there is an error. A run does not continue on the next row.
        if (row >= height || count > width - x) return fail("runs past the image");
        uint8_t* dst = rgba + (size_t(height - 1 - row) * width + x) * 4;
        for (uint32_t i = 0; i < count; ++i, dst += 4) {
            const uint32_t colour = index(i);
            if (colour >= layout.PaletteSize())
                return BadIndex(layout, colour, x + i, height - 1 - row, error);
            std::memcpy(dst, &layout.palette[4 * size_t(colour)], 4);
        }
        x += count;
        return true;
    };
    while (true) {
        if (end - p < 2) {
            // Some writers stop after the last pixel without an end-of-bitmap code.
            if (row >= height || (row == height - 1 && x == width)) return true;
            return fail("ends inside the image");
        }
        const uint8_t count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            const bool ok =
                four ? put(count, [&](uint32_t i) { return uint32_t(i % 2 ? value & 15 : value >> 4); })
                     : put(count, [&](uint32_t) { return uint32_t(value); });
            if (!ok) return false;
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // move right and up
            if (end - p < 2) return fail("ends inside a move");
            const uint32_t dx = p[0], dy = p[1];
            p += 2;
            if (dx > width - x || dy > height - row) return fail("moves past the image");
            x += dx;
            row += dy;
        } else { // `value` pixels stored as they are, padded to a 16-bit word
            // Five 4-bit pixels take (5 + 1) / 2 = 3 bytes, and the padding below moves on by 4.
            const size_t bytes = four ? (value + 1u) / 2 : value;
            if (size_t(end - p) < bytes) return fail("ends inside a run");
            const uint8_t* run = p;
            const bool ok =
                four ? put(value,
                           [&](uint32_t i) { return uint32_t(i % 2 ? run[i / 2] & 15 : run[i / 2] >> 4); })
                     : put(value, [&](uint32_t i) { return uint32_t(run[i]); });
            if (!ok) return false;
            p += bytes + (bytes & 1);
            // The padding byte of a final run may be absent; stepping back to the end keeps the
            // remaining length from going negative.
            if (p > end) p = end;
        }
    }
}

} // namespace

bool BmpImage::Decode(const uint8_t* data, size_t size, NiImage& out, std::string& error) {
    out.Clear();
    BmpLayout layout;
    if (!layout.Read(data, size, error)) return false;
    uint8_t* rgba = out.AddLevel(layout.width, layout.height);
    const bool ok = layout.coding == BmpLayout::Coding::Plain ? ReadPlainPixels(layout, rgba, error)
                                                              : ReadRunLengthPixels(layout, rgba, error);
    // Rows decoded before the error are dropped, so the caller gets no half-filled image.
    if (!ok) out.Clear();
    return ok;
}

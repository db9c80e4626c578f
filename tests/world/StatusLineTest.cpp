#include "world/StatusLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The loader's lines were printed with snprintf; the pieces must give the same
// text, cut where a buffer of the same size cuts it.
struct Case {
    std::string name;
    std::int32_t x, y;
};

template <std::size_t Size> void ExpectAsPrinted(const Case& c) {
    char printed[Size];
    // Cut on purpose: the cut is what is compared.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
    std::snprintf(printed, sizeof printed, "LAND '%s' (%i, %i)", c.name.c_str(), c.x, c.y);
#pragma GCC diagnostic pop
    StatusLine<Size> line;
    line << "LAND '" << c.name.c_str() << "' (" << c.x << ", " << c.y << ")";
    EXPECT_STREQ(line.Text(), printed) << c.name << " in " << Size;
}

TEST(StatusLine, GivesWhatPrintfGivesInABufferOfItsSize) {
    const Case cases[] = {
        {"Wilderness", 0, 0},
        {"", -1, 12},
        {"Ashen Field", INT_MIN, INT_MAX},
        {std::string(200, 'n'), -100, 99},       // cut in the name
        {std::string(150, 'n'), -2147483647, 5}, // cut in a number
        {std::string(145, 'n'), 1, 2},           // fills 160 bytes with its end
        {std::string(146, 'n'), 1, 2},           // one over: its last ")" is cut
    };
    for (const Case& c : cases) {
        ExpectAsPrinted<160>(c);
        ExpectAsPrinted<8>(c);
        ExpectAsPrinted<1>(c);
    }
}

TEST(StatusLine, IsEmptyBeforeAnyPiece) {
    EXPECT_STREQ(StatusLine<4>().Text(), "");
}

} // namespace

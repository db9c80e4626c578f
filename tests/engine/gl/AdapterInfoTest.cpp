/*
 * Checks version parsing, mode sorting and window-size selection on hand-written values, so none
 * of it needs a graphics context or a real screen.
 */
#include "engine/gl/AdapterInfo.h"

#include <gtest/gtest.h>

using namespace kgl;

TEST(AdapterInfo, TakesTheDriverVersionFromTheLastDottedNumber) {
    struct Case {
        const char* text;
        int expected[4];
    } cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", {22, 3, 6, 0}},
        {"4.6.0 NVIDIA 535.54.03", {535, 54, 3, 0}},
        {"3.3.14761 Core Profile Context 21.40.1.40", {21, 40, 1, 40}},
        {"no numbers here", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // v starts uninitialised, so the parser must write all four parts, even for empty text.
        int v[4];
        ParseDriverVersion(c.text, v);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.expected[i]) << c.text << " part " << i;
    }
}

TEST(AdapterInfo, SortsModesByBitsThenWidthThenHeightWithoutDuplicates) {
    std::vector<DisplayMode> modes = {{640, 480, 32, 0}, {1024, 768, 16, 0}, {800, 600, 32, 0},
                                      {640, 480, 32, 0}, {800, 480, 32, 0}};
    SortModes(modes);
    const std::vector<DisplayMode> expected = {
        {1024, 768, 16, 0}, {640, 480, 32, 0}, {800, 480, 32, 0}, {800, 600, 32, 0}};
    EXPECT_EQ(modes, expected);
}

TEST(AdapterInfo, OffersTheCommonWindowSizesThatFitTheScreen) {
    const std::vector<DisplayMode> modes = WindowModes({{1280, 1024, 32, 60}});
    auto has = [&](unsigned w, unsigned h, unsigned bits) {
        for (const DisplayMode& m : modes)
            if (m.width == w && m.height == h && m.bits == bits) return true;
        return false;
    };
    EXPECT_TRUE(has(1024, 768, 32));
    EXPECT_TRUE(has(1024, 768, 16));
    EXPECT_TRUE(has(1280, 1024, 32));
    EXPECT_FALSE(has(1920, 1080, 32));
    // The screen mode passed in has 32 bits, yet 16-bit sizes come out too, and they sort to the
    // front.
    EXPECT_EQ(modes.front().bits, 16u);
}

/*
 * Checks that FlatMap keeps values by pointer through growth, and that Clear leaves no entry
 * behind, once or many times over.
 */
#include "engine/gl/FlatMap.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kgl;

TEST(FlatMap, FindsWhatWasInsertedAndForgetsEverythingOnClear) {
    FlatMap<const void*, int, PointerHash> map;
    std::vector<int> objects(1000);
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(map.TryEmplace(&objects[i], i).second);
    EXPECT_EQ(map.Size(), 1000u); // grew past its first storage
    for (int i = 0; i < 1000; ++i) {
        auto [value, added] = map.TryEmplace(&objects[i], -1);
        EXPECT_FALSE(added);
        EXPECT_EQ(*value, i);
    }
    map.Clear();
    EXPECT_EQ(map.Size(), 0u);
    auto [value, added] = map.TryEmplace(&objects[5], 42);
    EXPECT_TRUE(added);
    EXPECT_EQ(*value, 42);
}

TEST(FlatMap, StaysCorrectOverManyClears) {
    FlatMap<const void*, int, PointerHash> map;
    int a = 0, b = 0;
    // The two keys come back every second round, so a leftover entry would make TryEmplace report
    // false; 100000 rounds also run past what a 16-bit clear counter could hold.
    for (int frame = 0; frame < 100000; ++frame) {
        map.Clear();
        ASSERT_TRUE(map.TryEmplace(frame % 2 ? &a : &b, frame).second);
        ASSERT_FALSE(map.TryEmplace(frame % 2 ? &a : &b, -1).second);
    }
}

/*
 * Checks how DrawList shares states and orders its items, without any renderer. StateFor and Mesh
 * build the smallest inputs that matter, Sort computes the order, and Order copies the resulting
 * item indices into a vector for comparison. The addresses of local ints serve as identities.
 */
#include "engine/gl/DrawList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kgl;

namespace {

float kTri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};

MeshView Mesh(const void* key) {
    MeshView m;
    m.key = key;
    m.vertexCount = 3;
    m.positions = kTri;
    return m;
}

// blend and noSort are not part of the key, so each combination needs an id of its own; reusing
// one would land on the state already interned.
std::uint32_t StateFor(DrawList& list, const void* id, bool blend, bool noSort = false) {
    StateKey key;
    key.ids[0] = id;
    return list.States().Intern(key, [&](RenderState& s) {
        s.blend = blend;
        s.noSort = noSort;
    });
}

std::vector<std::uint32_t> Order(const DrawList& list) {
    return {list.Order().begin(), list.Order().end()};
}

} // namespace

TEST(DrawList, SharesOneStateAmongItemsWithTheSameProperties) {
    DrawList list;
    int a = 0, b = 0;
    EXPECT_EQ(StateFor(list, &a, false), StateFor(list, &a, false));
    EXPECT_NE(StateFor(list, &a, false), StateFor(list, &b, false));
    // Four calls with two different ids leave two states.
    EXPECT_EQ(list.States().Size(), 2u);
}

TEST(DrawList, GroupsOpaqueItemsByStateAndPutsBlendedOnesAfterThem) {
    DrawList list;
    int s1 = 0, s2 = 0, glass = 0, m1 = 0, m2 = 0;
    const auto a = StateFor(list, &s1, false);
    const auto b = StateFor(list, &s2, false);
    const auto t = StateFor(list, &glass, true);
    list.Add(Mesh(&m1), {}, 1, a, 10);  // 0
    list.Add(Mesh(&m1), {}, 1, t, 50);  // 1 blended, near
    list.Add(Mesh(&m2), {}, 1, b, 10);  // 2
    list.Add(Mesh(&m1), {}, 1, t, 90);  // 3 blended, far
    list.Add(Mesh(&m2), {}, 1, a, 10);  // 4
    list.Sort();
    const auto order = Order(list);
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(list.FirstBlended(), 3u);
    // Items of one state are adjacent.
    EXPECT_EQ(list.Item(order[0]).state, list.Item(order[1]).state);
    EXPECT_NE(list.Item(order[1]).state, list.Item(order[2]).state);
    // Blended: farthest first.
    EXPECT_EQ(order[3], 3u);
    EXPECT_EQ(order[4], 1u);
}

// Depths 1 and 99 do not reorder items 1 and 2, as noSort keeps them as added; then item 3 at
// depth 7 goes before item 0 at depth 5.
TEST(DrawList, DrawsUnsortedBlendedItemsInSceneOrderBeforeTheSortedOnes) {
    DrawList list;
    int glass = 0, decal = 0, m = 0;
    const auto sorted = StateFor(list, &glass, true);
    const auto unsorted = StateFor(list, &decal, true, true);
    list.Add(Mesh(&m), {}, 1, sorted, 5);    // 0
    list.Add(Mesh(&m), {}, 1, unsorted, 1);  // 1
    list.Add(Mesh(&m), {}, 1, unsorted, 99); // 2
    list.Add(Mesh(&m), {}, 1, sorted, 7);    // 3
    list.Sort();
    EXPECT_EQ(Order(list), (std::vector<std::uint32_t>{1, 2, 3, 0}));
}

// An order by depth alone could shuffle ties, and overlapping blended surfaces could then change
// from frame to frame; six equal depths must come out as added.
TEST(DrawList, KeepsSceneOrderForBlendedItemsAtEqualDepth) {
    DrawList list;
    int glass = 0, m = 0;
    const auto t = StateFor(list, &glass, true);
    for (int i = 0; i < 6; ++i) list.Add(Mesh(&m), {}, 1, t, 3.0f);
    list.Sort();
    EXPECT_EQ(Order(list), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(DrawList, ClearEmptiesItemsAndStates) {
    DrawList list;
    int s = 0, m = 0;
    list.Add(Mesh(&m), {}, 1, StateFor(list, &s, false), 0);
    list.Sort();
    list.Clear();
    // Sorting the emptied list must also drop the order left by the first Sort.
    list.Sort();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.States().Size(), 0u);
    EXPECT_TRUE(list.Order().empty());
}

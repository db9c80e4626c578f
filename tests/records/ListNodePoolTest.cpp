// The lists' node memory: every node handed out is its own, whatever thread
// takes it, frees it or ends meanwhile, and a freed node is handed out again.
#include "records/ListNodePool.h"
#include "records/LinkList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Live {
    void* node;
    std::uint64_t mark;
};

void Mark(Live& live) {
    std::uint64_t words[3] = {live.mark, ~live.mark, live.mark * 7};
    std::memcpy(live.node, words, sizeof words);
}

// No two live nodes share a byte, and none was written by another's owner.
void ExpectOwnAndIntact(const std::vector<Live>& nodes) {
    std::vector<const char*> starts;
    for (const Live& live : nodes) {
        std::uint64_t words[3];
        std::memcpy(words, live.node, sizeof words);
        EXPECT_EQ(words[0], live.mark);
        EXPECT_EQ(words[1], ~live.mark);
        EXPECT_EQ(words[2], live.mark * 7);
        starts.push_back(static_cast<const char*>(live.node));
    }
    std::sort(starts.begin(), starts.end());
    for (std::size_t i = 1; i < starts.size(); ++i)
        ASSERT_GE(std::size_t(starts[i] - starts[i - 1]), ListNodePool::kNodeSize) << i;
}

std::vector<Live> Take(std::size_t count, std::uint64_t firstMark) {
    std::vector<Live> nodes;
    for (std::size_t i = 0; i < count; ++i) {
        nodes.push_back({ListNodePool::Allocate(), firstMark + i});
        Mark(nodes.back());
    }
    return nodes;
}

TEST(ListNodePool, NodesStayTheirOwnAsThreadsTakeFreeAndEnd) {
    const std::vector<Live> first = Take(20000, 1);
    // Every other one freed and taken again: the freed ones come back.
    std::vector<Live> kept;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (i % 2)
            ListNodePool::Free(first[i].node);
        else
            kept.push_back(first[i]);
    }
    for (Live& again : Take(15000, 100000))
        kept.push_back(again);
    ExpectOwnAndIntact(kept);

    // Threads take nodes and end; some they free, the rest this thread frees.
    std::vector<std::vector<Live>> theirs(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < theirs.size(); ++t) {
        threads.emplace_back([&theirs, t] {
            std::vector<Live> mine = Take(9000, 1000000 * (t + 1));
            for (std::size_t i = 0; i < mine.size(); i += 3)
                ListNodePool::Free(mine[i].node);
            for (std::size_t i = 0; i < mine.size(); ++i)
                if (i % 3) theirs[t].push_back(mine[i]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<Live>& nodes : theirs)
        for (const Live& node : nodes)
            kept.push_back(node);
    ExpectOwnAndIntact(kept);
    // The ended threads' nodes (freed and never used) serve this thread.
    for (Live& again : Take(40000, 50000000))
        kept.push_back(again);
    ExpectOwnAndIntact(kept);
    for (const Live& node : kept)
        ListNodePool::Free(node.node);
}

TEST(ListNodePool, ListsFreedOnAnotherThreadLeaveTheirNodesToTheNextLists) {
    int items[3];
    LinkList built;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5000; ++i)
            built.Append(&items[i % 3]);
        std::thread([&built] { built.Clear(); }).join();
        EXPECT_EQ(built.Count(), 0u);
    }
    for (int i = 0; i < 5000; ++i)
        built.Append(&items[i % 3]);
    int counted = 0;
    for (LinkListNode* node = built.Head(); node; node = node->next, ++counted)
        ASSERT_EQ(node->item, &items[counted % 3]);
    EXPECT_EQ(counted, 5000);
}

} // namespace

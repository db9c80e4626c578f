/*
 * Exercises a doubly linked list of untyped item pointers that carries its own cursor. First and
 * Next move the cursor, some lookups and edits move or clear it, and others must leave it alone,
 * so a loop over the list can change it on the way. The tests build lists from letters, change
 * them, and compare the spelled-out order, the cursor and the links in both directions.
 */
#include "records/LinkList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Items are pointers into this table, printed as their letters.
char gItems[] = "pqrstuvwxyz";
// Takes letters from p to z: 'p' is index 0 and 'z' index 10. Equal letters give equal pointers,
// which is what the list compares.
void* P(char c) { return &gItems[c - 'p']; }

// Follows the next pointers from the head and leaves the cursor where it is, so it can be used in
// the middle of a cursor test. A null item prints as '0'.
std::string Letters(LinkList& list) {
    std::string out;
    for (LinkListNode* n = list.Head(); n; n = n->next)
        out += n->item ? *static_cast<char*>(n->item) : '0';
    return out;
}

void Fill(LinkList& list, const char* letters) {
    for (const char* c = letters; *c; ++c)
        list.Append(P(*c));
}

// The links are consistent in both directions and match the count.
void ExpectConsistent(const LinkList& list) {
    std::uint32_t n = 0;
    LinkListNode* prev = nullptr;
    for (LinkListNode* node = list.Head(); node; prev = node, node = node->next, ++n)
        EXPECT_EQ(node->prev, prev);
    // After the loop prev is the last node reached, or null for an empty list, and the tail has to
    // be the same.
    EXPECT_EQ(list.Tail(), prev);
    EXPECT_EQ(list.Count(), n);
}

TEST(LinkList, NextWithoutACursorStartsAtTheHead) {
    LinkList list;
    Fill(list, "pqr");
    EXPECT_EQ(list.Next(), list.Head()); // fresh list
    list.First();
    list.Next();
    list.Next();
    EXPECT_EQ(list.Next(), nullptr); // ran off the end
    EXPECT_EQ(list.Next(), list.Head());
    list.First();
    list.RemoveNode(list.Head()); // removing the current head
    EXPECT_EQ(list.Cursor(), nullptr);
    EXPECT_EQ(list.Next()->item, P('q'));
    list.Clear();
    EXPECT_EQ(list.Next(), nullptr);
}

TEST(LinkList, AWalkRemovingEveryNodeVisitsEachOnce) {
    LinkList list;
    Fill(list, "pqrst");
    std::string visited;
    for (LinkListNode* n = list.First(); n; n = list.Next()) {
        visited += *static_cast<char*>(n->item);
        // The node removed is the head each time, which clears the cursor. Next then starts at the
        // new head, which is the node that followed.
        list.RemoveNode(n);
    }
    EXPECT_EQ(visited, "pqrst");
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
}

TEST(LinkList, RemovingInsideAWalkContinuesWithTheFollower) {
    LinkList list;
    Fill(list, "pqrst");
    std::string visited;
    for (LinkListNode* n = list.First(); n; n = list.Next()) {
        visited += *static_cast<char*>(n->item);
        // The tail 't' is the delicate case. Were the cursor cleared there, Next would start again
        // at the head and the walk would repeat instead of ending.
        if (n->item == P('q') || n->item == P('t'))
            list.Remove(n->item);
    }
    EXPECT_EQ(visited, "pqrst");
    EXPECT_EQ(Letters(list), "prs");
    ExpectConsistent(list);
}

TEST(LinkList, NullItems) {
    LinkList list;
    list.Append(nullptr);
    Fill(list, "p");
    // A null argument removes nothing, even though one node does hold null.
    list.Remove(nullptr);
    EXPECT_EQ(Letters(list), "0p");
    list.AppendUnique(nullptr);
    EXPECT_EQ(list.Count(), 2u);
    list.AppendUnique(P('p'));
    list.AppendUnique(P('q'));
    EXPECT_EQ(Letters(list), "0pq");
}

TEST(LinkList, InsertAtPlacesBeforeTheIndexOrAppends) {
    LinkList list;
    Fill(list, "pq");
    list.InsertAt(P('r'), 0);
    EXPECT_EQ(Letters(list), "rpq");
    EXPECT_EQ(list.Head()->item, P('r'));
    EXPECT_EQ(list.Cursor()->item, P('p')); // the node that was at the index
    list.InsertAt(P('s'), LinkList::kAppend);
    list.InsertAt(P('t'), 9);
    EXPECT_EQ(Letters(list), "rpqst");
    list.InsertAt(P('u'), 2);
    EXPECT_EQ(Letters(list), "rpuqst");
    ExpectConsistent(list);
}

TEST(LinkList, InsertAtPaddedPadsWithNullItems) {
    LinkList list;
    Fill(list, "pq");
    // Two items are present, so indices 2, 3 and 4 are filled with nulls and the item lands at 5.
    // Later, index 7 in a list of seven needs no padding.
    LinkListNode* node = list.InsertAtPadded(P('r'), 5);
    EXPECT_EQ(Letters(list), "pq000r");
    EXPECT_EQ(list.IndexOf(P('r')), 5);
    EXPECT_EQ(node->item, P('r'));
    list.InsertAtPadded(P('s'), 1);
    EXPECT_EQ(Letters(list), "psq000r");
    list.InsertAtPadded(P('t'), 7);
    EXPECT_EQ(Letters(list), "psq000rt");
    list.InsertAtPadded(P('u'), LinkList::kAppend); // the end, not four billion nulls
    EXPECT_EQ(Letters(list), "psq000rtu");
    ExpectConsistent(list);
}

TEST(LinkList, MoveNodeTowardsTailAndHead) {
    struct Case {
        // The target is the index the node has after the move: 1 to 3 turns pqrst into prsqt. A
        // target below zero or at or past the count, here 5, leaves the list as it was.
        int from, to;
        const char* result;
    } cases[] = {{1, 3, "prsqt"}, {3, 1, "psqrt"}, {0, 4, "qrstp"}, {4, 0, "tpqrs"},
                 {1, 5, "pqrst"}, {1, 9, "pqrst"}, {2, 2, "pqrst"}, {1, -1, "pqrst"}};
    for (const Case& c : cases) {
        LinkList list;
        Fill(list, "pqrst");
        list.MoveNode(list.NodeAt(std::uint32_t(c.from)), c.to);
        EXPECT_EQ(Letters(list), c.result) << c.from << " -> " << c.to;
        ExpectConsistent(list);
    }
}

TEST(LinkList, MoveNodeLeavesTheCursorAsSpecified) {
    LinkList list;
    Fill(list, "pqrst");
    list.MoveNode(list.NodeAt(1), 3);
    EXPECT_EQ(list.Cursor()->item, P('s')); // the node that was at the new index
    list.MoveNode(list.NodeAt(1), 7);
    EXPECT_EQ(list.Cursor()->item, P('r')); // nothing moved: the node found
}

TEST(LinkList, MoveNodeIgnoresANodeOfAnotherList) {
    LinkList list, other;
    Fill(list, "pqr");
    Fill(other, "st");
    list.MoveNode(other.Head(), 1);
    EXPECT_EQ(Letters(list), "pqr");
    EXPECT_EQ(Letters(other), "st");
}

TEST(LinkList, IndexOfAnAbsentItemClearsTheCursor) {
    LinkList list;
    Fill(list, "pqr");
    list.NodeAt(2);
    EXPECT_EQ(list.IndexOf(P('z')), -1);
    EXPECT_EQ(list.Cursor(), nullptr);
    EXPECT_EQ(list.Next()->item, P('p'));
    EXPECT_EQ(list.IndexOf(P('q')), 1);
    EXPECT_EQ(list.Cursor()->item, P('q'));
}

TEST(LinkList, LookupsInsideAWalkKeepTheCursor) {
    LinkList list, other;
    Fill(list, "pqr");
    Fill(other, "rst");
    other.Append(nullptr);
    LinkListNode* at = list.First();
    list.Next();
    at = list.Cursor();
    EXPECT_TRUE(list.Contains(P('r')));
    EXPECT_EQ(list.FindNode(P('z')), nullptr);
    list.AppendUnique(P('u'));
    list.SwapItems(P('p'), P('r'));
    list.MergeUnique(other);
    EXPECT_EQ(list.Cursor(), at);
    EXPECT_EQ(other.Cursor(), nullptr);
    // Appending u gives pqru, swapping p and r gives rqpu, and merging r, s, t and null adds the
    // three that are not yet there.
    EXPECT_EQ(Letters(list), "rqpust0");
}

TEST(LinkList, NodeAtPastTheEndLeavesTheCursor) {
    LinkList list;
    Fill(list, "pq");
    list.First();
    // Index 2 is one past the last of two nodes. Unlike IndexOf, which clears the cursor on a
    // miss, NodeAt leaves it in place.
    EXPECT_EQ(list.NodeAt(2), nullptr);
    EXPECT_EQ(list.Cursor(), list.Head());
    EXPECT_EQ(list.NodeAt(1)->item, P('q'));
    EXPECT_EQ(list.Cursor(), list.Tail());
}

TEST(LinkList, SwapNodeDataNeedsNoList) {
    LinkListNode a(P('p')), b(P('q'));
    LinkList::SwapNodeData(&a, &b);
    EXPECT_EQ(a.item, P('q'));
    EXPECT_EQ(b.item, P('p'));
}

TEST(LinkList, RemoveAllEmptiesAndClearsTheCursor) {
    LinkList list;
    Fill(list, "pqr");
    list.NodeAt(1);
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Cursor(), nullptr);
    EXPECT_EQ(list.Head(), nullptr);
}

} // namespace

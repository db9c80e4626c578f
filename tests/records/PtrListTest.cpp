/*
 * Builds short lists of letters, changes their links and reads them back as strings. Items are
 * addresses inside one array, so a letter gives the same pointer each time and Find can locate it
 * again. Letters walks the list from both ends, so comparing its result also checks the back links
 * and the count.
 */
#include "records/PtrList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

char gItems[] = "abcdef";
// Takes 'a' to 'f' only; P('c') is &gItems[2].
void* P(char c) { return &gItems[c - 'a']; }

std::string Letters(const PtrList& list) {
    std::string forward, backward;
    for (PtrListNode* n = list.Head(); n; n = PtrList::Next(n))
        forward += *static_cast<char*>(n->item);
    // Each letter goes in at the front, so the walk from the tail spells the list in head order
    // too.
    for (PtrListNode* n = list.Tail(); n; n = PtrList::Prev(n))
        backward.insert(backward.begin(), *static_cast<char*>(n->item));
    EXPECT_EQ(forward, backward) << "links disagree";
    EXPECT_EQ(forward.size(), list.Count());
    return forward;
}

void Fill(PtrList& list, const char* letters) {
    for (const char* c = letters; *c; ++c)
        list.Append(P(*c));
}

TEST(PtrList, InsertsAfterANodeOrAtTheHead) {
    PtrList list;
    Fill(list, "ac");
    list.InsertAfter(list.Head(), P('b'));
    // With no node to follow, d becomes the head: abc turns into dabc.
    list.InsertAfter(nullptr, P('d'));
    list.InsertAfter(list.Tail(), P('e'));
    EXPECT_EQ(Letters(list), "dabce");
}

TEST(PtrList, MoveBeforeTheHeadMakesTheTailTheHead) {
    PtrList list;
    Fill(list, "abcd");
    list.MoveBefore(list.Tail(), list.Head());
    EXPECT_EQ(Letters(list), "dabc");
    EXPECT_EQ(list.Count(), 4u);
    // With no node to precede, the head d goes to the end.
    list.MoveBefore(list.Head(), nullptr);
    EXPECT_EQ(Letters(list), "abcd");
    list.MoveBefore(list.Head(), list.Tail());
    EXPECT_EQ(Letters(list), "bcad");
    list.MoveBefore(list.Head(), list.Head());
    EXPECT_EQ(Letters(list), "bcad");
}

TEST(PtrList, MoveAfterKeepsTheCount) {
    PtrList list;
    Fill(list, "abcd");
    list.MoveAfter(list.Head(), list.Tail());
    EXPECT_EQ(Letters(list), "bcda");
    list.MoveAfter(list.Find(P('d')), list.Head());
    EXPECT_EQ(Letters(list), "bdca");
    list.MoveAfter(list.Head(), list.Head());
    EXPECT_EQ(Letters(list), "bdca");
}

TEST(PtrList, UnlinkAndLinkDetachedNodes) {
    PtrList list;
    Fill(list, "abc");
    PtrListNode* b = list.Find(P('b'));
    // The unlinked node stays alive, so b can be linked in again below.
    list.Unlink(b);
    EXPECT_EQ(Letters(list), "ac");
    list.LinkAtEnd(b);
    EXPECT_EQ(Letters(list), "acb");
    PtrListNode* a = list.Head();
    list.Unlink(a);
    list.LinkAfter(nullptr, a); // at the head, never dropping the rest
    EXPECT_EQ(Letters(list), "acb");
    list.Unlink(nullptr);
    list.RemoveNode(nullptr);
    EXPECT_EQ(list.Count(), 3u);
}

TEST(PtrList, RemoveWhileWalkingWithTheSuccessorFetchedFirst) {
    PtrList list;
    Fill(list, "abcd");
    for (PtrListNode* n = list.Head(); n;) {
        // Read before RemoveNode, after which n must not be followed.
        PtrListNode* next = PtrList::Next(n);
        if (n->item != P('c'))
            list.RemoveNode(n);
        n = next;
    }
    EXPECT_EQ(Letters(list), "c");
    EXPECT_EQ(list.Find(P('a')), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
}

} // namespace

/*
 * Keeps a chain of nodes together with its count, a change counter and one cursor. Insertions end
 * in Append or LinkBefore and single removals in Unlink, which repair both neighbours or the head
 * and tail; moving a node combines an unlink with a relink. Lookups by index or position also move
 * the cursor, while FindNode leaves it alone, which decides what may be called during a walk.
 */
#include "records/LinkList.h"

#include <utility>

LinkList::~LinkList() { Clear(); }

void LinkList::Clear() {
    LinkListNode* node = head_;
    while (node) {
        LinkListNode* next = node->next;
        delete node;
        node = next;
    }
    count_ = 0;
    ++changes_;
    head_ = tail_ = cursor_ = nullptr;
}

LinkListNode* LinkList::Append(void* item) {
    auto* node = new LinkListNode(item);
    node->prev = tail_;
    if (tail_)
        tail_->next = node;
    else
        head_ = node;
    tail_ = node;
    ++count_;
    ++changes_;
    return node;
}

void LinkList::AppendUnique(void* item) {
    if (item && !FindNode(item))
        Append(item);
}

void LinkList::MergeUnique(LinkList& other) {
    if (other.count_ == 0 || &other == this)
        return;
    // FindNode searches this list as it grows, so repeats in the other list are added once: {A}
    // merged with {B, A, B} gives {A, B}.
    for (LinkListNode* node = other.First(); node; node = other.Next())
        if (!FindNode(node->item))
            Append(node->item);
}

// The tail never changes here, because the new node always has a node of this list after it.
void LinkList::LinkBefore(LinkListNode* node, LinkListNode* before) {
    node->next = before;
    node->prev = before->prev;
    if (before->prev)
        before->prev->next = node;
    else
        head_ = node;
    before->prev = node;
    ++count_;
    ++changes_;
}

// Leaves the cursor alone, so a caller about to free the node must move the cursor off it first.
void LinkList::Unlink(LinkListNode* node) {
    if (node->prev)
        node->prev->next = node->next;
    else
        head_ = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        tail_ = node->prev;
    node->prev = node->next = nullptr;
    --count_;
    ++changes_;
}

LinkListNode* LinkList::InsertAt(void* item, std::uint32_t index) {
    if (index == kAppend || index >= count_)
        return Append(item);
    LinkListNode* at = NodeAt(index);
    auto* node = new LinkListNode(item);
    LinkBefore(node, at);
    return node;
}

LinkListNode* LinkList::InsertAtPadded(void* item, std::uint32_t index) {
    // kAppend means the end here too, not four billion null items.
    if (index == kAppend || index <= count_)
        return InsertAt(item, index);
    // With 2 items and index 5, nulls fill 2, 3 and 4 and the item lands at 5.
    while (count_ < index)
        Append(nullptr);
    return Append(item);
}

void LinkList::MoveNode(LinkListNode* node, std::int32_t newIndex) {
    if (!node)
        return;
    const std::int32_t oldIndex = IndexOf(node->item);
    // A node whose item this list does not hold cannot be linked in it;
    // relinking it would break the list it belongs to.
    if (oldIndex < 0 || oldIndex == newIndex || newIndex < 0)
        return;
    // Looked up before Unlink, while the indexes still count the moved node. In A B C D, moving A
    // to 2 links it after C (B C A D); moving D to 1 links it before B (A D B C).
    LinkListNode* target = NodeAt(static_cast<std::uint32_t>(newIndex));
    if (!target || target == node)
        return;
    Unlink(node);
    if (oldIndex < newIndex) {
        node->prev = target;
        node->next = target->next;
        if (target->next)
            target->next->prev = node;
        else
            tail_ = node;
        target->next = node;
        // Makes up for the count Unlink took off; LinkBefore does this itself in the other branch.
        ++count_;
    } else {
        LinkBefore(node, target);
    }
}

void LinkList::RemoveNode(LinkListNode* node) {
    if (!node)
        return;
    // Next then goes on with the removed node's follower; for a removed head the cursor is null
    // and Next starts at the new head.
    if (cursor_ == node)
        cursor_ = node->prev;
    Unlink(node);
    delete node;
}

void LinkList::Remove(void* item) {
    if (item)
        RemoveNode(FindNode(item));
}

// Raises the change counter once per node, where Clear raises it once in all.
void LinkList::RemoveAll() {
    while (head_)
        RemoveNode(head_);
    cursor_ = nullptr;
}

LinkListNode* LinkList::First() {
    cursor_ = head_;
    return cursor_;
}

LinkListNode* LinkList::Next() {
    cursor_ = cursor_ ? cursor_->next : head_;
    return cursor_;
}

void LinkList::ResetCursor() { cursor_ = head_; }

LinkListNode* LinkList::NodeAt(std::uint32_t index) {
    if (index >= count_)
        return nullptr;
    LinkListNode* node = head_;
    for (std::uint32_t i = 0; i < index; ++i)
        node = node->next;
    cursor_ = node;
    return node;
}

LinkListNode* LinkList::FindNode(const void* item) const {
    for (LinkListNode* node = head_; node; node = node->next)
        if (node->item == item)
            return node;
    return nullptr;
}

std::int32_t LinkList::IndexOf(const void* item) {
    std::int32_t index = 0;
    for (LinkListNode* node = head_; node; node = node->next, ++index) {
        if (node->item == item) {
            cursor_ = node;
            return index;
        }
    }
    cursor_ = nullptr;
    return -1;
}

void LinkList::SwapItems(void* a, void* b) {
    LinkListNode* na = FindNode(a);
    LinkListNode* nb = FindNode(b);
    if (na && nb) {
        SwapNodeData(na, nb);
        ++changes_;
    }
}

// Items change places, nodes stay linked as they are. Being static it cannot reach changes_, so
// SwapItems counts the change itself.
void LinkList::SwapNodeData(LinkListNode* a, LinkListNode* b) {
    if (a && b)
        std::swap(a->item, b->item);
}

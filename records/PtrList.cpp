/*
 * A doubly linked list in which insertions come down to LinkAfter and removals, Clear apart, to
 * Unlink, so those two keep head_, tail_ and count_ in step with the links. A move is an Unlink
 * followed by a LinkAfter of the same node, so nothing is allocated and pointers to the node stay
 * good. An empty list has both ends null, which lets LinkAfter(tail_, node) append to it as well.
 */
#include "records/PtrList.h"

PtrList::~PtrList() { Clear(); }

void PtrList::Clear() {
    PtrListNode* node = head_;
    while (node) {
        // Read before the delete, as the link goes with the node.
        PtrListNode* next = node->next;
        delete node;
        node = next;
    }
    count_ = 0;
    head_ = tail_ = nullptr;
}

PtrListNode* PtrList::Append(void* item) { return InsertAfter(tail_, item); }

PtrListNode* PtrList::InsertAfter(PtrListNode* node, void* item) {
    return LinkAfter(node, new PtrListNode(item));
}

void PtrList::Unlink(PtrListNode* node) {
    if (!node)
        return;
    if (node->prev)
        node->prev->next = node->next;
    else if (head_ == node)
        head_ = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else if (tail_ == node)
        tail_ = node->prev;
    node->prev = node->next = nullptr;
    --count_;
}

PtrListNode* PtrList::LinkAfter(PtrListNode* after, PtrListNode* node) {
    if (!node)
        return nullptr;
    if (!after) {
        // At the head: the same as "the only node" on an empty list, and on a
        // non-empty one it keeps the other nodes instead of losing them.
        node->prev = nullptr;
        node->next = head_;
        if (head_)
            head_->prev = node;
        else
            tail_ = node;
        head_ = node;
    } else {
        node->prev = after;
        node->next = after->next;
        if (after->next)
            after->next->prev = node;
        else
            tail_ = node;
        after->next = node;
    }
    ++count_;
    return node;
}

void PtrList::LinkAtEnd(PtrListNode* node) { LinkAfter(tail_, node); }

void PtrList::MoveAfter(PtrListNode* node, PtrListNode* after) {
    // Linked after itself, a node would point to itself and drop out of the list.
    if (!node || node == after)
        return;
    Unlink(node);
    LinkAfter(after, node);
}

void PtrList::MoveBefore(PtrListNode* node, PtrListNode* before) {
    if (!node || node == before)
        return;
    // Unlinked first, so that before->prev is read as it then stands: moving B before C in A, B, C
    // finds A there, not B itself.
    Unlink(node);
    if (!before)
        LinkAfter(tail_, node);
    else
        LinkAfter(before->prev, node); // null prev: before is the head, so the node becomes the head
}

void PtrList::RemoveNode(PtrListNode* node) {
    if (!node)
        return;
    Unlink(node);
    delete node;
}

PtrListNode* PtrList::Find(const void* item) const {
    for (PtrListNode* node = head_; node; node = node->next)
        if (node->item == item)
            return node;
    return nullptr;
}

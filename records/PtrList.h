#pragma once
// A plain doubly linked list of untyped item pointers, without a cursor. It
// owns its nodes, never its items. Node arguments belong to this list.
//
//   for (PtrListNode* node = list.Head(); node; node = list.Next(node)) ...
//
// Code that removes the current node fetches its successor first.
#include <cstdint>

struct PtrListNode {
    explicit PtrListNode(void* data) : item(data) {}

    template <class T>
    T* As() const {
        return static_cast<T*>(item);
    }

    void* item = nullptr;
    PtrListNode* prev = nullptr;
    PtrListNode* next = nullptr;
};

class PtrList {
public:
    PtrList() = default;
    ~PtrList();
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    // Frees every node from the head on (never the items).
    void Clear();

    PtrListNode* Append(void* item);
    // After the given node, or at the head when it is null.
    PtrListNode* InsertAfter(PtrListNode* node, void* item);
    // Detaches the node without freeing it; null does nothing.
    void Unlink(PtrListNode* node);
    // Links a detached node after `after`, or at the head when `after` is null.
    PtrListNode* LinkAfter(PtrListNode* after, PtrListNode* node);
    void LinkAtEnd(PtrListNode* node);
    void MoveAfter(PtrListNode* node, PtrListNode* after);
    // Before `before`; a null `before` makes the node the tail.
    void MoveBefore(PtrListNode* node, PtrListNode* before);
    // Unlinks and frees the node (not its item); null does nothing.
    void RemoveNode(PtrListNode* node);

    static PtrListNode* Next(PtrListNode* node) { return node ? node->next : nullptr; }
    static PtrListNode* Prev(PtrListNode* node) { return node ? node->prev : nullptr; }
    std::uint32_t Count() const { return count_; }
    PtrListNode* Head() const { return head_; }
    PtrListNode* Tail() const { return tail_; }
    PtrListNode* Find(const void* item) const;

private:
    std::uint32_t count_ = 0;
    PtrListNode* head_ = nullptr;
    PtrListNode* tail_ = nullptr;
};

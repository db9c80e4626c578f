#pragma once
// A doubly linked list of untyped item pointers with a built-in cursor. The
// list owns its nodes, never its items. The cursor belongs to the list, so two
// walks of one list cannot be nested; the lookups that restore it (FindNode,
// Contains, AppendUnique, MergeUnique, SwapItems) may run inside a walk.
//
//   for (LinkListNode* node = list.First(); node; node = list.Next()) ...
//
// Removing the current node during a walk and then calling Next continues
// with the node that followed the removed one.
#include <cstdint>

struct LinkListNode {
    explicit LinkListNode(void* data) : item(data) {}

    template <class T>
    T* As() const {
        return static_cast<T*>(item);
    }

    LinkListNode* prev = nullptr;
    LinkListNode* next = nullptr;
    void* item = nullptr; // null is a legal item
};

class LinkList {
public:
    // Index value that means "at the end".
    static constexpr std::uint32_t kAppend = 0xFFFFFFFF;

    LinkList() = default;
    virtual ~LinkList();
    LinkList(const LinkList&) = delete;
    LinkList& operator=(const LinkList&) = delete;

    // Frees every node (never the items); the cursor becomes null.
    void Clear();

    LinkListNode* Append(void* item);
    // Appends unless a node already holds the item; null is ignored.
    void AppendUnique(void* item);
    // Appends each item of the other list (null items too) that this list
    // does not hold yet; the other list's cursor ends null.
    void MergeUnique(LinkList& other);
    // Links the item before the node at the index (cursor moves there); an
    // index at or past the count, or kAppend, appends (cursor unchanged).
    LinkListNode* InsertAt(void* item, std::uint32_t index);
    // As InsertAt, but past the end pads with null items so that the item
    // always ends at the given index. kAppend appends.
    LinkListNode* InsertAtPadded(void* item, std::uint32_t index);
    // Moves the node to the new index (the cursor ends on the node that was
    // there). Nothing moves when the index is not below the count, when it is
    // the node's index already, or when the node's item is not in this list.
    void MoveNode(LinkListNode* node, std::int32_t newIndex);
    // Unlinks and frees the node (not its item). A cursor on it moves to the
    // previous node (null at the head).
    void RemoveNode(LinkListNode* node);
    // Removes the first node that holds the item; null does nothing.
    void Remove(void* item);
    void RemoveAll();

    LinkListNode* First();
    // Without a cursor starts again at the head; null after the last node.
    LinkListNode* Next();
    void ResetCursor();
    // Null (cursor untouched) for an index not below the count; else the
    // cursor moves to the node returned.
    LinkListNode* NodeAt(std::uint32_t index);

    LinkListNode* FindNode(const void* item) const;
    bool Contains(const void* item) const { return FindNode(item) != nullptr; }
    // -1 when absent; the cursor is left on the found node (null when absent).
    std::int32_t IndexOf(const void* item);
    // Exchanges the items of the first nodes holding a and b, when both exist.
    void SwapItems(void* a, void* b);
    static void SwapNodeData(LinkListNode* a, LinkListNode* b);

    std::uint32_t Count() const { return count_; }
    // Goes up with every change of the list's nodes (not with an item
    // written into a node directly), so an index built over the list knows
    // when it is stale.
    std::uint64_t Changes() const { return changes_; }
    LinkListNode* Head() const { return head_; }
    LinkListNode* Tail() const { return tail_; }
    LinkListNode* Cursor() const { return cursor_; }

private:
    void LinkBefore(LinkListNode* node, LinkListNode* before);
    void Unlink(LinkListNode* node);

    std::uint32_t count_ = 0;
    std::uint64_t changes_ = 0;
    LinkListNode* head_ = nullptr;
    LinkListNode* tail_ = nullptr;
    LinkListNode* cursor_ = nullptr;
};

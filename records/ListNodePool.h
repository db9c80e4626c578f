#pragma once
// Memory for the nodes of the store's linked lists (LinkList, PtrList). A load
// makes hundreds of thousands of them (a topic's responses, cells, objects),
// each as small as three pointers; taken from the heap one by one they cost
// more than the rest of appending to a list. The pool hands them out from
// large blocks and keeps freed nodes for the next ones.
//
// Each thread takes from and gives back to free nodes of its own, so no lock
// is taken per node; a node may be freed on any thread. A thread that ends
// hands its free nodes to the others. The blocks stay for the program's life
// (the next load reuses them). Under the address sanitizer every node comes
// from the heap, so that it checks each one.
#include <cstddef>

namespace ListNodePool {

// The size of every node; the lists' node types assert theirs.
constexpr std::size_t kNodeSize = 3 * sizeof(void*);

void* Allocate();
void Free(void* node);

} // namespace ListNodePool

// Gives a list node type its memory from the pool.
#define KOSTREL_LIST_NODE_FROM_POOL(Node)                                                                    \
    static void* operator new(std::size_t size) {                                                            \
        static_assert(sizeof(Node) == ListNodePool::kNodeSize, "a list node is three pointers");             \
        return size == ListNodePool::kNodeSize ? ListNodePool::Allocate() : ::operator new(size);            \
    }                                                                                                        \
    static void operator delete(void* node, std::size_t size) {                                              \
        if (size == ListNodePool::kNodeSize)                                                                 \
            ListNodePool::Free(node);                                                                        \
        else                                                                                                 \
            ::operator delete(node);                                                                         \
    }

#pragma once
// The heap's settings while a load reads and resolves its files: set for as
// long as this lives and put back to the allocator's defaults afterwards; the
// threshold for mapping large blocks stays where the allocator would raise it.
//
// The threads that read records ahead each allocate from a heap of their own,
// which the allocator otherwise grows a few pages at a time, each growth a
// change of the process's mappings under the one lock all threads' page faults
// need too. Padded to a whole heap, each is made usable in one step, a few
// times a load; the pad's pages are only address space until written, and the
// load's peak memory was found lower and steadier so.
//
// A load also frees large blocks of its own on the way (records read ahead,
// the actors' look-ups once the objects resolved), and the allocator would
// give each back to the system at once, every thread's mappings changing
// again, only for the next steps to fault in fresh pages for what they make.
// Kept, those pages are used again; what is left over goes back at the next
// free after the load.
class LoadHeapSettings {
public:
    LoadHeapSettings();
    ~LoadHeapSettings();
    LoadHeapSettings(const LoadHeapSettings&) = delete;
    LoadHeapSettings& operator=(const LoadHeapSettings&) = delete;
};

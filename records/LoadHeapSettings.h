#pragma once
// The heap's settings while a load reads its files: its pad is set for as long
// as this lives and put back to the allocator's default afterwards; the
// threshold for mapping large blocks stays where the allocator would raise it.
//
// The threads that read records ahead each allocate from a heap of their own,
// which the allocator otherwise grows a few pages at a time, each growth a
// change of the process's mappings under the one lock all threads' page faults
// need too. Padded to a whole heap, each is made usable in one step, a few
// times a load; the pad's pages are only address space until written, and the
// load's peak memory was found lower and steadier so.
class LoadHeapSettings {
public:
    LoadHeapSettings();
    ~LoadHeapSettings();
    LoadHeapSettings(const LoadHeapSettings&) = delete;
    LoadHeapSettings& operator=(const LoadHeapSettings&) = delete;
};

#pragma once
// Finding a record by walking a data file's record headers from its start, as
// the loader's walk goes from one record to the next, without reading what
// the records hold.
//
// A large file's later parts are walked beside, each on a thread of its own
// from the first place in its part where a few headers in a row look like
// records. Those walks only ever save the walk from the start some steps:
// once it comes to the very offset a part's walk began at, the two are the
// same walk from there (each step follows from the header at its offset
// alone), and it takes up that part's outcome. Where it never comes there (a
// part's walk that began inside a record's data), it walks that part itself.
// So the offset found is always that of the walk from the start.
#include <atomic>
#include <cstdint>
#include <functional>

// The offset of the first record, walking the file's records from its start,
// that is not passed over and whose tag `wanted` names; 0 where the walk ends
// first (a record without tag or size, or one that runs past the file's end),
// at the file's end, where the file cannot be read, or once `stop` is set.
// Up to `threads` threads walk in all (the caller's among them); `wanted` may
// be called on all of them at once, once for each run of records of one tag.
std::uint64_t FindFirstRecordOf(const char* path, std::uint64_t fileSize, unsigned threads,
                                const std::function<bool(std::uint32_t tag)>& wanted,
                                const std::atomic<bool>& stop);

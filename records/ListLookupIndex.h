#pragma once
// Answers what DataHandler::FindInList answers (the first record of a list,
// in list order, whose lookup ID equals the given one without regard to case)
// from a hash of the list's IDs instead of a walk. While the loaded files are
// resolved the same few short lists (scripts, sounds, races, classes,
// factions) are searched once for every record that names one of theirs.
// The index is rebuilt when the list's nodes change (LinkList::Changes); a
// record of the list that changes its ID, or an item written into a node
// directly, goes unnoticed, so the store uses it only while nothing of the
// sort can happen. While the files are read the loader appends and replaces
// list records one at a time and tells the index (Appended, Replaced), which
// then follows without a rebuild.
#include "records/LowerCaseKey.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

class LinkList;
class VRK3Form;

class ListLookupIndex {
public:
    VRK3Form* Find(LinkList* list, const char* id);
    // Builds the index now unless it is up to date, so that Find, until the
    // list changes, only reads (and may be called on several threads at once).
    void Prepare(LinkList* list);
    // Forgets the list and frees the index.
    void Clear();

    // The caller's own changes to a list, told so that the index follows
    // them without a rebuild. `before` is the list's Changes() before the
    // caller changed it; an index that was not in step with the list then,
    // or a list that shows more changes than the one told, leaves the index
    // stale, and the next Find rebuilds it.
    // The caller appended `record`.
    void Appended(LinkList* list, std::uint64_t before, VRK3Form* record);
    // The caller removed `removed` (not yet freed) and then appended `record`.
    void Replaced(LinkList* list, std::uint64_t before, VRK3Form* removed, VRK3Form* record);

private:
    void Build(LinkList* list);
    void Take(VRK3Form* record);
    bool FollowsFrom(const LinkList* list, std::uint64_t before, std::uint64_t changes,
                     const VRK3Form* record) const;

    const LinkList* list_ = nullptr;
    std::uint64_t changes_ = 0;
    // Whether some ID is held by more than one record: then a removed first
    // record hands its ID to a later one, which only a walk finds.
    bool repeatedIDs_ = false;
    // By lower-case lookup ID: the first record with that ID.
    std::unordered_map<std::string, VRK3Form*, LowerCaseKey::TextHash, std::equal_to<>> first_;
};

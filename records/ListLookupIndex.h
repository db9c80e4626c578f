#pragma once
// Answers what DataHandler::FindInList answers (the first record of a list,
// in list order, whose lookup ID equals the given one without regard to case)
// from a hash of the list's IDs instead of a walk. While the loaded files are
// resolved the same few short lists (scripts, sounds, races, classes,
// factions) are searched once for every record that names one of theirs.
// The index is rebuilt when the list's nodes change (LinkList::Changes); a
// record of the list that changes its ID, or an item written into a node
// directly, goes unnoticed, so the store uses it only while nothing of the
// sort can happen.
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

private:
    void Build(LinkList* list);

    const LinkList* list_ = nullptr;
    std::uint64_t changes_ = 0;
    // By lower-case lookup ID: the first record with that ID.
    std::unordered_map<std::string, VRK3Form*, LowerCaseKey::TextHash, std::equal_to<>> first_;
};

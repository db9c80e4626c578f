#include "records/ListLookupIndex.h"

#include "platform/AsciiCase.h"
#include "records/LinkList.h"
#include "records/LowerCaseKey.h"
#include "records/RecordKinds.h"

VRK3Form* ListLookupIndex::Find(LinkList* list, const char* id) {
    if (!list || !id) return nullptr;
    Prepare(list);
    const LowerCaseKey key(id);
    const auto found = first_.find(key.View());
    return found == first_.end() ? nullptr : found->second;
}

void ListLookupIndex::Prepare(LinkList* list) {
    if (list && (list != list_ || list->Changes() != changes_)) Build(list);
}

void ListLookupIndex::Build(LinkList* list) {
    first_.clear();
    repeatedIDs_ = false;
    first_.reserve(list->Count());
    list_ = list;
    changes_ = list->Changes();
    for (LinkListNode* node = list->Head(); node; node = node->next)
        Take(node->As<VRK3Form>());
}

// The index follows only where it was in step before and the list shows just
// the change told (an append is one change of the list, a removal another,
// and the record is at the end); anything else leaves it to a rebuild.
bool ListLookupIndex::FollowsFrom(const LinkList* list, std::uint64_t before, std::uint64_t changes,
                                  const VRK3Form* record) const {
    return list && list == list_ && before == changes_ && list->Changes() == before + changes &&
           list->Tail() && list->Tail()->item == record;
}

void ListLookupIndex::Appended(LinkList* list, std::uint64_t before, VRK3Form* record) {
    if (!FollowsFrom(list, before, 1, record)) return;
    changes_ = list->Changes();
    Take(record);
}

void ListLookupIndex::Replaced(LinkList* list, std::uint64_t before, VRK3Form* removed, VRK3Form* record) {
    if (!FollowsFrom(list, before, 2, record)) return;
    const auto found = removed ? first_.find(LowerCaseKey(RecordLookupID(removed)).View()) : first_.end();
    if (repeatedIDs_ || found == first_.end() || found->second != removed) {
        // A later record of the removed one's ID would be its first now (or
        // the index did not hold the removed record first): a rebuild finds it.
        list_ = nullptr;
        return;
    }
    first_.erase(found);
    changes_ = list->Changes();
    Take(record);
}

// Records are taken in list order: emplace keeps the earlier one of an ID,
// the first in list order.
void ListLookupIndex::Take(VRK3Form* record) {
    if (record && !first_.emplace(platform::ToLowerAscii(RecordLookupID(record)), record).second)
        repeatedIDs_ = true;
}

void ListLookupIndex::Clear() {
    first_ = {};
    list_ = nullptr;
    changes_ = 0;
    repeatedIDs_ = false;
}

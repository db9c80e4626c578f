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
    first_.reserve(list->Count());
    list_ = list;
    changes_ = list->Changes();
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        VRK3Form* record = node->As<VRK3Form>();
        if (!record) continue;
        // emplace keeps the earlier record of an ID: the first in list order.
        first_.emplace(platform::ToLowerAscii(RecordLookupID(record)), record);
    }
}

void ListLookupIndex::Clear() {
    first_ = {};
    list_ = nullptr;
    changes_ = 0;
}

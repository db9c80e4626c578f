#include "records/ListLookupIndex.h"

#include "platform/AsciiCase.h"
#include "records/LinkList.h"
#include "records/RecordKinds.h"

#include <cstring>

VRK3Form* ListLookupIndex::Find(LinkList* list, const char* id) {
    if (!list || !id) return nullptr;
    if (list != list_ || list->Changes() != changes_) Build(list);
    // IDs are short: lower-cased on the stack, the rare long one on the heap.
    char buffer[64];
    std::string longer;
    const std::size_t length = std::strlen(id);
    std::string_view key;
    if (length < sizeof buffer) {
        for (std::size_t i = 0; i < length; ++i)
            buffer[i] = platform::ToLowerAscii(id[i]);
        key = std::string_view(buffer, length);
    } else {
        longer = platform::ToLowerAscii(std::string_view(id, length));
        key = longer;
    }
    const auto found = first_.find(key);
    return found == first_.end() ? nullptr : found->second;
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

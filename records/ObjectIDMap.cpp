#include "records/ObjectIDMap.h"

#include "platform/AsciiCase.h"

#include <cstring>
#include <utility>

namespace {

// FNV-1a over the lower-cased bytes: equal IDs in any case hash alike.
std::uint32_t HashID(const char* id, std::size_t& length) {
    std::uint32_t h = 2166136261u;
    const char* p = id;
    for (; *p; ++p) {
        h ^= static_cast<unsigned char>(platform::ToLowerAscii(*p));
        h *= 16777619u;
    }
    length = std::size_t(p - id);
    return h;
}

std::unique_ptr<char[]> CopyID(const char* id, std::size_t length) {
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), id, length + 1);
    return copy;
}

} // namespace

ObjectIDMap::ObjectIDMap(std::uint32_t bucketCount)
    : bucketCount_(bucketCount ? bucketCount : 1), buckets_(std::make_unique<Bucket[]>(bucketCount_)) {}

ObjectIDMap::~ObjectIDMap() { RemoveAll(); }

ObjectIDMap::Entry* ObjectIDMap::FindEntry(const char* id, std::size_t length, std::uint32_t hash) const {
    for (Entry& e : buckets_[hash % bucketCount_])
        if (e.hash == hash && e.length == length && platform::EqualsNoCase({e.id.get(), length}, {id, length}))
            return &e;
    return nullptr;
}

void ObjectIDMap::Set(const char* id, VRK3Object* record) {
    if (!id)
        return;
    std::size_t length;
    const std::uint32_t hash = HashID(id, length);
    if (Entry* e = FindEntry(id, length, hash)) {
        e->record = record;
        e->id = CopyID(id, length); // copied before the old copy is freed, so id may be that copy
        return;
    }
    Entry e;
    e.hash = hash;
    e.length = std::uint32_t(length);
    e.id = CopyID(id, length);
    e.record = record;
    buckets_[hash % bucketCount_].push_back(std::move(e));
    ++count_;
}

void ObjectIDMap::Remove(const char* id) {
    if (!id)
        return;
    std::size_t length;
    const std::uint32_t hash = HashID(id, length);
    Entry* e = FindEntry(id, length, hash);
    if (!e)
        return;
    Bucket& bucket = buckets_[hash % bucketCount_];
    // Order within a bucket carries no meaning: the last entry fills the gap.
    if (e != &bucket.back())
        *e = std::move(bucket.back());
    bucket.pop_back();
    --count_;
}

bool ObjectIDMap::Rename(const char* oldId, const char* newId) {
    if (!oldId || !newId)
        return false;
    std::size_t length;
    const std::uint32_t hash = HashID(oldId, length);
    Entry* e = FindEntry(oldId, length, hash);
    if (!e)
        return false;
    VRK3Object* record = e->record;
    e->record = nullptr;
    Set(newId, record);
    return true;
}

VRK3Object* ObjectIDMap::Find(const char* id) const {
    if (!id)
        return nullptr;
    std::size_t length;
    const std::uint32_t hash = HashID(id, length);
    const Entry* e = FindEntry(id, length, hash);
    return e ? e->record : nullptr;
}

const char* ObjectIDMap::StoredID(const char* id) const {
    if (!id)
        return nullptr;
    std::size_t length;
    const std::uint32_t hash = HashID(id, length);
    const Entry* e = FindEntry(id, length, hash);
    return e ? e->id.get() : nullptr;
}

void ObjectIDMap::RemoveAll() {
    for (std::uint32_t i = 0; i < bucketCount_; ++i)
        Bucket().swap(buckets_[i]);
    count_ = 0;
}

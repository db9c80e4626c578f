#include "records/ObjectIDMap.h"

#include "platform/AsciiCase.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t IDBlockSize = 64 * 1024;

// FNV-1a over the lower-cased bytes (equal IDs in any case hash alike), with
// the high bits folded in so that the bucket, taken from the low bits, depends
// on every byte.
std::uint32_t HashID(const char* id, std::size_t& length) {
    std::uint32_t h = 2166136261u;
    const char* p = id;
    for (; *p; ++p) {
        h ^= static_cast<unsigned char>(platform::ToLowerAscii(*p));
        h *= 16777619u;
    }
    length = std::size_t(p - id);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

} // namespace

ObjectIDMap::ObjectIDMap(std::uint32_t bucketCount) : buckets_(bucketCount ? bucketCount : 1, None) {}

ObjectIDMap::~ObjectIDMap() = default;

char* ObjectIDMap::CopyID(const char* id, std::size_t length) {
    const std::size_t size = length + 1;
    if (size > idBlockLeft_) {
        const std::size_t blockSize = std::max(size, IDBlockSize);
        idBlocks_.push_back(std::make_unique<char[]>(blockSize));
        idBlockNext_ = idBlocks_.back().get();
        idBlockLeft_ = blockSize;
    }
    char* copy = idBlockNext_;
    std::memcpy(copy, id, size);
    idBlockNext_ += size;
    idBlockLeft_ -= size;
    return copy;
}

std::uint32_t ObjectIDMap::FindIndex(const char* id, std::size_t length, std::uint32_t hash) const {
    for (std::uint32_t i = buckets_[BucketOf(hash)]; i != None; i = entries_[i].next) {
        const Entry& e = entries_[i];
        if (e.hash == hash && e.length == length && platform::EqualsNoCase({e.id, length}, {id, length}))
            return i;
    }
    return None;
}

std::uint32_t* ObjectIDMap::LinkTo(std::uint32_t index) {
    std::uint32_t* link = &buckets_[BucketOf(entries_[index].hash)];
    while (*link != index) link = &entries_[*link].next;
    return link;
}

void ObjectIDMap::Grow() {
    buckets_.assign(buckets_.size() * 2, None);
    // Every entry keeps its hash, so the chains are rebuilt without hashing again.
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        std::uint32_t& head = buckets_[BucketOf(entries_[i].hash)];
        entries_[i].next = head;
        head = i;
    }
}

void ObjectIDMap::Set(const char* id, VRK3Object* record) {
    if (!id) return;
    std::size_t length;
    const std::uint32_t hash = HashID(id, length);
    const std::uint32_t found = FindIndex(id, length, hash);
    if (found != None) {
        // Equal without regard to case means equal in length: the new
        // spelling fits the old copy (which may be the very text passed in).
        Entry& e = entries_[found];
        e.record = record;
        std::memmove(e.id, id, length + 1);
        return;
    }
    if (entries_.size() >= buckets_.size()) Grow();
    Entry e;
    e.hash = hash;
    e.length = static_cast<std::uint32_t>(length);
    e.id = CopyID(id, length);
    e.record = record;
    std::uint32_t& head = buckets_[BucketOf(hash)];
    e.next = head;
    head = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(e);
}

void ObjectIDMap::Remove(const char* id) {
    if (!id) return;
    std::size_t length;
    const std::uint32_t hash = HashID(id, length);
    const std::uint32_t index = FindIndex(id, length, hash);
    if (index == None) return;
    *LinkTo(index) = entries_[index].next;
    // The last entry fills the gap, so the entries stay side by side.
    const std::uint32_t last = static_cast<std::uint32_t>(entries_.size() - 1);
    if (index != last) {
        *LinkTo(last) = index;
        entries_[index] = entries_[last];
    }
    entries_.pop_back();
}

bool ObjectIDMap::Rename(const char* oldId, const char* newId) {
    if (!oldId || !newId) return false;
    std::size_t length;
    const std::uint32_t hash = HashID(oldId, length);
    const std::uint32_t index = FindIndex(oldId, length, hash);
    if (index == None) return false;
    VRK3Object* record = entries_[index].record;
    entries_[index].record = nullptr;
    Set(newId, record);
    return true;
}

VRK3Object* ObjectIDMap::Find(const char* id) const {
    if (!id) return nullptr;
    std::size_t length;
    const std::uint32_t hash = HashID(id, length);
    const std::uint32_t index = FindIndex(id, length, hash);
    return index == None ? nullptr : entries_[index].record;
}

const char* ObjectIDMap::StoredID(const char* id) const {
    if (!id) return nullptr;
    std::size_t length;
    const std::uint32_t hash = HashID(id, length);
    const std::uint32_t index = FindIndex(id, length, hash);
    return index == None ? nullptr : entries_[index].id;
}

void ObjectIDMap::RemoveAll() {
    std::fill(buckets_.begin(), buckets_.end(), None);
    entries_.clear();
    idBlocks_.clear();
    idBlockLeft_ = 0;
    idBlockNext_ = nullptr;
}

#include "records/ObjectIDMap.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t IDBlockSize = 64 * 1024;
constexpr std::uint64_t HighBits = 0x8080808080808080ull;

// Eight bytes at once with the letters A to Z made lower case (any byte of
// 0x80 or above is left as it is, as platform::ToLowerAscii does).
std::uint64_t LowerWord(std::uint64_t w) {
    const std::uint64_t low7 = w & ~HighBits;
    const std::uint64_t atLeastA = low7 + 0x3f3f3f3f3f3f3f3full; // high bit where the byte is >= 'A'
    const std::uint64_t aboveZ = low7 + 0x2525252525252525ull;   // high bit where the byte is > 'Z'
    const std::uint64_t upper = atLeastA & ~aboveZ & ~w & HighBits;
    return w | (upper >> 2);
}

// The bytes [at, at + 8) of a text of `length` bytes, zeros past its end.
std::uint64_t WordAt(const char* text, std::size_t at, std::size_t length) {
    std::uint64_t w = 0;
    if (length - at >= 8) {
        std::memcpy(&w, text + at, 8);
        return w;
    }
    for (std::size_t i = 0; at + i < length; ++i)
        w |= std::uint64_t(static_cast<unsigned char>(text[at + i])) << (8 * i);
    return w;
}

// A hash of the lower-cased bytes, so equal IDs in any case hash alike.
std::uint32_t HashID(const char* id, std::size_t& length) {
    length = std::strlen(id);
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ length;
    for (std::size_t at = 0; at < length; at += 8) {
        h ^= LowerWord(WordAt(id, at, length));
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    // A full finalizer: IDs that differ in a digit or two must still spread
    // over all the buckets, or their runs of taken buckets grow long.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

bool SameID(const char* a, const char* b, std::size_t length) {
    for (std::size_t at = 0; at < length; at += 8)
        if (LowerWord(WordAt(a, at, length)) != LowerWord(WordAt(b, at, length))) return false;
    return true;
}

// The bucket count: a power of two, so a bucket is the hash's low bits.
std::uint32_t PowerOfTwoAtLeast(std::uint32_t count) {
    std::uint32_t buckets = 1;
    while (buckets < count && buckets < (1u << 31))
        buckets <<= 1;
    return buckets;
}

} // namespace

ObjectIDMap::ObjectIDMap(std::uint32_t bucketCount) : buckets_(PowerOfTwoAtLeast(bucketCount), 0) {}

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

std::size_t ObjectIDMap::FindBucket(const char* id, std::size_t length, std::uint32_t hash) const {
    for (std::size_t b = hash & Mask();; b = (b + 1) & Mask()) {
        const std::uint64_t value = buckets_[b];
        if (value == 0) return b;
        // The entry is read only when its hash matches.
        if (HashOf(value) != hash) continue;
        const Entry& e = entries_[IndexOf(value)];
        if (e.length == length && SameID(e.id, id, length)) return b;
    }
}

std::size_t ObjectIDMap::BucketOfIndex(std::uint32_t index) const {
    std::size_t b = entries_[index].hash & Mask();
    while (buckets_[b] == 0 || IndexOf(buckets_[b]) != index)
        b = (b + 1) & Mask();
    return b;
}

// Empties a bucket and moves later entries of its run back, so that no
// look-up meets an empty bucket before the entry it looks for.
void ObjectIDMap::RemoveBucket(std::size_t bucket) {
    std::size_t hole = bucket;
    for (std::size_t b = (hole + 1) & Mask(); buckets_[b] != 0; b = (b + 1) & Mask()) {
        const std::size_t home = HashOf(buckets_[b]) & Mask();
        // The entry may fill the hole when its home is not after the hole on its way.
        if (((b - home) & Mask()) >= ((b - hole) & Mask())) {
            buckets_[hole] = buckets_[b];
            hole = b;
        }
    }
    buckets_[hole] = 0;
}

void ObjectIDMap::Grow() {
    buckets_.assign(buckets_.size() * 2, 0);
    // The entries keep their hashes, so nothing is hashed again.
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        std::size_t b = entries_[i].hash & Mask();
        while (buckets_[b] != 0)
            b = (b + 1) & Mask();
        buckets_[b] = BucketValue(entries_[i].hash, i);
    }
}

void ObjectIDMap::Set(const char* id, VRK3Object* record) {
    if (!id) return;
    std::size_t length;
    const std::uint32_t hash = HashID(id, length);
    std::size_t b = FindBucket(id, length, hash);
    if (buckets_[b] != 0) {
        // Equal without regard to case means equal in length: the new
        // spelling fits the old copy (which may be the very text passed in).
        Entry& e = entries_[IndexOf(buckets_[b])];
        e.record = record;
        std::memmove(e.id, id, length + 1);
        return;
    }
    if ((entries_.size() + 1) * 2 > buckets_.size()) {
        Grow();
        b = FindBucket(id, length, hash);
    }
    Entry e;
    e.hash = hash;
    e.length = static_cast<std::uint32_t>(length);
    e.id = CopyID(id, length);
    e.record = record;
    entries_.push_back(e);
    buckets_[b] = BucketValue(hash, static_cast<std::uint32_t>(entries_.size() - 1));
}

void ObjectIDMap::Remove(const char* id) {
    if (!id) return;
    std::size_t length;
    const std::uint32_t hash = HashID(id, length);
    const std::size_t b = FindBucket(id, length, hash);
    if (buckets_[b] == 0) return;
    const std::uint32_t index = IndexOf(buckets_[b]);
    RemoveBucket(b);
    // The last entry fills the gap, so the entries stay side by side.
    const std::uint32_t last = static_cast<std::uint32_t>(entries_.size() - 1);
    if (index != last) {
        buckets_[BucketOfIndex(last)] = BucketValue(entries_[last].hash, index);
        entries_[index] = entries_[last];
    }
    entries_.pop_back();
}

bool ObjectIDMap::Rename(const char* oldId, const char* newId) {
    if (!oldId || !newId) return false;
    std::size_t length;
    const std::uint32_t hash = HashID(oldId, length);
    const std::size_t b = FindBucket(oldId, length, hash);
    if (buckets_[b] == 0) return false;
    Entry& e = entries_[IndexOf(buckets_[b])];
    VRK3Object* record = e.record;
    e.record = nullptr;
    Set(newId, record);
    return true;
}

VRK3Object* ObjectIDMap::Find(const char* id) const {
    if (!id) return nullptr;
    std::size_t length;
    const std::uint32_t hash = HashID(id, length);
    const std::uint64_t value = buckets_[FindBucket(id, length, hash)];
    return value == 0 ? nullptr : entries_[IndexOf(value)].record;
}

const char* ObjectIDMap::StoredID(const char* id) const {
    if (!id) return nullptr;
    std::size_t length;
    const std::uint32_t hash = HashID(id, length);
    const std::uint64_t value = buckets_[FindBucket(id, length, hash)];
    return value == 0 ? nullptr : entries_[IndexOf(value)].id;
}

void ObjectIDMap::RemoveAll() {
    std::fill(buckets_.begin(), buckets_.end(), 0);
    entries_.clear();
    idBlocks_.clear();
    idBlockLeft_ = 0;
    idBlockNext_ = nullptr;
}

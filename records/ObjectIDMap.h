#pragma once
// Map from object IDs to object records. IDs compare without regard to ASCII
// case. The map starts with the bucket count it is made with (the data
// handler asks for 2048; others are rounded up to a power of two) and doubles
// it whenever its entries would fill more than half of the buckets, so a
// look-up stays one or two steps long at any size. Nothing outside the map
// depends on its bucket count or on the order of its entries. The map owns
// its copies of the IDs, never the records.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class VRK3Object;

class ObjectIDMap {
public:
    explicit ObjectIDMap(std::uint32_t bucketCount);
    ~ObjectIDMap();
    ObjectIDMap(const ObjectIDMap&) = delete;
    ObjectIDMap& operator=(const ObjectIDMap&) = delete;

    // An entry with an equal ID takes the record and this ID's spelling;
    // otherwise a new entry is added.
    void Set(const char* id, VRK3Object* record);
    void Remove(const char* id);
    // False when the old ID is absent. Otherwise the old entry stays but maps
    // to no record, and the new ID is Set to the record.
    bool Rename(const char* oldId, const char* newId);
    // Null when the ID is absent or maps to no record.
    VRK3Object* Find(const char* id) const;
    // Frees every entry; the buckets stay.
    void RemoveAll();

    std::uint32_t Count() const { return static_cast<std::uint32_t>(entries_.size()); }
    std::uint32_t BucketCount() const { return static_cast<std::uint32_t>(buckets_.size()); }
    // The stored spelling of an ID, or null when absent.
    const char* StoredID(const char* id) const;

private:
    // One entry: the map's own copy of the ID (in the ID blocks), its hash
    // and length, so a look-up compares text only on a likely match, and the record.
    struct Entry {
        std::uint32_t hash = 0;
        std::uint32_t length = 0;
        char* id = nullptr;
        VRK3Object* record = nullptr;
    };

    // A bucket holds an entry's hash (high half) and its index plus one (low
    // half); 0 is an empty bucket. Colliding entries take the next free
    // bucket, so a look-up reads neighbouring buckets only and an entry only
    // when its hash matches.
    static std::uint64_t BucketValue(std::uint32_t hash, std::uint32_t index) {
        return (std::uint64_t(hash) << 32) | (std::uint64_t(index) + 1);
    }
    static std::uint32_t HashOf(std::uint64_t value) { return static_cast<std::uint32_t>(value >> 32); }
    static std::uint32_t IndexOf(std::uint64_t value) { return static_cast<std::uint32_t>(value) - 1; }
    std::size_t Mask() const { return buckets_.size() - 1; }
    // The bucket of the entry with this ID, or of the first empty bucket where it would go.
    std::size_t FindBucket(const char* id, std::size_t length, std::uint32_t hash) const;
    std::size_t BucketOfIndex(std::uint32_t index) const;
    void RemoveBucket(std::size_t bucket);
    void Grow();
    char* CopyID(const char* id, std::size_t length);

    std::vector<std::uint64_t> buckets_;
    std::vector<Entry> entries_; // side by side; order carries no meaning
    // The ID copies, packed into large blocks that live as long as the map's
    // entries (a removed entry's few bytes stay until RemoveAll).
    std::vector<std::unique_ptr<char[]>> idBlocks_;
    std::size_t idBlockLeft_ = 0;
    char* idBlockNext_ = nullptr;
};

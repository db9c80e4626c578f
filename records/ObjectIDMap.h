#pragma once
// Map from object IDs to object records. IDs compare without regard to ASCII
// case. The map starts with the bucket count it is made with (the data
// handler asks for 2048) and doubles it whenever the entries outnumber the
// buckets, so a look-up stays a step or two long at any size. Nothing outside
// the map depends on its bucket count or on the order of its entries. The map
// owns its copies of the IDs, never the records.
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
    static constexpr std::uint32_t None = ~std::uint32_t(0);

    // One entry: the map's own copy of the ID (in idText_), the record, the
    // ID's full hash and length so a chain compares text only on a likely
    // match, and the next entry of its bucket's chain.
    struct Entry {
        std::uint32_t hash = 0;
        std::uint32_t length = 0;
        std::uint32_t next = None;
        char* id = nullptr;
        VRK3Object* record = nullptr;
    };

    // Where a chain link to an entry is kept: a bucket's head or an entry's next.
    std::uint32_t* LinkTo(std::uint32_t index);
    std::uint32_t FindIndex(const char* id, std::size_t length, std::uint32_t hash) const;
    std::uint32_t BucketOf(std::uint32_t hash) const { return hash % static_cast<std::uint32_t>(buckets_.size()); }
    void Grow();
    char* CopyID(const char* id, std::size_t length);

    std::vector<std::uint32_t> buckets_; // index of each chain's first entry
    std::vector<Entry> entries_;         // side by side; order carries no meaning
    // The ID copies, packed into large blocks that live as long as the map's
    // entries (a removed entry's few bytes stay until RemoveAll).
    std::vector<std::unique_ptr<char[]>> idBlocks_;
    std::size_t idBlockLeft_ = 0;
    char* idBlockNext_ = nullptr;
};

#pragma once
// Map from object IDs to object records. IDs compare without regard to ASCII
// case; the bucket count is fixed when the map is made (the data handler's
// map has 2048). The map owns its copies of the IDs, never the records.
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

    // An entry with an equal ID takes the record and a fresh copy of this ID
    // (so its spelling follows the last Set); otherwise a new entry is added.
    void Set(const char* id, VRK3Object* record);
    void Remove(const char* id);
    // False when the old ID is absent. Otherwise the old entry stays but maps
    // to no record, and the new ID is Set to the record.
    bool Rename(const char* oldId, const char* newId);
    // Null when the ID is absent or maps to no record.
    VRK3Object* Find(const char* id) const;
    // Frees every entry; the buckets stay.
    void RemoveAll();

    std::uint32_t Count() const { return count_; }
    std::uint32_t BucketCount() const { return bucketCount_; }
    // The stored spelling of an ID, or null when absent.
    const char* StoredID(const char* id) const;

private:
    // One entry: the map's own copy of the ID, the record, and the ID's full
    // hash and length so a bucket scan compares text only on a likely match.
    // A bucket keeps its entries side by side, so the scan of a long bucket
    // (about 100 entries for 200,000 IDs in 2048 buckets) reads memory in order
    // instead of chasing pointers.
    struct Entry {
        std::uint32_t hash = 0;
        std::uint32_t length = 0;
        std::unique_ptr<char[]> id;
        VRK3Object* record = nullptr;
    };
    using Bucket = std::vector<Entry>;

    Entry* FindEntry(const char* id, std::size_t length, std::uint32_t hash) const;

    std::uint32_t bucketCount_;
    std::uint32_t count_ = 0;
    std::unique_ptr<Bucket[]> buckets_;
};

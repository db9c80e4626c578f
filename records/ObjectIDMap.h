#pragma once
// Map from object IDs to object records. IDs compare without regard to ASCII
// case. The map starts with the bucket count it is made with (the data
// handler asks for 2048; others are rounded up to a power of two) and doubles
// it whenever its entries would fill more than half of the buckets, so a
// look-up stays one or two steps long at any size; Reserve sizes it at once
// for the entries a load will add (large buckets are made ready on another
// thread meanwhile, and taken up by the first Set that finds them ready or
// would grow the buckets). Nothing outside the map depends on its
// bucket count or on the order of its entries. The map owns its copies of the
// IDs, never the records.
#include "records/PageMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class VRK3Object;

class ObjectIDMap {
public:
    // What a look-up derives from an ID's text before it reads the map: the
    // ID's length and the hash that every spelling of it shares. A load's
    // threads work it out ahead of the store's thread, which then looks the
    // ID up without reading its text to hash it and can touch its bucket
    // early (Prefetch). A key stands for the text it was made of only: made
    // of another text, the calls taking it give wrong results.
    struct IDKey {
        std::uint32_t hash = 0;
        std::uint32_t length = 0;
        bool operator==(const IDKey&) const = default;
    };
    static IDKey KeyOf(const char* id);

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
    // Set and Find with the ID's key made ahead (KeyOf(id)): the same results.
    void Set(const char* id, IDKey key, VRK3Object* record);
    VRK3Object* Find(const char* id, IDKey key) const;
    // Find and, where it gives null, Set, in one look-up: the record the ID
    // maps to already, or else null once the ID is Set to this record. A
    // load stores most of its objects so, under IDs not yet in the map.
    VRK3Object* FindOrSet(const char* id, IDKey key, VRK3Object* record);
    // Asks the processor to bring the bucket where a look-up of this key
    // starts into its caches, so that the look-up a little later need not
    // wait for memory; PrefetchEntry, a step later (once the bucket is
    // there), brings the entry that bucket points at. Neither changes
    // anything nor reads anything but the buckets.
    // PrefetchRecord, one more step later, brings the first bytes of the
    // record that entry maps to.
    void Prefetch(IDKey key) const;
    void PrefetchEntry(IDKey key) const;
    void PrefetchRecord(IDKey key) const;
    // Frees every entry; the buckets stay.
    void RemoveAll();
    // Makes room for this many entries in all (the ones held included), so
    // that adding them grows nothing. A count beyond any real load (a damaged
    // file header) is taken only up to MaxReserve.
    void Reserve(std::uint64_t count);
    static constexpr std::uint32_t MaxReserve = 1u << 21;

    std::uint32_t Count() const { return count_; }
    // Goes up with every Set, Remove, Rename and RemoveAll, so that work
    // which looked IDs up ahead can tell whether its answers still hold.
    std::uint64_t Changes() const { return changes_; }
    // The buckets it has, or those a Reserve is making ready.
    std::uint32_t BucketCount() const {
        return static_cast<std::uint32_t>(nextBuckets_.Held() ? nextBuckets_.Count() : bucketCount_);
    }
    // The stored spelling of an ID, or null when absent. It stays valid until
    // the entry is removed or the map emptied.
    const char* StoredID(const char* id) const;

private:
    // One entry, written into the entry blocks: the record, the ID's length
    // and hash, and the map's own copy of the ID right behind them, so that
    // the one read of an entry brings everything a look-up compares. The copy
    // is padded with zeros to whole 8-byte words, which a look-up compares at
    // once. A removed entry keeps its place, marked in its length.
    struct Entry {
        VRK3Object* record;
        std::uint32_t length;
        std::uint32_t hash;
    };
    static constexpr std::uint32_t Removed = 0x80000000u;
    static char* TextOf(Entry* e) { return reinterpret_cast<char*>(e + 1); }
    static std::size_t StepsOf(std::size_t length) { return 2 + length / 8 + 1; }
    struct Key;

    // A bucket is four bytes, so that the buckets of a large map stay in the
    // processor's caches: where its entry lies (the low `placeBits_` bits:
    // block and offset in 8-byte steps, plus one) under the top bits of the
    // entry's hash; 0 is an empty bucket. Colliding entries take the next
    // free bucket, so a look-up reads neighbouring buckets only and an entry
    // almost only when it is the one looked for. The entries hold their full
    // hashes, from which growing places them again.
    std::uint32_t PlaceMask() const {
        return static_cast<std::uint32_t>((std::uint64_t(1) << placeBits_) - 1);
    }
    std::uint32_t TagOf(std::uint32_t hash) const { return hash & ~PlaceMask(); }
    std::size_t Mask() const { return bucketCount_ - 1; }
    Entry* EntryAt(std::uint32_t place) const;
    Entry* EntryOf(std::uint32_t bucket) const { return EntryAt((bucket & PlaceMask()) - 1); }
    // The bucket of the entry with this ID, or of the first empty bucket where it would go.
    std::size_t FindBucket(const Key& key) const;
    // The entry a look-up of this key would compare first; null when its
    // run holds no entry with its hash bits.
    Entry* FirstCandidate(IDKey key) const;
    void SetAt(const Key& key, VRK3Object* record);
    // SetAt with the key's bucket found (FindBucket).
    void SetInBucket(const Key& key, VRK3Object* record, std::size_t bucket);
    void PlaceBucket(std::uint32_t hash, std::uint32_t value);
    void RemoveBucket(std::size_t bucket);
    // Places every entry again in this many buckets (a power of two).
    void Rehash(std::size_t bucketCount);
    // The same in buckets given empty.
    void PlaceAllIn(PageMemory::Ptr<std::uint32_t> buckets, std::size_t bucketCount);
    // Takes up the buckets a Reserve is making ready, waiting for them if need be.
    void TakeNextBuckets();
    // Gives the places in the buckets one more bit, taken from their hashes.
    void WidenPlaces();
    // A new entry for the ID; the result is its place.
    std::uint32_t AddEntry(const Key& key, VRK3Object* record);
    // Starts a new block of at least this many 8-byte steps.
    void StartBlock(std::size_t steps);

    PageMemory::Ptr<std::uint32_t> buckets_;
    std::size_t bucketCount_ = 0;
    std::uint32_t count_ = 0;
    std::uint64_t changes_ = 0;
    unsigned placeBits_;
    // The entries, packed into blocks in the order they were added (a
    // removed entry's bytes stay until RemoveAll). Entries never move, so a
    // stored ID keeps its place while others are added. The blocks are cut
    // from pieces of memory that double up to a large page, so that a large
    // map takes its memory in large pages and a small one stays small.
    std::vector<std::uint64_t*> blocks_;
    std::vector<std::size_t> blockUsed_; // 8-byte steps in use in each block
    std::size_t blockSize_ = 0;          // of the last block
    std::vector<PageMemory::Ptr<std::uint64_t>> pieces_;
    std::uint64_t* pieceNext_ = nullptr; // where the next block of the piece being cut starts
    std::size_t pieceLeft_ = 0;          // 8-byte steps of that piece not yet in a block
    std::size_t nextPieceSteps_ = 0;     // the size of the next piece
    // A large map takes its next large piece one piece early and has its
    // pages put in place meanwhile.
    PageMemory::ReadyPiece<std::uint64_t> spare_;
    // The buckets a large Reserve asked for, zeroed and their pages put in
    // place beside: for a load's first map that is the system giving it
    // fresh memory, which the store's thread need not wait for while it
    // stores the first objects in the buckets it has.
    PageMemory::ReadyPiece<std::uint32_t> nextBuckets_;
};

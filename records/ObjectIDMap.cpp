#include "records/ObjectIDMap.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

namespace {

// Entries are packed into blocks of this many 8-byte steps; a bucket finds
// its entry by block number and step.
constexpr unsigned BlockShift = 13;
constexpr std::size_t BlockSteps = std::size_t(1) << BlockShift; // 64 KB
// Blocks are cut from pieces of memory of 1, 2, 4, ... blocks, up to a large page.
constexpr std::size_t LargePieceSteps = PageMemory::LargePage / 8;
// The place bits a bucket starts with; the rest hold hash bits that spare
// most reads of entries that are not the one looked for.
constexpr unsigned FirstPlaceBits = 16;

constexpr std::uint64_t HighBits = 0x8080808080808080ull;
constexpr std::uint64_t CaseBits = 0x2020202020202020ull;

// The case bit set in every byte: equal for two spellings of an ID, and one
// instruction, which is all a hash needs (the few other bytes it makes alike,
// such as '[' and '{', are told apart when the IDs are compared).
std::uint64_t FoldWord(std::uint64_t w) {
    return w | CaseBits;
}

// Whether two words hold the same bytes without regard to the case of the
// letters A to Z (any byte of 0x80 or above compares as it is, as
// platform::ToLowerAscii leaves it).
bool SameLetters(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t differ = a ^ b;
    if (differ == 0) return true;
    if (differ & ~CaseBits) return false;
    // They differ in case bits only: each such byte must be a letter.
    const std::uint64_t lower = a | CaseBits;
    const std::uint64_t low7 = lower & ~HighBits;
    const std::uint64_t atLeastA = low7 + 0x1f1f1f1f1f1f1f1full; // high bit where the byte is >= 'a'
    const std::uint64_t aboveZ = low7 + 0x0505050505050505ull;   // high bit where the byte is > 'z'
    const std::uint64_t letters = atLeastA & ~aboveZ & ~lower & HighBits;
    return ((differ << 2) & ~letters) == 0;
}

std::uint64_t Load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

std::uint64_t Load4(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// A text of fewer than eight bytes in one word, zeros above, read without
// touching a byte past its end (overlapping reads fill the same bytes twice).
std::uint64_t ShortWord(const char* p, std::size_t length) {
    if (length >= 4) return Load4(p) | (Load4(p + length - 4) << (8 * (length - 4)));
    if (length == 0) return 0;
    const std::size_t mid = length / 2;
    return std::uint64_t(static_cast<unsigned char>(p[0])) |
           (std::uint64_t(static_cast<unsigned char>(p[mid])) << (8 * mid)) |
           (std::uint64_t(static_cast<unsigned char>(p[length - 1])) << (8 * (length - 1)));
}

// The words of an ID: its bytes eight at a time, the last word filled up
// with zeros, as the map stores its copies. `f` gets each word and its number
// and may stop the walk by returning false.
template <class F> bool ForEachWord(const char* p, std::size_t length, F&& f) {
    if (length < 8) return length == 0 || f(ShortWord(p, length), 0);
    const std::size_t last = (length - 1) / 8;
    for (std::size_t i = 0; i < last; ++i)
        if (!f(Load8(p + 8 * i), i)) return false;
    return f(Load8(p + length - 8) >> (8 * (8 * last + 8 - length)), last);
}

// The high and low halves of a full product, folded: every bit of both
// factors reaches the low bits that pick a bucket.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// The bucket count: a power of two, so a bucket is the hash's low bits.
std::uint32_t PowerOfTwoAtLeast(std::uint32_t count) {
    std::uint32_t buckets = 1;
    while (buckets < count && buckets < (1u << 31))
        buckets <<= 1;
    return buckets;
}

// Buckets all empty.
PageMemory::Ptr<std::uint32_t> ZeroedBuckets(std::size_t count) {
    PageMemory::Ptr<std::uint32_t> buckets = PageMemory::AllocateArray<std::uint32_t>(count);
    std::fill_n(buckets.get(), count, 0u);
    return buckets;
}

} // namespace

// An ID as a look-up needs it: its text, its length and a hash that every
// spelling of the ID shares.
struct ObjectIDMap::Key {
    explicit Key(const char* id) : text(id), length(std::strlen(id)) {
        std::uint64_t h = 0x9e3779b97f4a7c15ull ^ length;
        ForEachWord(text, length, [&h](std::uint64_t w, std::size_t) {
            h = Mix(h ^ FoldWord(w), 0xff51afd7ed558ccdull);
            return true;
        });
        hash = static_cast<std::uint32_t>(Mix(h, 0xc4ceb9fe1a85ec53ull));
    }
    Key(const char* id, IDKey key) : text(id), length(key.length), hash(key.hash) {
        assert(KeyOf(id) == key && "a key made of another text");
    }
    // Whether a stored copy (zero-padded words) holds this ID in any case.
    bool SameAs(const char* stored) const {
        return ForEachWord(text, length, [stored](std::uint64_t w, std::size_t i) {
            return SameLetters(Load8(stored + 8 * i), w);
        });
    }
    const char* text;
    std::size_t length;
    std::uint32_t hash;
};

ObjectIDMap::ObjectIDMap(std::uint32_t bucketCount) : placeBits_(FirstPlaceBits) {
    bucketCount_ = PowerOfTwoAtLeast(bucketCount);
    buckets_ = ZeroedBuckets(bucketCount_);
}

ObjectIDMap::~ObjectIDMap() = default;

ObjectIDMap::Entry* ObjectIDMap::EntryAt(std::uint32_t place) const {
    return reinterpret_cast<Entry*>(blocks_[place >> BlockShift] + (place & (BlockSteps - 1)));
}

void ObjectIDMap::StartBlock(std::size_t steps) {
    if (steps > BlockSteps) {
        // An ID too long for a block gets a block of its own.
        pieces_.push_back(PageMemory::AllocateArray<std::uint64_t>(steps));
        blocks_.push_back(pieces_.back().get());
        blockSize_ = steps;
    } else {
        if (pieceLeft_ < BlockSteps) {
            nextPieceSteps_ = std::clamp(nextPieceSteps_ * 2, BlockSteps, LargePieceSteps);
            if (spare_.Held() && nextPieceSteps_ == LargePieceSteps) {
                pieces_.push_back(spare_.Take());
            } else {
                pieces_.push_back(PageMemory::AllocateArray<std::uint64_t>(nextPieceSteps_));
            }
            pieceNext_ = pieces_.back().get();
            pieceLeft_ = nextPieceSteps_;
            // A map this large goes on growing: the system zeroes the pages
            // of its next piece on another thread while this one fills.
            if (nextPieceSteps_ == LargePieceSteps) spare_.Start(LargePieceSteps);
        }
        blocks_.push_back(pieceNext_);
        pieceNext_ += BlockSteps;
        pieceLeft_ -= BlockSteps;
        blockSize_ = BlockSteps;
    }
    blockUsed_.push_back(0);
}

std::uint32_t ObjectIDMap::AddEntry(const Key& key, VRK3Object* record) {
    const std::size_t steps = StepsOf(key.length);
    if (blocks_.empty() || blockUsed_.back() + steps > blockSize_) StartBlock(steps);
    const std::size_t place = ((blocks_.size() - 1) << BlockShift) | blockUsed_.back();
    // The place plus one must fit below the hash bits of its bucket (up to
    // all 32 bits, 32 GB of entries).
    while (placeBits_ < 32 && place + 1 > PlaceMask())
        WidenPlaces();
    std::uint64_t* at = blocks_.back() + blockUsed_.back();
    new (at) Entry{record, static_cast<std::uint32_t>(key.length), key.hash};
    at[steps - 1] = 0; // the terminating zero when the ID fills its last word
    ForEachWord(key.text, key.length, [at](std::uint64_t w, std::size_t i) {
        at[2 + i] = w;
        return true;
    });
    blockUsed_.back() += steps;
    return static_cast<std::uint32_t>(place);
}

void ObjectIDMap::WidenPlaces() {
    // A bucket's hash bits are the hash's own bits in their places, so the
    // lowest of them just becomes a place bit, which is 0 in every place so far.
    const std::uint32_t bit = std::uint32_t(1) << placeBits_;
    for (std::size_t b = 0; b < bucketCount_; ++b)
        buckets_[b] &= ~bit;
    ++placeBits_;
}

std::size_t ObjectIDMap::FindBucket(const Key& key) const {
    const std::uint32_t places = PlaceMask();
    const std::uint32_t tag = TagOf(key.hash);
    for (std::size_t b = key.hash & Mask();; b = (b + 1) & Mask()) {
        const std::uint32_t value = buckets_[b];
        if (value == 0) return b;
        // The entry is read only when the hash bits in the bucket match.
        if ((value & ~places) != tag) continue;
        Entry* e = EntryAt((value & places) - 1);
        if (e->hash == key.hash && e->length == key.length && key.SameAs(TextOf(e))) return b;
    }
}

void ObjectIDMap::PlaceBucket(std::uint32_t hash, std::uint32_t value) {
    std::size_t b = hash & Mask();
    while (buckets_[b] != 0)
        b = (b + 1) & Mask();
    buckets_[b] = value;
}

// Empties a bucket and moves later entries of its run back, so that no
// look-up meets an empty bucket before the entry it looks for.
void ObjectIDMap::RemoveBucket(std::size_t bucket) {
    std::size_t hole = bucket;
    for (std::size_t b = (hole + 1) & Mask(); buckets_[b] != 0; b = (b + 1) & Mask()) {
        const std::size_t home = EntryOf(buckets_[b])->hash & Mask();
        // The entry may fill the hole when its home is not after the hole on its way.
        if (((b - home) & Mask()) >= ((b - hole) & Mask())) {
            buckets_[hole] = buckets_[b];
            hole = b;
        }
    }
    buckets_[hole] = 0;
}

void ObjectIDMap::Rehash(std::size_t bucketCount) {
    PlaceAllIn(ZeroedBuckets(bucketCount), bucketCount);
}

void ObjectIDMap::TakeNextBuckets() {
    const std::size_t count = nextBuckets_.Count();
    PlaceAllIn(nextBuckets_.Take(), count);
}

void ObjectIDMap::PlaceAllIn(PageMemory::Ptr<std::uint32_t> buckets, std::size_t bucketCount) {
    buckets_ = std::move(buckets);
    bucketCount_ = bucketCount;
    // The entries are walked in the order they lie in their blocks, each
    // with the hash it keeps, so nothing is hashed again.
    for (std::size_t block = 0; block < blocks_.size(); ++block) {
        const std::uint64_t* steps = blocks_[block];
        for (std::size_t step = 0; step < blockUsed_[block];) {
            const Entry* e = reinterpret_cast<const Entry*>(steps + step);
            const std::uint32_t place = static_cast<std::uint32_t>((block << BlockShift) | step);
            if (!(e->length & Removed)) PlaceBucket(e->hash, TagOf(e->hash) | (place + 1));
            step += StepsOf(e->length & ~Removed);
        }
    }
}

ObjectIDMap::IDKey ObjectIDMap::KeyOf(const char* id) {
    const Key key(id);
    return {key.hash, static_cast<std::uint32_t>(key.length)};
}

void ObjectIDMap::Set(const char* id, VRK3Object* record) {
    if (!id) return;
    SetAt(Key(id), record);
}

void ObjectIDMap::Set(const char* id, IDKey key, VRK3Object* record) {
    if (!id) return;
    SetAt(Key(id, key), record);
}

void ObjectIDMap::SetAt(const Key& key, VRK3Object* record) {
    SetInBucket(key, record, FindBucket(key));
}

VRK3Object* ObjectIDMap::FindOrSet(const char* id, IDKey key, VRK3Object* record) {
    if (!id) return nullptr;
    const Key k(id, key);
    const std::size_t b = FindBucket(k);
    if (buckets_[b] != 0)
        if (VRK3Object* found = EntryOf(buckets_[b])->record) return found;
    SetInBucket(k, record, b);
    return nullptr;
}

void ObjectIDMap::SetInBucket(const Key& key, VRK3Object* record, std::size_t b) {
    ++changes_;
    const char* id = key.text;
    if (buckets_[b] != 0) {
        // Equal without regard to case means equal in length: the new
        // spelling fits the old copy (which may be the very text passed in).
        Entry* e = EntryOf(buckets_[b]);
        e->record = record;
        std::memmove(TextOf(e), id, key.length);
        return;
    }
    const auto full = [this] { return (std::size_t(count_) + 1) * 2 > bucketCount_; };
    if (nextBuckets_.Held() && (nextBuckets_.Ready() || full())) {
        TakeNextBuckets();
        b = FindBucket(key);
    }
    if (full()) {
        Rehash(bucketCount_ * 2);
        b = FindBucket(key);
    }
    const std::uint32_t place = AddEntry(key, record); // may widen the places first
    buckets_[b] = TagOf(key.hash) | (place + 1);
    ++count_;
}

void ObjectIDMap::Remove(const char* id) {
    if (!id) return;
    const std::size_t b = FindBucket(Key(id));
    if (buckets_[b] == 0) return;
    ++changes_;
    EntryOf(buckets_[b])->length |= Removed;
    RemoveBucket(b);
    --count_;
}

bool ObjectIDMap::Rename(const char* oldId, const char* newId) {
    if (!oldId || !newId) return false;
    const std::size_t b = FindBucket(Key(oldId));
    if (buckets_[b] == 0) return false;
    Entry* e = EntryOf(buckets_[b]);
    VRK3Object* record = e->record;
    e->record = nullptr;
    Set(newId, record);
    return true;
}

VRK3Object* ObjectIDMap::Find(const char* id) const {
    if (!id) return nullptr;
    const std::uint32_t value = buckets_[FindBucket(Key(id))];
    return value == 0 ? nullptr : EntryOf(value)->record;
}

VRK3Object* ObjectIDMap::Find(const char* id, IDKey key) const {
    if (!id) return nullptr;
    const std::uint32_t value = buckets_[FindBucket(Key(id, key))];
    return value == 0 ? nullptr : EntryOf(value)->record;
}

void ObjectIDMap::Prefetch(IDKey key) const {
    __builtin_prefetch(buckets_.get() + (key.hash & Mask()));
}

ObjectIDMap::Entry* ObjectIDMap::FirstCandidate(IDKey key) const {
    const std::uint32_t places = PlaceMask();
    const std::uint32_t tag = TagOf(key.hash);
    for (std::size_t b = key.hash & Mask();; b = (b + 1) & Mask()) {
        const std::uint32_t value = buckets_[b];
        if (value == 0) return nullptr;
        if ((value & ~places) == tag) return EntryAt((value & places) - 1);
    }
}

void ObjectIDMap::PrefetchEntry(IDKey key) const {
    if (const Entry* e = FirstCandidate(key)) __builtin_prefetch(e);
}

void ObjectIDMap::PrefetchRecord(IDKey key) const {
    if (const Entry* e = FirstCandidate(key); e && e->hash == key.hash && e->record)
        __builtin_prefetch(e->record);
}

const char* ObjectIDMap::StoredID(const char* id) const {
    if (!id) return nullptr;
    const std::uint32_t value = buckets_[FindBucket(Key(id))];
    return value == 0 ? nullptr : TextOf(EntryOf(value));
}

void ObjectIDMap::RemoveAll() {
    ++changes_;
    std::fill_n(buckets_.get(), bucketCount_, 0u);
    count_ = 0;
    placeBits_ = FirstPlaceBits;
    blocks_.clear();
    blockUsed_.clear();
    blockSize_ = 0;
    spare_.Drop();
    pieces_.clear();
    pieceNext_ = nullptr;
    pieceLeft_ = 0;
    nextPieceSteps_ = 0;
}

void ObjectIDMap::Reserve(std::uint64_t count) {
    const auto entries = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, MaxReserve));
    // The places those entries need at the least (three steps each), given
    // now: widening them as the entries come walks every bucket each time.
    // Before the buckets grow, so that the walk is over the few there are.
    const std::uint64_t leastSteps = std::uint64_t(entries) * 3;
    while (placeBits_ < 32 && leastSteps + 1 > PlaceMask())
        WidenPlaces();
    const std::size_t wanted = PowerOfTwoAtLeast(2 * entries);
    // Asked for more than an earlier Reserve: that one's buckets first.
    if (nextBuckets_.Held() && wanted > nextBuckets_.Count()) TakeNextBuckets();
    if (wanted > BucketCount()) {
        if (wanted * sizeof(std::uint32_t) < PageMemory::LargePage) {
            Rehash(wanted);
        } else {
            nextBuckets_.Start(wanted, true);
        }
    }
    // The entries of a load that large fill large pages from the start (an
    // entry takes three steps at least), the first one's pages put in place
    // while the load begins.
    if (std::size_t(entries) * 3 >= LargePieceSteps) {
        nextPieceSteps_ = LargePieceSteps / 2;
        if (!spare_.Held() && pieceLeft_ < BlockSteps) spare_.Start(LargePieceSteps);
    }
}

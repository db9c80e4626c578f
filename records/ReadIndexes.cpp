/*
 * Finds cells by name or grid position, and topics by id, through hash tables that map a key to an
 * index into a vector. Filings only queue up; the next lookup of that kind files the whole queue
 * first, so a lookup can change the tables. A cell keeps the number of its first filing, and the
 * cells of one name or position form a chain sorted by that number, whose head is the answer.
 * Filing a cell again can move it to other chains.
 */
#include "records/ReadIndexes.h"

#include "records/LowerCaseKey.h"

#include <cstring>
#include <functional>

namespace {

// Tables start small (a load's first filings) and double at half full.
constexpr std::size_t kFirstSlots = 64;

} // namespace

// ---------------------------------------------------------------------------
// Tables

std::uint64_t ReadIndexes::TextKeys::Hash(Key key) {
    return std::hash<std::string_view>{}(key);
}

bool ReadIndexes::TextKeys::Same(const Kept& kept, Key key) const {
    return kept.length == key.size() && std::memcmp(texts.data() + kept.offset, key.data(), key.size()) == 0;
}

// Kept as an offset, not a pointer, because appending can move texts.
ReadIndexes::TextKeys::Kept ReadIndexes::TextKeys::Keep(Key key) {
    const Kept kept{static_cast<std::uint32_t>(texts.size()), static_cast<std::uint32_t>(key.size())};
    texts.append(key);
    return kept;
}

// Slots are picked by the low bits, and the low half of a product depends only on the low half of
// the key, which in a grid key is y alone. Folding the high bits down brings x in.
std::uint64_t ReadIndexes::NumberKeys::Hash(Key key) {
    key *= 0x9E3779B97F4A7C15ull;
    return key ^ (key >> 29);
}

// Probes from the hash's own slot, wrapping at the end, to the key's slot or the first empty one.
// It ends because Insert keeps at least half the slots empty; the mask needs a size that is a
// power of two (64, then doubled). slots_ must not be empty.
template <class Keys> std::size_t ReadIndexes::Table<Keys>::SlotOf(Key key, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& entry = slots_[slot];
        if (entry.value == kNone || (entry.hash == hash && keys_.Same(entry.kept, key))) return slot;
    }
}

template <class Keys> std::uint32_t ReadIndexes::Table<Keys>::Find(Key key) const {
    if (slots_.empty()) return kNone;
    return slots_[SlotOf(key, Keys::Hash(key))].value;
}

// Returns the value already held for an equal key, else `value`: a caller that passes its vector's
// size and gets it back knows the key is new and must append the entry. Growth comes before the
// slot is looked up, since Grow moves entries: with 64 slots, the 33rd key makes 66 > 64 and
// doubles them.
template <class Keys>
std::uint32_t ReadIndexes::Table<Keys>::Insert(Key key, std::uint64_t hash, std::uint32_t value) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Slot& entry = slots_[SlotOf(key, hash)];
    if (entry.value != kNone) return entry.value;
    entry.hash = hash;
    entry.kept = keys_.Keep(key);
    entry.value = value;
    ++count_;
    return value;
}

// Makes room for `count` keys in all, so that Insert need not grow up to there: for 100 keys an
// empty table goes to 64, 128, then 256 slots.
template <class Keys> void ReadIndexes::Table<Keys>::Reserve(std::size_t count) {
    while (count * 2 > slots_.size())
        Grow();
}

template <class Keys> void ReadIndexes::Table<Keys>::Prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

template <class Keys> void ReadIndexes::Table<Keys>::Grow() {
    std::vector<Slot> old(slots_.empty() ? kFirstSlots : slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& entry : old) {
        if (entry.value == kNone) continue;
        // The stored hash places the entry again without its key, and as the held keys all differ,
        // the first empty slot will do.
        std::size_t slot = entry.hash & mask;
        while (slots_[slot].value != kNone)
            slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

// ---------------------------------------------------------------------------
// Chains of cells in filing order

void ReadIndexes::LinkInOrder(std::vector<Filed>& filed, Chain& chain, std::uint32_t number,
                              Link Filed::*link) {
    // A cell filed for the first time has the highest number: it goes last.
    std::uint32_t before = chain.tail;
    // In a chain 2, 5, 9, number 7 steps back past 9 and stops at 5, to go between them. Ending at
    // kNone puts it at the head.
    while (before != kNone && before > number)
        before = (filed[before].*link).prev;
    Link& mine = filed[number].*link;
    mine.prev = before;
    mine.next = before == kNone ? chain.head : (filed[before].*link).next;
    if (mine.next == kNone)
        chain.tail = number;
    else
        (filed[mine.next].*link).prev = number;
    if (before == kNone)
        chain.head = number;
    else
        (filed[before].*link).next = number;
}

// The number must be in this chain. Taking out the last one leaves the chain without a head, but
// its key stays in the table for later filings.
void ReadIndexes::Unchain(std::vector<Filed>& filed, Chain& chain, std::uint32_t number, Link Filed::*link) {
    Link& mine = filed[number].*link;
    if (mine.prev == kNone)
        chain.head = mine.next;
    else
        (filed[mine.prev].*link).next = mine.next;
    if (mine.next == kNone)
        chain.tail = mine.prev;
    else
        (filed[mine.next].*link).prev = mine.prev;
    mine = {};
}

// Each half goes through uint32 first, so that a negative y is not sign-extended over x: (3, -1)
// gives 0x00000003FFFFFFFF.
std::uint64_t ReadIndexes::GridKey(std::int32_t x, std::int32_t y) {
    return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
}

// ---------------------------------------------------------------------------
// Filing and finding

void ReadIndexes::FileCell(VRK3Form* cell, const CellPlace& place) {
    if (!cell) return;
    WaitingCell waiting;
    waiting.cell = cell;
    NotePlace(waiting, place);
    waitingCells_.push_back(waiting);
}

// Queues the cell without its place, which is read when FileWaitingCells runs: the cell must live
// until then, and its place at that moment is what counts.
void ReadIndexes::FileCellAtItsPlace(VRK3Form* cell, PlaceOf placeOf) {
    if (!cell || !placeOf) return;
    // The same cell filed again straight after a filing that reads its place
    // as it goes in: both read the same place (every waiting place is read
    // before any filing goes in), and the second, filing the cell where the
    // first put it, changes nothing. The loader files most exteriors twice
    // so, before and after their Load.
    if (!waitingCells_.empty()) {
        const WaitingCell& last = waitingCells_.back();
        if (last.cell == cell && last.placeToRead && placeOf_ == placeOf) return;
    }
    placeOf_ = placeOf;
    WaitingCell waiting;
    waiting.cell = cell;
    waiting.placeToRead = true;
    waitingCells_.push_back(waiting);
}

void ReadIndexes::NotePlace(WaitingCell& waiting, const CellPlace& place) {
    const LowerCaseKey key(place.name);
    waiting.nameOffset = static_cast<std::uint32_t>(waitingNames_.size());
    waiting.nameLength = static_cast<std::uint32_t>(key.View().size());
    waiting.exterior = place.exterior;
    waiting.gridKey = GridKey(place.x, place.y);
    waitingNames_.append(key.View());
}

void ReadIndexes::FileWaitingCells() {
    if (waitingCells_.empty()) return;
    // The places of the filings that read theirs as they go in: nothing in
    // the loop below changes a cell.
    for (WaitingCell& waiting : waitingCells_)
        if (waiting.placeToRead) {
            // Done for the whole queue before anything is hashed: NotePlace appends to
            // waitingNames_, which can move the text that views point into.
            NotePlace(waiting, placeOf_(waiting.cell));
            waiting.placeToRead = false;
        }
    // At most this many new keys: the tables grow once, before any slot is
    // asked for.
    const std::size_t more = waitingCells_.size();
    filedByCell_.Reserve(filedByCell_.Count() + more);
    nameChains_.Reserve(nameChains_.Count() + more);
    gridChains_.Reserve(gridChains_.Count() + more);
    // The hashes of the filings from the one going in to the one whose
    // slots are asked for, in turn.
    CellHashes hashes[kPrefetchAhead + 1];
    constexpr std::size_t kRing = kPrefetchAhead + 1;
    const std::size_t count = waitingCells_.size();
    // Fills the ring for the first filings; the loop below adds one each step. With a
    // kPrefetchAhead of 8, say, the ring holds 9, and step 1 puts filing 9 in place 0, which
    // filing 0 no longer needs.
    for (std::size_t i = 0; i < kPrefetchAhead && i < count; ++i)
        hashes[i] = HashesOf(waitingCells_[i]);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count) {
            const WaitingCell& ahead = waitingCells_[i + kPrefetchAhead];
            const CellHashes& next = hashes[(i + kPrefetchAhead) % kRing] = HashesOf(ahead);
            filedByCell_.Prefetch(next.cell);
            nameChains_.Prefetch(next.name);
            if (ahead.exterior) gridChains_.Prefetch(next.grid);
        }
        FileCellNow(waitingCells_[i], hashes[i % kRing]);
    }
    waitingCells_.clear();
    waitingNames_.clear();
}

ReadIndexes::CellHashes ReadIndexes::HashesOf(const WaitingCell& waiting) const {
    const std::string_view key(waitingNames_.data() + waiting.nameOffset, waiting.nameLength);
    return {NumberKeys::Hash(reinterpret_cast<std::uintptr_t>(waiting.cell)), TextKeys::Hash(key),
            NumberKeys::Hash(waiting.gridKey)};
}

void ReadIndexes::FileCellNow(const WaitingCell& waiting, const CellHashes& hashes) {
    VRK3Form* cell = waiting.cell;
    const std::uint32_t fresh = static_cast<std::uint32_t>(filed_.size());
    // The number is the cell's index in filed_. Getting `fresh` back means a new cell, whose entry
    // is appended at once to keep the two in step.
    const std::uint32_t number =
        filedByCell_.Insert(reinterpret_cast<std::uintptr_t>(cell), hashes.cell, fresh);
    if (number == fresh) {
        filed_.emplace_back();
        filed_.back().cell = cell;
    }

    const std::string_view key(waitingNames_.data() + waiting.nameOffset, waiting.nameLength);
    const std::uint32_t name =
        nameChains_.Insert(key, hashes.name, static_cast<std::uint32_t>(names_.size()));
    if (name == names_.size()) names_.emplace_back();
    std::uint32_t grid = kNone;
    if (waiting.exterior) {
        grid = gridChains_.Insert(waiting.gridKey, hashes.grid, static_cast<std::uint32_t>(grids_.size()));
        if (grid == grids_.size()) grids_.emplace_back();
    }

    Filed& entry = filed_[number];
    if (entry.name == name && entry.grid == grid) return;
    // A cell filed under another name leaves its old chain and enters the new one by its first
    // number, so it can land ahead of cells already there.
    if (entry.name != name) {
        if (entry.name != kNone) Unchain(filed_, names_[entry.name], number, &Filed::byName);
        entry.name = name;
        LinkInOrder(filed_, names_[name], number, &Filed::byName);
    }
    // An interior has a grid of kNone, so a cell that stops being an exterior leaves its grid
    // chain and joins none.
    if (entry.grid != grid) {
        if (entry.grid != kNone) Unchain(filed_, grids_[entry.grid], number, &Filed::byGrid);
        entry.grid = grid;
        if (grid != kNone) LinkInOrder(filed_, grids_[grid], number, &Filed::byGrid);
    }
}

void ReadIndexes::FileTopic(VRK3Form* topic, const char* id) {
    if (!topic) return;
    const LowerCaseKey key(id);
    WaitingTopic waiting;
    waiting.topic = topic;
    waiting.idOffset = static_cast<std::uint32_t>(waitingIDs_.size());
    waiting.idLength = static_cast<std::uint32_t>(key.View().size());
    waiting.idHash = TextKeys::Hash(key.View());
    waitingIDs_.append(key.View());
    waitingTopics_.push_back(waiting);
}

void ReadIndexes::FileWaitingTopics() {
    if (waitingTopics_.empty()) return;
    topicNumbers_.Reserve(topicNumbers_.Count() + waitingTopics_.size());
    for (std::size_t i = 0; i < waitingTopics_.size(); ++i) {
        if (i + kPrefetchAhead < waitingTopics_.size())
            topicNumbers_.Prefetch(waitingTopics_[i + kPrefetchAhead].idHash);
        const WaitingTopic& waiting = waitingTopics_[i];
        const std::string_view key(waitingIDs_.data() + waiting.idOffset, waiting.idLength);
        const std::uint32_t fresh = static_cast<std::uint32_t>(topics_.size());
        // Of several topics with one id the first filed stays: for a later one Insert returns the
        // earlier number, and it is not added.
        if (topicNumbers_.Insert(key, waiting.idHash, fresh) == fresh) topics_.push_back(waiting.topic);
    }
    waitingTopics_.clear();
    waitingIDs_.clear();
}

VRK3Form* ReadIndexes::FindCell(const char* name) {
    FileWaitingCells();
    const std::uint32_t chain = nameChains_.Find(LowerCaseKey(name).View());
    // A name never filed has no chain; one whose cells have all been filed elsewhere since has a
    // chain without a head.
    if (chain == kNone || names_[chain].head == kNone) return nullptr;
    return filed_[names_[chain].head].cell;
}

VRK3Form* ReadIndexes::FindExteriorCell(std::int32_t x, std::int32_t y) {
    FileWaitingCells();
    const std::uint32_t chain = gridChains_.Find(GridKey(x, y));
    if (chain == kNone || grids_[chain].head == kNone) return nullptr;
    return filed_[grids_[chain].head].cell;
}

VRK3Form* ReadIndexes::FindTopic(const char* id) {
    FileWaitingTopics();
    const std::uint32_t number = topicNumbers_.Find(LowerCaseKey(id).View());
    return number == kNone ? nullptr : topics_[number];
}

ListLookupIndex& ReadIndexes::ListIndex(std::size_t list) {
    // Asking for list 5 when there are two entries makes six, with those in between default-made.
    if (list >= lists_.size()) lists_.resize(list + 1);
    return lists_[list];
}

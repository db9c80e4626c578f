#include "world/CellReadAhead.h"

#include "platform/AsciiCase.h"
#include "records/BoundObject.h"
#include "records/VRK3File.h"
#include "world/CellTags.h"
#include "world/VRK3Cell.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

using namespace CellTags;

constexpr std::uint32_t LocalNumberMask = 0xFFFFFF;
constexpr std::uint32_t IDBytes = PreparedReferenceGroup::IDBytes;
constexpr std::uint32_t PlacementBytes = 24;

// The file's current sub-record when it lies wholly in its record: then
// reading it reports nothing.
struct Subrecord {
    std::uint32_t tag = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

bool Current(VRK3File* file, Subrecord& subrecord) {
    subrecord.tag = file->GetChunkTag();
    if (subrecord.tag == 0) return false;
    subrecord.size = file->GetChunkSize();
    subrecord.offset = file->GetChunkOffset();
    const std::uint64_t end =
        std::uint64_t(subrecord.offset) + DataFileLayout::SubrecordHeaderSize + subrecord.size;
    return end <= file->GetFormSize();
}

// Reads a plain group from its FRMR on; the file stands after it when it was
// one, else on the sub-record that made it not plain.
bool ReadGroup(VRK3File* file, const Subrecord& frmr, PreparedReferenceGroup& group) {
    std::uint32_t value = 0;
    if (frmr.size != sizeof value || !file->GetChunkData(&value, 0)) return false;
    if (value >> 24 != 0) return false; // a master's reference: the store finds it
    Subrecord name;
    if (!file->NextChunk() || !Current(file, name) || name.tag != TagNAME || name.size > IDBytes)
        return false;
    char* text = group.id;
    if (name.size && !file->GetChunkData(text, 0)) return false;
    Subrecord data;
    if (!file->NextChunk() || !Current(file, data) || data.tag != TagDATA || data.size != PlacementBytes)
        return false;
    float placement[6] = {};
    if (!file->GetChunkData(placement, 0)) return false;
    file->NextChunk();

    group.offset = frmr.offset;
    group.end = data.offset + DataFileLayout::SubrecordHeaderSize + data.size;
    group.local = value & LocalNumberMask;
    group.player = platform::EqualsNoCase(text, "PlayerSaveGame");
    group.key = ObjectIDMap::KeyOf(text);
    group.reference = std::make_unique<VRK3Reference>();
    // What a DATA of this size does to a new reference (no STPR before it).
    VRK3Reference& reference = *group.reference;
    reference.SetDeleted(false);
    reference.SetPlacement(Point3(placement[0], placement[1], placement[2]),
                           Point3(placement[3], placement[4], placement[5]));
    return true;
}

} // namespace

CellReadAhead::CellReadAhead() : groupRoom_(groupBytes_, sizeof groupBytes_), groups(&groupRoom_) {
    groups.reserve(InlineGroups);
}

PreparedReferenceGroup* CellReadAhead::Find(std::uint32_t offset) {
    auto at = groups.begin() + static_cast<std::ptrdiff_t>(std::min(next_, groups.size()));
    if (at == groups.end() || at->offset != offset)
        at = std::lower_bound(
            groups.begin(), groups.end(), offset,
            [](const PreparedReferenceGroup& group, std::uint32_t value) { return group.offset < value; });
    if (at == groups.end() || at->offset != offset || !at->reference) return nullptr;
    next_ = static_cast<std::size_t>(at - groups.begin()) + 1;
    return &*at;
}

PreparedReferenceGroup* CellReadAhead::FindFollowing(const PreparedReferenceGroup& group) {
    const auto next = static_cast<std::size_t>(&group - groups.data()) + 1;
    if (next >= groups.size() || groups[next].offset != group.end || !groups[next].reference) return nullptr;
    next_ = next + 1;
    return &groups[next];
}

void CellReadAhead::FindObjects(const ObjectIDMap& ids, const VRK3File& file) {
    // Each look-up waits on memory three times: for its bucket, the entry
    // the bucket points at and the object (whether it is a bound object).
    // Those of the groups a few places on are asked for meanwhile, each step
    // once the one before has had time to arrive, so that the waits of
    // several groups overlap rather than come one after the other.
    constexpr std::size_t BucketAhead = 6, EntryAhead = 4, ObjectAhead = 2;
    const std::size_t count = groups.size();
    for (std::size_t i = 0; i < BucketAhead && i < count; ++i)
        ids.Prefetch(groups[i].key);
    for (std::size_t i = 0; i < EntryAhead && i < count; ++i)
        ids.PrefetchEntry(groups[i].key);
    for (std::size_t i = 0; i < ObjectAhead && i < count; ++i)
        ids.PrefetchRecord(groups[i].key);
    bool all = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + BucketAhead < count) ids.Prefetch(groups[i + BucketAhead].key);
        if (i + EntryAhead < count) ids.PrefetchEntry(groups[i + EntryAhead].key);
        if (i + ObjectAhead < count) ids.PrefetchRecord(groups[i + ObjectAhead].key);
        PreparedReferenceGroup& group = groups[i];
        // A renamed ID is looked up by its new text, in turn.
        if (file.GetRenamedID(group.id) != group.id) {
            all = false;
            continue;
        }
        group.object = ids.Find(group.id, group.key);
        group.found = true;
        if (group.object && group.object->IsBoundObject()) {
            group.bound = static_cast<BoundObject*>(group.object);
            group.actor = VRK3Cell::IsActorTag(group.bound->GetTag());
        }
        all = all && group.bound && !group.player && group.reference;
    }
    foundAll = all;
}

void CellReadAhead::PrefetchGroup(std::ptrdiff_t index) const {
    const char* bytes = reinterpret_cast<const char*>(&groups[static_cast<std::size_t>(index)]);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + sizeof(PreparedReferenceGroup) - 1);
}

void CellReadAhead::PrefetchGroups() const {
    const auto size = static_cast<std::ptrdiff_t>(groups.size());
    for (std::ptrdiff_t i = 0; i <= GroupPrefetchDistance && i < size; ++i)
        PrefetchGroup(i);
}

void CellReadAhead::PrefetchAfter(std::ptrdiff_t taking, const ObjectIDMap& ids) const {
    // A group's object and reference are asked for at once; an object not
    // looked up ahead takes three steps, each once the one before has had
    // time to arrive: its bucket, then the entry the bucket points at, then
    // the object.
    const auto size = static_cast<std::ptrdiff_t>(groups.size());
    const std::ptrdiff_t far = taking + PrefetchDistance;
    const std::ptrdiff_t mid = taking + PrefetchDistance * 2 / 3;
    const std::ptrdiff_t near = taking + PrefetchDistance / 3;
    const auto group = [this](std::ptrdiff_t i) -> const PreparedReferenceGroup& {
        return groups[static_cast<std::size_t>(i)];
    };
    // Before the first group, the first groups' first steps at once (a cell
    // holds only a few groups, so for most cells this is all).
    const std::ptrdiff_t from = taking < 0 ? 0 : far;
    if (taking >= 0 && taking + GroupPrefetchDistance < size) PrefetchGroup(taking + GroupPrefetchDistance);
    for (std::ptrdiff_t i = from; i <= far && i < size; ++i) {
        const PreparedReferenceGroup& next = group(i);
        if (!next.found)
            ids.Prefetch(next.key);
        else if (next.bound)
            next.bound->PrefetchUseCount();
        else if (next.object)
            __builtin_prefetch(next.object);
        if (next.reference) next.reference->PrefetchForPlacing();
    }
    if (taking < 0) return;
    if (mid < size && !group(mid).found) ids.PrefetchEntry(group(mid).key);
    if (near < size && !group(near).found) ids.PrefetchRecord(group(near).key);
}

CellReadAheadRecord::CellReadAheadRecord() {
    SetTag(TagCELL);
}

namespace {

// Ends a chain of spent records.
void EndChain(CellReadAheadRecord* record) {
    while (record) {
        CellReadAheadRecord* after = record->nextSpent;
        delete record;
        record = after;
    }
}

// The records handed over, chained; the store's thread gathers a batch first.
// Without a destructor, like the batch below, so that a store cleared as the
// program ends (one held by a static object) still finds both, where the
// objects of the thread and the program that it holds end before it.
struct SpentChains {
    std::atomic<CellReadAheadRecord*> handedOver{nullptr};
};

SpentChains& Spent() {
    static SpentChains chains;
    return chains;
}

// The batch the store's thread gathers (thread_local: each store loads on its own thread).
struct GatheredBatch {
    CellReadAheadRecord* first = nullptr;
    CellReadAheadRecord* last = nullptr;
    int count = 0;
    // The first record of the batch handed over last, and how many batches
    // in a row found it still there, not taken.
    const CellReadAheadRecord* handedOverLast = nullptr;
    int untaken = 0;
    // Gives the chain and gathers anew.
    CellReadAheadRecord* Take() {
        CellReadAheadRecord* chain = first;
        first = last = nullptr;
        count = 0;
        return chain;
    }
};
thread_local GatheredBatch gathered;

// Ends what a thread gathered as the thread ends, leaving the batch empty for
// whatever clears a store after that.
struct EndGatheredAtThreadEnd {
    bool armed = false;
    ~EndGatheredAtThreadEnd() { EndChain(gathered.Take()); }
};
thread_local EndGatheredAtThreadEnd endGathered;

} // namespace

void SpentCellReadAheads::Put(std::unique_ptr<CellReadAheadRecord> record) {
    if (!record) return;
    for (const PreparedReferenceGroup& group : record->ahead.groups)
        if (group.reference) return; // ended here, with the reference
    // Written, so that the thread's end is sure to end its batch.
    endGathered.armed = true;
    CellReadAheadRecord* spent = record.release();
    spent->nextSpent = gathered.first;
    gathered.first = spent;
    if (!gathered.last) gathered.last = spent;
    if (++gathered.count < Batch) return;
    std::atomic<CellReadAheadRecord*>& handedOver = Spent().handedOver;
    CellReadAheadRecord* head = handedOver.load(std::memory_order_relaxed);
    // No loader thread has read a cell since the last batches (the file's
    // cells are all read ahead): the store ends this one itself rather than
    // keep it, and those after it, to the end of the load.
    gathered.untaken = head && head == gathered.handedOverLast ? gathered.untaken + 1 : 0;
    if (gathered.untaken >= MostUntaken) {
        EndChain(gathered.Take());
        return;
    }
    // The batch goes in front of what is handed over already; the release
    // makes its records' last writes seen by the thread that takes them.
    gathered.handedOverLast = gathered.first;
    do {
        gathered.last->nextSpent = head;
    } while (!handedOver.compare_exchange_weak(head, gathered.first, std::memory_order_release,
                                               std::memory_order_relaxed));
    gathered.Take();
}

void SpentCellReadAheads::EndHandedOver() {
    std::atomic<CellReadAheadRecord*>& handedOver = Spent().handedOver;
    // Looked at first, so that a thread finding nothing does not take the
    // line from the store's core.
    if (!handedOver.load(std::memory_order_relaxed)) return;
    EndChain(handedOver.exchange(nullptr, std::memory_order_acquire));
}

void SpentCellReadAheads::EndGathered() {
    EndChain(gathered.Take());
}

void SpentCellReadAheads::EndAll() {
    EndGathered();
    EndChain(Spent().handedOver.exchange(nullptr, std::memory_order_acquire));
}

bool CellReadAheadRecord::Load(VRK3File* file) {
    // A loader thread about to read a cell ends the cells the store is done with.
    SpentCellReadAheads::EndHandedOver();
    if (read || !file || file->GetFormTag() != TagCELL) return false;
    file->RestartForm();
    ahead.Read(file);
    read = true;
    return true;
}

void CellReadAheadRecord::FindObjects(const ObjectIDMap& ids, const VRK3File& file) {
    if (read) ahead.FindObjects(ids, file);
}

void CellReadAheadRecord::TouchedAhead(const void* where[2]) const {
    if (!read) return;
    where[0] = &ahead.heading;
    if (!ahead.groups.empty()) where[1] = ahead.groups.data();
}

void CellReadAhead::Read(VRK3File* file) {
    if (!file) return;
    heading = ReadCellHeading(file);
    if (file->GetFormSize() < DataFileLayout::SubrecordHeaderSize) return;
    file->RestartForm();
    Subrecord subrecord;
    bool more = true;
    // What the store's walk would meet (see `walked`): false from the first
    // sub-record it would read otherwise than the steps say.
    bool whole = true;
    int cellData = 0;
    // What `fieldsRead` says (the record's flags come with its header).
    formFlags = file->GetFormFlags();
    bool fields = true;
    bool regionRead = false;
    const auto step = [&](std::uint32_t tag, std::uint32_t at) -> CellReadStep* {
        if (stepCount == MostSteps) {
            whole = false;
            return nullptr;
        }
        steps[stepCount] = {tag, at};
        return &steps[stepCount++];
    };
    while (more && Current(file, subrecord)) {
        if (subrecord.tag != TagFRMR) {
            switch (subrecord.tag) {
            case TagNAM5:
            case TagWHGT:
            case TagINTV:
            case TagAMBI:
                if (CellReadStep* field = step(subrecord.tag, subrecord.offset)) {
                    const std::uint32_t size = subrecord.tag == TagAMBI ? 16 : 4;
                    fields = fields && subrecord.size == size && file->GetChunkData(field->value, 0);
                }
                break;
            case TagRGNN:
                if (step(subrecord.tag, subrecord.offset)) {
                    fields = fields && !regionRead && subrecord.size <= IDBytes &&
                             (subrecord.size == 0 || file->GetChunkData(region, 0));
                    regionRead = true;
                }
                break;
            case TagDATA:
                // A second one is reported with the cell's name.
                whole = whole && ++cellData == 1;
                break;
            case TagMVRF:
                whole = false;
                break;
            default:
                break;
            }
            more = file->NextChunk();
            continue;
        }
        PreparedReferenceGroup group;
        if (ReadGroup(file, subrecord, group)) {
            // A group that starts where the one before ended joins its run
            // (CellReadAhead::FindFollowing).
            const bool follows = !groups.empty() && groups.back().end == group.offset;
            if (!follows) step(TagFRMR, static_cast<std::uint32_t>(groups.size()));
            groups.push_back(std::move(group));
            more = file->GetChunkTag() != 0;
        } else if (file->GetChunkOffset() == subrecord.offset) {
            whole = false;
            more = file->NextChunk();
        } else {
            whole = false;
            more = file->GetChunkTag() != 0;
        }
    }
    // The walk stopped where the record's data ends, not on a sub-record
    // that is cut short or has no tag.
    walked = whole && file->GetChunkOffset() == file->GetFormSize();
    fieldsRead = walked && fields;
}

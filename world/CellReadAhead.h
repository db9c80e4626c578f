#pragma once
// The reference groups of a CELL record that a loader thread reads ahead of
// the store. Only plain groups are made ahead: an FRMR of the file's own
// reference number, its NAME and a DATA of position and rotation, each of the
// exact size, nothing between (what nearly every cell of a master holds). The
// thread makes the reference and gives it its placement; everything that
// needs the store (the object of the NAME and its use count, renamed IDs, the
// reference numbers, the cell's lists, the player reference, the warnings) is
// done by the store's thread where it reaches the group, exactly as it does
// for a group it reads itself. Any other group is read in turn.
// Where the ID map cannot change before the store takes the record, the
// thread also looks up each group's object (FindObjects), so that the store
// need not; the store still does every use count and every write. The thread
// reads the record's heading too, which depends on nothing but its bytes, and,
// for a record it sees whole, the bytes of the cell fields the store's walk
// reads and the record's flags, so that the store need not read the record at
// all (ConstructReadyCell).
#include "records/ObjectIDMap.h"
#include "records/VRK3Form.h"
#include "world/CellLoader.h"
#include "world/VRK3Reference.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

class BoundObject;
class VRK3File;
class VRK3Object;

// What the store reads of a group where its object was looked up ahead comes
// first (up to `bound`), so that it lies in one or two cache lines; the ID and
// its key, read only where it was not, come last.
struct PreparedReferenceGroup {
    // The longest NAME of a plain group.
    static constexpr std::size_t IDBytes = 32;
    std::uint32_t offset = 0; // of its FRMR within the record's data
    std::uint32_t end = 0;    // of the sub-record after its DATA
    std::uint32_t local = 0;  // the reference number FRMR gives
    bool player = false;      // `id` names the player reference
    // Looked up ahead (FindObjects): `object` is what the store's look-up of
    // `id` gives, the file having renamed no such ID; `bound` is the object
    // when it is a bound object, and `actor` whether it is an actor (its
    // references join the cell's mobile list), so that the store reads
    // nothing of the object but its use count.
    bool found = false;
    bool actor = false;
    std::unique_ptr<VRK3Reference> reference;
    VRK3Object* object = nullptr;
    BoundObject* bound = nullptr;
    ObjectIDMap::IDKey key; // of `id`, for the store's look-up
    // NAME as read, up to its first zero, kept in the group: the store
    // touches no memory of its own for it.
    char id[IDBytes + 1] = {};
};

// A step of the store's walk over a record read whole ahead (CellReadAhead::
// walked): a cell field it reads, or a run of groups made ahead that follow
// each other.
struct CellReadStep {
    std::uint32_t tag = 0; // the field's tag; FRMR for a run of groups
    std::uint32_t at = 0;  // the field's offset within the record's data; a run's first group
    // A field's bytes (NAM5, WHGT, INTV, AMBI) where CellReadAhead::fieldsRead.
    std::uint8_t value[16] = {};
};

// Made and filled in place on a loader thread, and ended on the store's with
// the record that holds it: what it needs lies in that one block (the groups
// of a cell of up to InlineGroups too), so that the store frees one block per
// cell made on another thread, not several, each free of which waits on that
// thread's heap.
struct CellReadAhead {
    static constexpr std::size_t InlineGroups = 8;

private:
    // Declared before the groups, which it outlives.
    std::pmr::monotonic_buffer_resource groupRoom_;

public:
    CellReadAhead();
    CellReadAhead(const CellReadAhead&) = delete;
    CellReadAhead& operator=(const CellReadAhead&) = delete;

    // In the record's order.
    std::pmr::vector<PreparedReferenceGroup> groups;
    // The record's heading (ReadCellHeading), which the store reads first.
    CellHeading heading;
    // Whether the thread met every sub-record of the record as the store's
    // walk over it would (CellRecordReader::ReadRecord): each whole, one after
    // another up to the record's end, one DATA outside the groups, no moved
    // reference (MVRF) and every FRMR the start of a plain group. Then the
    // walk does nothing but what `steps` lists, in the record's order: the
    // fields it reads (NAM5, WHGT, INTV, AMBI, RGNN) and the runs of groups
    // (each run as long as FindFollowing makes it); every other sub-record
    // (NAME, the first DATA, DELE, CNAM and CNDT with no moved reference
    // before them, any tag it does not know) it passes over unread. So the
    // store goes through the steps and not over the record's bytes again.
    static constexpr std::size_t MostSteps = 8;
    bool walked = false;
    // Whether the walk's fields were read too, as the walk reads them from
    // the record: each NAM5, WHGT and INTV of 4 bytes and AMBI of 16 (the
    // block the walk reads, whole), its bytes in its step, and at most one
    // RGNN of at most IDBytes, its text (up to the first zero) in `region`.
    // Then the walk reads nothing of the record's bytes at all, and the
    // record's flags (`formFlags`, of its header) are all it needs besides.
    bool fieldsRead = false;
    std::uint32_t formFlags = 0;
    char region[PreparedReferenceGroup::IDBytes + 1] = {};
    std::uint8_t stepCount = 0;
    CellReadStep steps[MostSteps];
    // The group whose FRMR starts at `offset`; null when it was not made ahead
    // or was taken already. The store asks in the record's order, so the
    // group after the one it found last is tried first.
    PreparedReferenceGroup* Find(std::uint32_t offset);
    // What Find gives for the offset where `group` (one Find gave) ends: the
    // group after it when that starts there. Groups do not overlap and come
    // in the record's order, so no other group can; nothing is searched.
    PreparedReferenceGroup* FindFollowing(const PreparedReferenceGroup& group);
    // Brings into the caches what the store will touch first of the groups
    // after `taking` (their references and, in `ids`, the buckets, entries
    // and objects of their IDs), each a few groups before it is taken; from
    // -1 (none taken yet) for the first groups, best asked a little before
    // the store reads the record's groups, once PrefetchGroups has brought
    // the first groups in.
    void PrefetchAfter(std::ptrdiff_t taking, const ObjectIDMap& ids) const;
    // Brings in the first groups themselves (up to GroupPrefetchDistance).
    void PrefetchGroups() const;
    static constexpr std::ptrdiff_t PrefetchDistance = 12;
    // The groups themselves, written by another core, are brought in this
    // much further ahead, so that reading them to prefetch does not wait.
    static constexpr std::ptrdiff_t GroupPrefetchDistance = PrefetchDistance * 2;
    // The heading and the plain groups of the file's current CELL record
    // (read from its first sub-record), into a read-ahead just made; reports
    // only what the heading's reading reports.
    void Read(VRK3File* file);
    // Looks up the object of every group whose ID the file has not renamed,
    // in a map and a file that nothing changes meanwhile, whether it is a
    // bound object and its tag (neither changes while it lives); reads
    // nothing else.
    void FindObjects(const ObjectIDMap& ids, const VRK3File& file);
    // Whether FindObjects found for every group a bound object that is not
    // the player, so that the store's taking of the groups reports nothing,
    // drops no reference and touches nothing but the references, the cell's
    // lists, the objects' use counts and the file's highest reference number.
    bool foundAll = false;

private:
    void PrefetchGroup(std::ptrdiff_t index) const;
    std::size_t next_ = 0; // the group after the one Find gave last
    // The groups' first block, last: the store reads the members above first.
    alignas(PreparedReferenceGroup) std::byte groupBytes_[InlineGroups * sizeof(PreparedReferenceGroup)];
};

// What a loader thread makes of a CELL record in place of a cell (the cell
// kind's makeAhead): the record's read-ahead alone, which the store lends to
// the cell it loads the record into (VRK3Cell::UseReadAhead) and then ends.
// A form of its own rather than a cell, so that none is made and ended per
// cell only to carry it.
class CellReadAheadRecord : public VRK3Form {
public:
    CellReadAheadRecord();
    // On a loader thread's cursor: reads ahead (CellReadAhead::Read), once.
    bool Load(VRK3File* file) override;
    // Where nothing changes the ID map before the store takes the record: the
    // objects of the groups kept (CellReadAhead::FindObjects).
    void FindObjects(const ObjectIDMap& ids, const VRK3File& file);
    // What the store reads first of it, apart from its first bytes: the
    // read-ahead's heading and its first group, written on the loader's core
    // (RecordKind::touchedAhead).
    void TouchedAhead(const void* where[2]) const;
    // Whether Load read the record.
    bool read = false;
    CellReadAhead ahead;
    // The next in a chain of SpentCellReadAheads.
    CellReadAheadRecord* nextSpent = nullptr;
};

// Where the store puts the records read ahead that it is done with, so that
// they are ended on the loader threads as these read the next cells ahead,
// not on the store's thread: memory made on a loader thread waits on that
// thread's heap when it is freed on another. What a record holds is then
// the record's alone (the store has taken every reference made ahead, and
// no reference, list or count refers to the rest), so ending it anywhere
// changes nothing the load gives.
class SpentCellReadAheads {
public:
    // On the store's thread, once the cell's Load has ended: the record is
    // ended later, on a loader thread, or here where a reference made ahead
    // is left in it (a reference's end is the store's business).
    static void Put(std::unique_ptr<CellReadAheadRecord> record);
    // On a loader thread: ends the records the store has handed over.
    static void EndHandedOver();
    // Ends every record put on this thread or handed over (the store is cleared).
    static void EndAll();
    // Ends what this thread put and has not handed over yet (a thread that
    // put records for the store, done with them).
    static void EndGathered();
    // How many the store gathers before it hands them over at once.
    static constexpr int Batch = 32;
    // How many batches in a row may find the one before not taken: the
    // loader threads have stopped reading cells, and the store ends the
    // rest itself (few are kept to the end of the load).
    static constexpr int MostUntaken = 3;
};

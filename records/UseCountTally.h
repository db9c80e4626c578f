#pragma once
// Uses counted apart from their objects. Work that runs on several threads
// may not write a use count (another piece may count the same object), so
// each piece tallies the uses it gives, and the thread that owns the work adds
// the tallies to their objects once every piece is done. Use counts are sums:
// the counts come out as if each use had been counted where it was given.
#include "records/Warnings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class VRK3Form;
class VRK3Object;

class UseCountTally {
public:
    // Notes `uses` more uses of the object (nothing for none or fewer).
    void Add(VRK3Object* object, std::int64_t uses) {
        if (object && uses > 0) changes_.push_back({object, uses});
    }
    // Gives each noted object its uses, one IncrementUseCount per use, in the
    // order they were noted, and forgets them.
    void Apply();
    bool IsEmpty() const { return changes_.empty(); }

private:
    struct Change {
        VRK3Object* object;
        std::int64_t uses;
    };
    std::vector<Change> changes_;
};

// Work handed to several threads through a function that cannot take a tally
// (an object's Resolve) gives its uses through CountUse: while a
// TallyUsesHere lives on a thread they are noted in its tally, else counted
// at once, as IncrementUseCount would.
class TallyUsesHere {
public:
    explicit TallyUsesHere(UseCountTally* tally);
    ~TallyUsesHere();
    TallyUsesHere(const TallyUsesHere&) = delete;
    TallyUsesHere& operator=(const TallyUsesHere&) = delete;

private:
    UseCountTally* previous_;
};

// One more use of the object (nothing for null), counted or noted as above.
void CountUse(VRK3Object* object);

// Uses given where the store's in-order walk of its objects reaches their
// giver, for givers resolved ahead of it on a thread. Some follow their
// owner's: each noted object gets one use for every use its owner has (a
// creature's or NPC's spells, one for each placement of the actor), and a
// noted report is made only where the owner has uses; an owner resolved on
// a thread cannot read its uses there, since objects that the walk resolves
// before it still give it uses. Others are single uses that such an owner
// reads (a leveled list's of its creatures), which must come in their place
// among those readings. While an OwnerUsesHere lives on a thread, uses are
// noted here, and the walk gives them in its turn.
class HeldOwnerUses {
public:
    // `reportsAt`: the thread's held reports so far (CapturedWarningCount),
    // where this stands among them.
    void Add(VRK3Form* owner, VRK3Object* object, std::size_t reportsAt);
    void AddReport(VRK3Form* owner, std::string_view text, std::size_t reportsAt);
    // One use of the object.
    void AddUse(VRK3Object* object, std::size_t reportsAt);
    std::size_t Count() const { return entries_.size(); }
    std::size_t ReportsAt(std::size_t index) const { return entries_[index].reportsAt; }
    // Gives the index-th noted one with the uses its owner has now.
    void Give(std::size_t index) const;
    // Asks the processor to bring in what giving the index-th noted one reads
    // (nothing past the last): the owner's and the object's type and use
    // count, which the walk that gives them would otherwise wait for one
    // after the other. It changes nothing.
    void Prefetch(std::size_t index) const;

private:
    struct Entry {
        VRK3Form* owner;         // null: one use
        VRK3Object* object;      // null: a report
        std::uint32_t reportsAt; // of the thread's held reports
        std::uint32_t report : 30; // in reports_, for a report
        // Whether the owner and the object are bound objects, whose use
        // count lies on a line of its own (found where they are noted).
        std::uint32_t ownerBound : 1;
        std::uint32_t objectBound : 1;
    };
    void Push(VRK3Form* owner, VRK3Object* object, std::size_t reportsAt, std::size_t report);
    std::vector<Entry> entries_;
    CapturedWarnings reports_;
};

class OwnerUsesHere {
public:
    explicit OwnerUsesHere(HeldOwnerUses* held);
    ~OwnerUsesHere();
    OwnerUsesHere(const OwnerUsesHere&) = delete;
    OwnerUsesHere& operator=(const OwnerUsesHere&) = delete;

private:
    HeldOwnerUses* previous_;
};

// Where this thread notes its owners' uses; null: they are given at once.
HeldOwnerUses* HeldOwnerUsesHere();

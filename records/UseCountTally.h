#pragma once
// Uses counted apart from their objects. Work that runs on several threads
// may not write a use count (another piece may count the same object), so
// each piece tallies the uses it gives, and the thread that owns the work adds
// the tallies to their objects once every piece is done. Use counts are sums:
// the counts come out as if each use had been counted where it was given.
#include <cstdint>
#include <vector>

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

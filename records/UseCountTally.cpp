#include "records/UseCountTally.h"

#include "records/VRK3Object.h"

namespace {
thread_local UseCountTally* tTally = nullptr;
} // namespace

void UseCountTally::Apply() {
    for (const Change& change : changes_)
        for (std::int64_t use = 0; use < change.uses; ++use)
            change.object->IncrementUseCount();
    changes_.clear();
}

TallyUsesHere::TallyUsesHere(UseCountTally* tally) : previous_(tTally) {
    tTally = tally;
}

TallyUsesHere::~TallyUsesHere() {
    tTally = previous_;
}

void CountUse(VRK3Object* object) {
    if (!object) return;
    if (tTally)
        tTally->Add(object, 1);
    else
        object->IncrementUseCount();
}

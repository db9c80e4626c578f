#include "records/UseCountTally.h"

#include "records/VRK3Object.h"

void UseCountTally::Apply() {
    for (const Change& change : changes_)
        for (std::int64_t use = 0; use < change.uses; ++use)
            change.object->IncrementUseCount();
    changes_.clear();
}

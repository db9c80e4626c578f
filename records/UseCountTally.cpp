/*
 * Puts off use counts until the right thread or moment can write them. Two thread-local pointers
 * decide where uses go: CountUse looks at tTally, and HeldOwnerUsesHere hands out the list behind
 * tOwnerUses. TallyUsesHere and OwnerUsesHere set these pointers while they live and then restore
 * the former value, so scopes can nest. Apply and Give bring the noted uses to their objects.
 */
#include "records/UseCountTally.h"

#include "records/BoundObject.h"
#include "records/VRK3Object.h"

namespace {
thread_local UseCountTally* tTally = nullptr;
} // namespace

void UseCountTally::Apply() {
    for (const Change& change : changes_)
        for (std::int64_t use = 0; use < change.uses; ++use)
            change.object->IncrementUseCount();
    // Forgetting the changes keeps a second Apply from counting them again.
    changes_.clear();
}

TallyUsesHere::TallyUsesHere(UseCountTally* tally) : previous_(tTally) {
    // A null tally makes CountUse count directly within this scope, even inside one that tallies.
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

namespace {
thread_local HeldOwnerUses* tOwnerUses = nullptr;
} // namespace

void HeldOwnerUses::Push(VRK3Form* owner, VRK3Object* object, std::size_t reportsAt, std::size_t report) {
    // Prefetch trusts the two flags for its static_casts. A null owner or object casts to null and
    // leaves its flag 0.
    entries_.push_back({owner, object, static_cast<std::uint32_t>(reportsAt),
                        static_cast<std::uint32_t>(report),
                        dynamic_cast<const BoundObject*>(owner) != nullptr,
                        dynamic_cast<const BoundObject*>(object) != nullptr});
}

void HeldOwnerUses::Add(VRK3Form* owner, VRK3Object* object, std::size_t reportsAt) {
    if (owner && object) Push(owner, object, reportsAt, 0);
}

void HeldOwnerUses::AddReport(VRK3Form* owner, std::string_view text, std::size_t reportsAt) {
    if (!owner) return;
    // The count is taken before the text is added, so it is the index the text is about to get.
    Push(owner, nullptr, reportsAt, reports_.Count());
    reports_.Add(text);
}

void HeldOwnerUses::AddUse(VRK3Object* object, std::size_t reportsAt) {
    if (object) Push(nullptr, object, reportsAt, 0);
}

void HeldOwnerUses::Prefetch(std::size_t index) const {
    if (index >= entries_.size()) return;
    const Entry& entry = entries_[index];
    if (entry.ownerBound)
        static_cast<const BoundObject*>(entry.owner)->PrefetchForPlacing();
    else if (entry.owner)
        __builtin_prefetch(entry.owner);
    if (entry.objectBound)
        static_cast<const BoundObject*>(entry.object)->PrefetchForPlacing();
    else if (entry.object)
        __builtin_prefetch(entry.object);
}

void HeldOwnerUses::Give(std::size_t index) const {
    const Entry& entry = entries_[index];
    // An owner with 3 uses gives the object 3, an entry without an owner gives 1, and an owner
    // with none gives nothing and drops its report. The number is read once, before the loop
    // changes counts. The index must be below Count().
    const std::int32_t uses = entry.owner ? entry.owner->GetUseCount() : 1;
    if (uses <= 0) return;
    if (!entry.object) {
        ReportWarningText(reports_.At(entry.report));
        return;
    }
    for (std::int32_t use = 0; use < uses; ++use)
        entry.object->IncrementUseCount();
}

OwnerUsesHere::OwnerUsesHere(HeldOwnerUses* held) : previous_(tOwnerUses) {
    tOwnerUses = held;
}

OwnerUsesHere::~OwnerUsesHere() {
    tOwnerUses = previous_;
}

HeldOwnerUses* HeldOwnerUsesHere() {
    return tOwnerUses;
}

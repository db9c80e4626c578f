/*
 * Keeps a script instance's values and its watch list apart: resetting or freeing the values
 * leaves the watched records in place, and clearing the list leaves the values. The list holds
 * record pointers it doesn't own, with one entry for each record.
 */
#include "scripting/ScriptLocals.h"

ScriptLocals::~ScriptLocals() {
    ClearWatched();
}

void ScriptLocals::Reset(std::uint32_t shorts, std::uint32_t longs, std::uint32_t floats) {
    shorts_.assign(shorts, 0);
    longs_.assign(longs, 0);
    floats_.assign(floats, 0.0f);
}

void ScriptLocals::FreeValues() {
    shorts_ = {};
    longs_ = {};
    floats_ = {};
}

void ScriptLocals::ClearWatched() {
    watched_.reset();
}

ScriptLocals::Watched* ScriptLocals::FindWatched(const VRK3Form* record) {
    if (!watched_) return nullptr;
    for (Watched& entry : *watched_)
        if (entry.record == record) return &entry;
    return nullptr;
}

void ScriptLocals::AddWatched(VRK3Form* record, std::uint32_t reason) {
    if (!record) return;
    if (!watched_) watched_ = std::make_unique<std::vector<Watched>>();
    // The pointer is used at once, because a later emplace_back can move the entries.
    Watched* entry = FindWatched(record);
    if (!entry) entry = &watched_->emplace_back(Watched{record, 0});
    entry->mask |= reason;
}

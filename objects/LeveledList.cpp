/*
 * Takes a leveled list from its file form to its working form and back. Load collects IDs and
 * levels in raw_ and clears resolved_; Resolve then turns them into record pointers in entries_,
 * empties raw_ and sets resolved_. Save, SortByLevel and Contains work on entries_ and do nothing
 * before that step.
 */
#include "objects/LeveledList.h"

#include "objects/ObjectRecordText.h"
#include "objects/ObjectSubrecords.h"
#include "records/DataHandler.h"
#include "records/ObjectIDMap.h"
#include "records/UseCountTally.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>

namespace {
constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagDATA = MakeTag("DATA");
constexpr uint32_t TagNNAM = MakeTag("NNAM");
constexpr uint32_t TagINDX = MakeTag("INDX");
constexpr uint32_t TagINTV = MakeTag("INTV");
} // namespace

bool LeveledList::Load(VRK3Object* owner, VRK3File* file) {
    // The header's flags with 0x8 clear whatever the header holds: the entries are IDs now.
    if (!ObjectSubrecords::Begin(owner, file, {kind_.tag}, true)) return false;
    // The old entries are dropped only after Begin has accepted the record.
    ClearEntries();
    resolved_ = false;
    count_ = -1;
    current_ = 0;
    strayPairs_ = 0;
    ObjectSubrecords::ForEach(file, [&](uint32_t tag) {
        if (tag == TagNAME) {
            ObjectRecordText::Buffer text;
            ObjectRecordText::Read(file, text);
            owner->SetID(text);
        } else if (tag == TagDATA) {
            ObjectSubrecords::ReadBlock(file, flags_);
        } else if (tag == TagNNAM) {
            ObjectSubrecords::ReadBlock(file, chanceNone_);
        } else if (tag == TagINDX) {
            uint32_t count = 0;
            ObjectSubrecords::ReadBlock(file, count);
            // The 32-bit count is kept in a signed 64-bit field, so every value fits and -1 stays
            // free to mean that no INDX has come. A second INDX starts the entries afresh.
            count_ = count;
            current_ = 0;
            raw_.clear();
        } else if (tag == kind_.entryTag) {
            ReadEntryID(file);
        } else if (tag == TagINTV) {
            ReadEntryLevel(file);
        }
    });
    CheckCount(owner, file);
    return true;
}

// Entries grow with the pairs that are there, never with what INDX claims.
void LeveledList::ReadEntryID(VRK3File* file) {
    // With a count of 2, pairs 0 and 1 are kept and a third ID is stray. Strays are counted here
    // and not in ReadEntryLevel, so a full pair counts once.
    if (count_ < 0 || static_cast<int64_t>(current_) >= count_) {
        ++strayPairs_;
        return;
    }
    // The ID does not move current_ on; the level that follows does. Both halves thus land in the
    // same slot, and an ID with no level after it is overwritten by the next ID.
    if (raw_.size() <= current_) raw_.resize(current_ + 1);
    ObjectRecordText::Buffer text;
    ObjectRecordText::Read(file, text);
    raw_[current_].id = text;
}

void LeveledList::ReadEntryLevel(VRK3File* file) {
    if (count_ < 0 || static_cast<int64_t>(current_) >= count_) return;
    if (raw_.size() <= current_) raw_.resize(current_ + 1);
    ObjectSubrecords::ReadBlock(file, raw_[current_].level);
    ++current_;
}

void LeveledList::CheckCount(VRK3Object* owner, VRK3File* file) {
    // The size is cast to signed because count_ is -1 without an INDX; compared as unsigned, that
    // would be a huge count and raise a false report.
    if (count_ > static_cast<int64_t>(raw_.size()))
        ReportWarning("Leveled list '%s' in file '%s' counts %lld entries but holds %zu.", owner->GetID(),
                      file->GetName(), static_cast<long long>(count_), raw_.size());
    if (strayPairs_)
        ReportWarning("Leveled list '%s' in file '%s' has %u entries outside its count; they are ignored.",
                      owner->GetID(), file->GetName(), strayPairs_);
    count_ = -1;
}

bool LeveledList::Save(VRK3Object* owner, VRK3File* file) const {
    // Before Resolve the loaded entries are still in raw_, so writing from entries_ would lose
    // them.
    if (!resolved_ || !file) return false;
    owner->WriteHeader(file);
    ObjectRecordText::Write(file, TagNAME, owner->GetID());
    ObjectSubrecords::WriteBlock(file, TagDATA, flags_);
    ObjectSubrecords::WriteBlock(file, TagNNAM, chanceNone_);
    // An empty list gets no INDX at all, which Load reads back as no entries.
    if (!entries_.empty()) {
        const auto count = static_cast<uint32_t>(entries_.size());
        ObjectSubrecords::WriteBlock(file, TagINDX, count);
        for (const LeveledEntry& entry : entries_) {
            // The ID must come before its level, since Load ends a pair at the level.
            ObjectRecordText::Write(file, kind_.entryTag, entry.record ? entry.record->GetID() : "");
            ObjectSubrecords::WriteBlock(file, TagINTV, entry.level);
        }
    }
    file->CloseForm();
    return true;
}

void LeveledList::CopyFrom(const LeveledList& other) {
    if (&other == this) return;
    flags_ = other.flags_;
    chanceNone_ = other.chanceNone_;
    ClearEntries();
    // The state is copied with the entries, so a copy of an unresolved list needs its own Resolve.
    resolved_ = other.resolved_;
    if (resolved_)
        entries_ = other.entries_;
    else
        raw_ = other.raw_;
}

void LeveledList::Resolve(DataHandler* handler, const char* owner) {
    // A second run would count every use again and, with raw_ already empty, wipe the entries.
    if (resolved_) return;
    entries_.clear();
    entries_.reserve(raw_.size());
    // Every entry's bucket is asked for before the first look-up, so that
    // the look-ups wait on memory together. A fetch changes nothing.
    if (handler)
        for (const RawLeveledEntry& raw : raw_)
            if (!raw.id.empty()) handler->GetObjectIDMap()->Prefetch(ObjectIDMap::KeyOf(raw.id.c_str()));
    // On a thread resolving ahead of the store's walk the uses are held for
    // the walk, as the creatures' and NPCs' own uses are read there.
    HeldOwnerUses* held = HeldOwnerUsesHere();
    for (const RawLeveledEntry& raw : raw_) {
        VRK3Object* found =
            handler && !raw.id.empty() ? handler->FindObjectOrUnread(raw.id.c_str()) : nullptr;
        // An empty ID or a null handler also ends here, so resolving without a handler reports
        // each entry and leaves an empty list.
        if (!found) {
            ReportWarning(kind_.missing, raw.id.c_str(), owner);
            continue;
        }
        if (held)
            held->AddUse(found, CapturedWarningCount());
        else
            found->IncrementUseCount();
        // Duplicates are not merged: a record listed twice gets two entries and two uses.
        entries_.push_back({found, raw.level});
    }
    // IDs that found no record are gone from here on, so a later Save writes the list without
    // them.
    raw_.clear();
    resolved_ = true;
}

// Use counts are left alone. A caller that wants them lowered must do so first, while entries_
// still names the records.
void LeveledList::ClearEntries() {
    entries_.clear();
    raw_.clear();
}

void LeveledList::SortByLevel() {
    if (!resolved_) return;
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const LeveledEntry& a, const LeveledEntry& b) { return a.level < b.level; });
}

bool LeveledList::Contains(const VRK3Object* record) const {
    // The answer is false even if the record's ID is waiting in raw_.
    if (!resolved_) return false;
    return std::any_of(entries_.begin(), entries_.end(),
                       [record](const LeveledEntry& entry) { return entry.record == record; });
}

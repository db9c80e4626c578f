// Resolving the objects after the last file: every object's Resolve in list
// order, the simple kinds' on the load threads ahead of the walk.
#include "records/DataHandler.h"

#include "records/ObjectKindRuns.h"
#include "records/ObjectList.h"
#include "records/ParallelWork.h"
#include "records/RecordKinds.h"
#include "records/StatusHooks.h"
#include "records/UseCountTally.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// What the threads found of one object for the walk in order. Left unmade
// by its array's allocation (no member has an initial value): the range's
// thread writes every member, so that each page of the array is first
// touched on the threads side by side rather than by the walk's thread.
struct ResolvedAhead {
    const char* id;
    // Its range's count of held reports and of held owner uses once the
    // object was done.
    std::uint32_t reportsEnd;
    std::uint32_t ownerUsesEnd;
    // Whether it was resolved on a thread; else the walk resolves it.
    bool resolved;
};

// How many held uses ahead of the one it gives the walk asks for what giving
// one reads: far enough for the memory to come meanwhile (several actors' worth).
constexpr std::size_t GiveFetchDistance = 16;

} // namespace

// The spells, before the objects. Where their kind declares resolvesApart,
// their Resolve reads only the spell itself and the game's tables and writes
// only the spell's own effects, cost and flags: they resolve side by side on
// the load threads, their IDs shown in list order afterwards (taken there
// too, so that this thread need not wait for each spell to come from memory).
void DataHandler::ResolveSpells() {
    const unsigned threads = WorkThreadsFor(loadThreads_);
    const RecordKind* kind = FindRecordKind(MakeTag("SPEL"));
    const ObjectList::Order* order = spells_->InOrder();
    if (threads <= 1 || !order || !kind || !kind->resolvesApart) {
        for (VRK3Object* spell = spells_->First(); spell; spell = ObjectList::Next(spell)) {
            ShowStatusText(2, spell->GetID());
            spell->Resolve(this);
        }
        return;
    }
    std::vector<const char*> ids(order->size());
    ForEachRangeReportingInOrder(order->size(), threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            ids[i] = (*order)[i]->GetID();
            (*order)[i]->Resolve(this);
        }
    });
    for (const char* id : ids)
        ShowStatusText(2, id);
}

// Why the outcome is that of resolving every object in turn:
//   - The objects resolved on the threads are of kinds that declare
//     resolvesApart (but those their kind's resolvesInWalk keeps in the
//     walk). The simple kinds' Resolve reads the object itself, the ID map
//     (and the unread records' IDs), the scripts' and sounds' lists through
//     their indexes, prepared here so that finding only reads, the game's
//     tables (magic effects, settings) and the cast type of an enchantment
//     found. It writes the object's own links, effects, costs and flags,
//     reports through ReportWarning (held back per range) and gives
//     uses to the enchantment it keeps, through CountUse into its range's
//     tally. A leveled list's reads the ID map (and the unread records'
//     IDs) and writes its own entries and flags; the uses it gives them are
//     held (HeldOwnerUses) and given where the walk reaches it, since the
//     creatures' and NPCs' uses are read there.
//   - A creature's or NPC's Resolve reads besides the race, class and
//     faction lists through their indexes (prepared here too), the cells'
//     list and their IDs and grids (its packages' cells), the tags of what
//     it finds, the race's spells, the look-ups made ahead with the store's
//     LookupChanges, and for an auto-calculation the race's, class's and
//     faction's data, the game's settings and skills, the spells' data and
//     the spells gathered for it before (an NPC whose spells are not
//     gathered yet resolves in the walk). It writes its own links, lists,
//     data and flags. Its spells' uses follow its own, which the leveled
//     lists before it raise in the walk: those uses, and the report
//     of a missing spell that it makes only when it has uses, are held
//     (HeldOwnerUses) and given where the walk reaches it, its uses read
//     there. An actor with travel destinations (whose markers move between
//     cells) resolves in the walk.
//   - Only the objects before the first of a kind that neither resolves
//     apart nor declares resolveKeepsLookups are resolved ahead: the Resolve
//     of the others, left to the walk before them, changes nothing the
//     look-ups find.
//   - None of that is written by any other Resolve: no Resolve changes the
//     ID map, a list, a record's ID or tag, a cell's place, an enchantment's
//     cast type, a race's, class's or faction's data, the game's tables or
//     a spell (resolved before), and none reads the links, lists, data and
//     flags of an object resolved apart (of an enchantment the items read
//     only its tag, ID and cast type). The only counts given meanwhile are
//     enchantments', which no Resolve reads; the tallies are counted before
//     the walk, and since counts are sums they come out as in turn. The
//     held uses are given in the walk's order, so each use count read there
//     is the one of a walk that resolves every object. So resolving these
//     first, side by side, finds what each would find in its place, and
//     the objects left to the walk find what they would.
//   - The walk goes through the objects in list order (no Resolve adds to
//     or takes from the object list), showing each one's ID as before and,
//     for one resolved ahead, giving its held uses and reporting its held
//     reports there, each in the place it had among them; the others it
//     resolves itself. The log, the counts and the status texts come out in
//     the order of a walk that resolves every object.
void DataHandler::ResolveObjects() {
    const unsigned threads = WorkThreadsFor(loadThreads_);
    const ObjectList::Order* order = threads > 1 ? objects_->InOrder() : nullptr;
    if (!order) {
        for (VRK3Object* object = objects_->First(); object; object = ObjectList::Next(object)) {
            ShowStatusText(2, object->GetID());
            object->Resolve(this);
        }
        return;
    }
    for (RecordListKind kind : {Scripts, Sounds, Races, Classes, Factions})
        PrepareListLookup(kind);
    const std::size_t count = order->size();
    const std::size_t ranges = WorkRangeCount(count);
    // Where the first object stands whose Resolve may change what the
    // look-ups find: it and the objects after it resolve in the walk.
    const auto changesLookups = [](std::uint32_t tag) {
        const RecordKind* kind = FindRecordKind(tag);
        return !kind || !(kind->resolvesApart || kind->resolveKeepsLookups);
    };
    std::size_t firstChanger = count;
    if (objectKindRuns_ && objectKindRuns_->Describe(*objects_)) {
        // A run's objects share their tag: the first of the first run of such a kind.
        const std::vector<bool> changers = objectKindRuns_->AskEachKind(
            [&](const VRK3Object* object) { return changesLookups(object->GetTag()); });
        objectKindRuns_->ForEachRun([&](const ObjectKindRuns::Run& run) {
            if (changers[run.kind]) firstChanger = run.begin;
            return !changers[run.kind];
        });
    } else {
        std::vector<std::size_t> firstChangers(ranges, count);
        ForEachNumberedRangeReportingInOrder(count, threads,
                                             [&](std::size_t range, std::size_t begin, std::size_t end) {
                                                 std::uint32_t tag = 0;
                                                 for (std::size_t i = begin; i < end; ++i) {
                                                     const VRK3Object* object = (*order)[i];
                                                     if (object->GetTag() == tag && i != begin) continue;
                                                     tag = object->GetTag();
                                                     if (changesLookups(tag)) {
                                                         firstChangers[range] = i;
                                                         return;
                                                     }
                                                 }
                                             });
        firstChanger = ranges ? *std::min_element(firstChangers.begin(), firstChangers.end()) : count;
    }
    const std::unique_ptr<ResolvedAhead[]> ahead(new ResolvedAhead[count]);
    std::vector<CapturedWarnings> reports(ranges);
    std::vector<UseCountTally> tallies(ranges);
    std::vector<HeldOwnerUses> ownerUses(ranges);
    std::vector<std::size_t> rangeEnds(ranges, count);
    // The ranges' own captures hold every report, so the call's own replay
    // has none. The sound lock is held here for all the ranges (a door's or
    // a light's Resolve looks its sounds up): no thread can change the sound
    // lists until the last range is done, and the ranges' look-ups, which
    // only read, do not wait for each other in turn.
    std::unique_lock soundLock(soundLock_);
    ForEachNumberedRangeReportingInOrder(
        count, threads, [&](std::size_t range, std::size_t begin, std::size_t end) {
            const SoundLockHeldForThisThread sounds(this);
            const WarningCapture capture(&reports[range]);
            const TallyUsesHere uses(&tallies[range]);
            const OwnerUsesHere owed(&ownerUses[range]);
            rangeEnds[range] = end;
            // Objects of a kind come together in the list: the kind is found once for a run of them.
            std::uint32_t tag = 0;
            const RecordKind* kind = nullptr;
            for (std::size_t i = begin; i < end; ++i) {
                VRK3Object* object = (*order)[i];
                if (object->GetTag() != tag || i == begin) {
                    tag = object->GetTag();
                    kind = FindRecordKind(tag);
                    if (kind && !kind->resolvesApart) kind = nullptr;
                }
                ResolvedAhead& done = ahead[i];
                done.id = object->GetID();
                done.resolved = false;
                if (kind && i < firstChanger &&
                    !(kind->resolvesInWalk && kind->resolvesInWalk(object, this))) {
                    object->Resolve(this);
                    done.resolved = true;
                }
                done.reportsEnd = static_cast<std::uint32_t>(CapturedWarningCount());
                done.ownerUsesEnd = static_cast<std::uint32_t>(ownerUses[range].Count());
            }
        });
    soundLock.unlock();
    for (UseCountTally& tally : tallies)
        tally.Apply();

    // The walk below has this thread alone: later steps that touch nothing it does begin beside it.
    BeginStepsAhead();
    std::size_t range = 0;
    std::size_t reported = 0; // of the range's held reports
    std::size_t given = 0;    // of the range's held owner uses
    for (std::size_t i = 0; i < count; ++i) {
        while (i >= rangeEnds[range]) {
            ++range;
            reported = 0;
            given = 0;
        }
        const ResolvedAhead& done = ahead[i];
        ShowStatusText(2, done.id);
        if (!done.resolved) {
            (*order)[i]->Resolve(this);
            continue;
        }
        const HeldOwnerUses& held = ownerUses[range];
        for (; given < done.ownerUsesEnd; ++given) {
            held.Prefetch(given + GiveFetchDistance);
            for (; reported < held.ReportsAt(given); ++reported)
                ReportWarningText(reports[range].At(reported));
            held.Give(given);
        }
        for (; reported < done.reportsEnd; ++reported)
            ReportWarningText(reports[range].At(reported));
    }
}

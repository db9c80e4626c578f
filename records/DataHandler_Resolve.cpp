// Resolving the objects after the last file: every object's Resolve in list
// order, the simple kinds' on the load threads ahead of the walk.
#include "records/DataHandler.h"

#include "records/ObjectList.h"
#include "records/ParallelWork.h"
#include "records/RecordKinds.h"
#include "records/StatusHooks.h"
#include "records/UseCountTally.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <cstdint>
#include <vector>

namespace {

// What the threads found of one object for the walk in order.
struct ResolvedAhead {
    const char* id = nullptr;
    // Its range's count of held reports once the object was done.
    std::uint32_t reportsEnd = 0;
    // Whether it was resolved on a thread; else the walk resolves it.
    bool resolved = false;
};

} // namespace

// Why the outcome is that of resolving every object in turn:
//   - The objects resolved on the threads are of kinds that declare
//     resolvesApart. Their Resolve reads the object itself, the ID map (and
//     the unread records' IDs), the scripts' and sounds' lists through their
//     indexes, prepared here so that finding only reads, and the cast type
//     of an enchantment found. It writes the object's own links and flags,
//     reports through ReportWarning (held back per range) and gives uses to
//     the enchantment it keeps, through CountUse into its range's tally.
//   - None of that is written by any other Resolve: no Resolve changes the
//     ID map, a list, a record's ID or an enchantment's cast type, and none
//     reads the links and flags of an object of those kinds. The only
//     counts given meanwhile are enchantments', which no Resolve reads; the
//     tallies are counted before the walk, and since counts are sums they
//     come out as in turn. So resolving these first, side by side, finds
//     what each would find in its place, and the objects left to the walk
//     find what they would.
//   - The walk goes through the objects in list order (no Resolve adds to
//     or takes from the object list), showing each one's ID as before and,
//     for one resolved ahead, reporting its held reports there; the others
//     it resolves itself. The log, the counts and the status texts come out
//     in the order of a walk that resolves every object.
void DataHandler::ResolveObjects() {
    const unsigned threads = WorkThreadsFor(loadThreads_);
    const std::vector<VRK3Object*>* order = threads > 1 ? objects_->InOrder() : nullptr;
    if (!order) {
        for (VRK3Object* object = objects_->First(); object; object = ObjectList::Next(object)) {
            ShowStatusText(2, object->GetID());
            object->Resolve(this);
        }
        return;
    }
    PrepareListLookup(Scripts);
    PrepareListLookup(Sounds);
    const std::size_t count = order->size();
    const std::size_t ranges = WorkRangeCount(count);
    std::vector<ResolvedAhead> ahead(count);
    std::vector<CapturedWarnings> reports(ranges);
    std::vector<UseCountTally> tallies(ranges);
    std::vector<std::size_t> rangeEnds(ranges, count);
    // The ranges' own captures hold every report, so the call's own replay has none.
    ForEachNumberedRangeReportingInOrder(
        count, threads, [&](std::size_t range, std::size_t begin, std::size_t end) {
            const WarningCapture capture(&reports[range]);
            const TallyUsesHere uses(&tallies[range]);
            rangeEnds[range] = end;
            // Objects of a kind come together in the list: the kind is found once for a run of them.
            std::uint32_t tag = 0;
            bool apart = false;
            for (std::size_t i = begin; i < end; ++i) {
                VRK3Object* object = (*order)[i];
                if (object->GetTag() != tag || i == begin) {
                    tag = object->GetTag();
                    const RecordKind* kind = FindRecordKind(tag);
                    apart = kind && kind->resolvesApart;
                }
                ResolvedAhead& done = ahead[i];
                done.id = object->GetID();
                if (apart) {
                    object->Resolve(this);
                    done.resolved = true;
                }
                done.reportsEnd = static_cast<std::uint32_t>(CapturedWarningCount());
            }
        });
    for (UseCountTally& tally : tallies)
        tally.Apply();

    // The walk below has this thread alone: later steps that touch nothing it does begin beside it.
    BeginStepsAhead();
    std::size_t range = 0;
    std::size_t reported = 0; // of the range's held reports
    for (std::size_t i = 0; i < count; ++i) {
        while (i >= rangeEnds[range]) {
            ++range;
            reported = 0;
        }
        const ResolvedAhead& done = ahead[i];
        ShowStatusText(2, done.id);
        if (!done.resolved) {
            (*order)[i]->Resolve(this);
            continue;
        }
        for (; reported < done.reportsEnd; ++reported)
            ReportWarningText(reports[range].At(reported));
    }
}

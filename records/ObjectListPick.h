#pragma once
// Picking some objects of a whole object list, on several threads where the
// list keeps its order in an array.
#include "records/ObjectKindRuns.h"
#include "records/ObjectList.h"
#include "records/ParallelWork.h"

#include <cstddef>
#include <span>
#include <vector>

namespace pick_detail {

// pick over the objects on up to `threads` threads, in their order.
template <class T, class Pick>
std::vector<T*> PickAmong(std::span<VRK3Object* const> objects, unsigned threads, const Pick& pick) {
    std::vector<std::vector<T*>> found(WorkRangeCount(objects.size()));
    ForEachNumberedRangeReportingInOrder(objects.size(), threads,
                                         [&](std::size_t range, std::size_t begin, std::size_t end) {
                                             for (std::size_t i = begin; i < end; ++i)
                                                 if (T* one = pick(objects[i])) found[range].push_back(one);
                                         });
    std::vector<T*> picked;
    for (const std::vector<T*>& range : found)
        picked.insert(picked.end(), range.begin(), range.end());
    return picked;
}

// What `question` says of each kind of the runs, asked of one object of the
// kind, by the kind's number; none where the runs cannot stand for the list
// (no runs, one thread, or the list changed since they were cut).
template <class Question>
bool AskEachKind(const ObjectList& list, const ObjectKindRuns* runs, unsigned threads,
                 const Question& question, std::vector<bool>& answers) {
    if (!runs || threads <= 1 || !runs->Describe(list)) return false;
    answers = runs->AskEachKind(question);
    return true;
}

} // namespace pick_detail

// The objects that pick(object) turns into a non-null T*, in list order.
// Every object is looked at, and looking at many at once on a few threads
// hides the wait for each, which a walk from link to link cannot; so with
// threads > 1 and a list that keeps its order the array is split into
// ranges. `pick` must only read, and read nothing that anything changes
// meanwhile: it runs on the threads side by side.
template <class T, class Pick>
std::vector<T*> PickFromList(const ObjectList& list, unsigned threads, const Pick& pick) {
    const ObjectList::Order* order = threads > 1 ? list.InOrder() : nullptr;
    if (order) return pick_detail::PickAmong<T>(*order, threads, pick);
    std::vector<T*> picked;
    for (VRK3Object* object = list.First(); object; object = ObjectList::Next(object))
        if (T* found = pick(object)) picked.push_back(found);
    return picked;
}

// As above, for the objects that kindMayPick(object) says yes to and pick
// then turns into a non-null T*, where kindMayPick reads no more than the
// object's tag and class, so that its answer is one for all the objects of
// a tag and class. Where `runs` still describe the list, it is asked once
// per kind, of one object of the kind, and pick of the objects of the runs
// of the kinds it says yes to only; otherwise of each object. Either way the same objects come
// out, in list order.
template <class T, class KindMayPick, class Pick>
std::vector<T*> PickFromList(const ObjectList& list, const ObjectKindRuns* runs, unsigned threads,
                             const KindMayPick& kindMayPick, const Pick& pick) {
    std::vector<bool> kindsMayPick;
    if (!pick_detail::AskEachKind(list, runs, threads, kindMayPick, kindsMayPick))
        return PickFromList<T>(
            list, threads, [&](VRK3Object* object) { return kindMayPick(object) ? pick(object) : nullptr; });
    const ObjectList::Order& order = *list.InOrder();
    std::vector<VRK3Object*> candidates;
    runs->ForEachRun([&](const ObjectKindRuns::Run& run) {
        if (kindsMayPick[run.kind])
            candidates.insert(candidates.end(), order.begin() + run.begin, order.begin() + run.end);
        return true;
    });
    return pick_detail::PickAmong<T>(candidates, threads, pick);
}

// The objects that isKind(object) says yes to, in list order, where isKind
// reads no more than the object's tag and class and says yes only of
// objects whose class derives from T: with `runs` that describe the list the
// objects of each kind are taken whole, without looking at any of them but
// the one that isKind is asked of.
template <class T, class IsKind>
std::vector<T*> PickKindsFromList(const ObjectList& list, const ObjectKindRuns* runs, unsigned threads,
                                  const IsKind& isKind) {
    const auto as = [](VRK3Object* object) { return static_cast<T*>(object); };
    std::vector<bool> kinds;
    if (!pick_detail::AskEachKind(list, runs, threads, isKind, kinds))
        return PickFromList<T>(list, threads,
                               [&](VRK3Object* object) { return isKind(object) ? as(object) : nullptr; });
    const ObjectList::Order& order = *list.InOrder();
    std::vector<T*> picked;
    runs->ForEachRun([&](const ObjectKindRuns::Run& run) {
        if (kinds[run.kind])
            for (std::size_t i = run.begin; i < run.end; ++i)
                picked.push_back(as(order[i]));
        return true;
    });
    return picked;
}

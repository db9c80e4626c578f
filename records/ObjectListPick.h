#pragma once
// Picking some objects of a whole object list, on several threads where the
// list keeps its order in an array.
#include "records/ObjectList.h"
#include "records/ParallelWork.h"

#include <cstddef>
#include <vector>

// The objects that pick(object) turns into a non-null T*, in list order.
// Every object is looked at, and looking at many at once on a few threads
// hides the wait for each, which a walk from link to link cannot; so with
// threads > 1 and a list that keeps its order the array is split into
// ranges. `pick` must only read, and read nothing that anything changes
// meanwhile: it runs on the threads side by side.
template <class T, class Pick>
std::vector<T*> PickFromList(const ObjectList& list, unsigned threads, const Pick& pick) {
    std::vector<T*> picked;
    const std::vector<VRK3Object*>* order = threads > 1 ? list.InOrder() : nullptr;
    if (!order) {
        for (VRK3Object* object = list.First(); object; object = ObjectList::Next(object))
            if (T* found = pick(object)) picked.push_back(found);
        return picked;
    }
    std::vector<std::vector<T*>> found(WorkRangeCount(order->size()));
    ForEachNumberedRangeReportingInOrder(order->size(), threads,
                                         [&](std::size_t range, std::size_t begin, std::size_t end) {
                                             for (std::size_t i = begin; i < end; ++i)
                                                 if (T* one = pick((*order)[i])) found[range].push_back(one);
                                         });
    for (const std::vector<T*>& range : found)
        picked.insert(picked.end(), range.begin(), range.end());
    return picked;
}

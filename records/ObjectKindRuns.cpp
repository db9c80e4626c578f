#include "records/ObjectKindRuns.h"

#include "records/ObjectList.h"
#include "records/ParallelWork.h"
#include "records/VRK3Object.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace {

// How many objects ahead of the one it reads a range asks memory for.
constexpr std::size_t FetchDistance = 8;

} // namespace

// Each of the threads' ranges is cut on its own, reading its objects' tags
// and classes and writing only its own runs; the kinds they find are
// numbered under a lock, each kind once whichever range finds it first.
ObjectKindRuns::ObjectKindRuns(const ObjectList& list, unsigned threads) : list_(&list) {
    const ObjectList::Order* order = list.InOrder();
    if (!order) return;
    cut_ = true;
    generation_ = list.OrderGeneration();
    count_ = order->size();
    ranges_.resize(WorkRangeCount(count_));
    std::mutex kindsLock;
    ForEachNumberedRangeReportingInOrder(
        count_, threads, [&](std::size_t range, std::size_t begin, std::size_t end) {
            // The kinds this range met, most of the time all it needs.
            std::array<Kind, 4> met{};
            std::array<std::uint32_t, 4> metNumbers{};
            std::size_t metCount = 0;
            const auto number = [&](std::uint32_t tag, const std::type_info* type, VRK3Object* object) {
                for (std::size_t i = 0; i < metCount; ++i)
                    if (met[i].tag == tag && met[i].type == type) return metNumbers[i];
                const std::lock_guard lock(kindsLock);
                const auto known = std::find_if(kinds_.begin(), kinds_.end(), [&](const Kind& kind) {
                    return kind.tag == tag && kind.type == type;
                });
                const auto found = static_cast<std::uint32_t>(known - kinds_.begin());
                if (known == kinds_.end()) kinds_.push_back({tag, type, object});
                const std::size_t slot = metCount < met.size() ? metCount++ : found % met.size();
                met[slot] = {tag, type, object};
                metNumbers[slot] = found;
                return found;
            };
            std::vector<Run>& runs = ranges_[range];
            std::uint32_t tag = 0;
            const std::type_info* type = nullptr;
            for (std::size_t i = begin; i < end; ++i) {
                if (i + FetchDistance < end) __builtin_prefetch((*order)[i + FetchDistance]);
                VRK3Object* object = (*order)[i];
                const auto at = static_cast<std::uint32_t>(i);
                if (!runs.empty() && object->GetTag() == tag && &typeid(*object) == type) {
                    runs.back().end = at + 1;
                    continue;
                }
                tag = object->GetTag();
                type = &typeid(*object);
                runs.push_back({at, at + 1, number(tag, type, object)});
            }
        });
}

bool ObjectKindRuns::Describe(const ObjectList& list) const {
    const ObjectList::Order* order = list.InOrder();
    return cut_ && &list == list_ && order && list.OrderGeneration() == generation_ &&
           order->size() == count_;
}

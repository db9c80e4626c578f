#include "records/ObjectList.h"

#include "records/VRK3Object.h"

ObjectList::~ObjectList() {
    DeleteAll();
}

void ObjectList::DeleteAll() {
    while (VRK3Object* object = last_) {
        Remove(object);
        delete object;
    }
    count_ = 0;
    first_ = last_ = nullptr;
}

void ObjectList::KeepOrder(bool keep) {
    keepOrder_ = keep;
    RestartOrder(keep && count_ == 0);
}

namespace {
// The appends the kept order has room for while its reserved room is made ready.
constexpr std::size_t AppendsWhileReserving = 8192;
} // namespace

void ObjectList::RestartOrder(bool kept) {
    reserved_.Drop();
    orderKept_ = kept;
    ++orderGeneration_;
    Order().swap(order_);
}

void ObjectList::Reserve(std::size_t count) {
    if (!orderKept_ || count <= order_.capacity()) return;
    reserved_.Drop();
    if (count * sizeof(VRK3Object*) < PageMemory::LargePage) {
        order_.reserve(count);
        return;
    }
    // Fresh large pages cost the system a while to put in place: a thread of
    // their own does that while the appends go on in the room there is.
    reserved_.Start(count);
    order_.reserve(std::min(count, order_.size() + AppendsWhileReserving));
}

void ObjectList::TakeReserved() {
    const std::size_t count = reserved_.Count();
    reserved_.Offer();
    order_.reserve(count);
    reserved_.Drop();
}

VRK3Object* ObjectList::InsertAfter(VRK3Object* after, VRK3Object* object) {
    if (!object || object == after) return object;
    if (ObjectList* previous = object->GetOwnerList()) previous->Remove(object);
    if (after && after->GetOwnerList() != this) after = nullptr;
    if (orderKept_) {
        if (after == last_) {
            if (reserved_.Held() && (order_.size() == order_.capacity() || reserved_.Ready())) TakeReserved();
            order_.push_back(object);
        } else {
            RestartOrder(false);
        }
    }
    VRK3Object* next = after ? after->GetNext() : first_;
    object->SetPrev(after);
    object->SetNext(next);
    if (after)
        after->SetNext(object);
    else
        first_ = object;
    if (next)
        next->SetPrev(object);
    else
        last_ = object;
    object->SetOwnerList(this);
    ++count_;
    return object;
}

VRK3Object* ObjectList::Append(VRK3Object* object) {
    return InsertAfter(last_, object);
}

void ObjectList::Remove(VRK3Object* object) {
    if (!object || object->GetOwnerList() != this) return;
    VRK3Object* prev = object->GetPrev();
    VRK3Object* next = object->GetNext();
    if (prev)
        prev->SetNext(next);
    else
        first_ = next;
    if (next)
        next->SetPrev(prev);
    else
        last_ = prev;
    object->SetPrev(nullptr);
    object->SetNext(nullptr);
    object->SetOwnerList(nullptr);
    --count_;
    // Emptied, the list keeps its order again from its next object on.
    if (count_ == 0)
        RestartOrder(keepOrder_);
    else if (orderKept_)
        RestartOrder(false);
}

VRK3Object* ObjectList::Next(const VRK3Object* object) {
    return object ? object->GetNext() : nullptr;
}

VRK3Object* ObjectList::Prev(const VRK3Object* object) {
    return object ? object->GetPrev() : nullptr;
}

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
    DropReserved();
    orderKept_ = kept;
    ++orderGeneration_;
    Order().swap(order_);
}

void ObjectList::Reserve(std::size_t count) {
    if (!orderKept_ || count <= order_.capacity()) return;
    DropReserved();
    const std::size_t bytes = count * sizeof(VRK3Object*);
    if (bytes < PageMemory::LargePage) {
        order_.reserve(count);
        return;
    }
    // Fresh large pages cost the system a while to put in place: a thread of
    // their own does that while the appends go on in the room there is.
    reserved_.piece = PageMemory::AllocateArray<std::byte>(bytes);
    reserved_.bytes = bytes;
    order_.reserve(std::min(count, order_.size() + AppendsWhileReserving));
    reservedPages_.Start(reserved_.piece.get(), bytes);
}

void ObjectList::TakeReserved() {
    reservedPages_.Wait();
    reserved_.ready = true;
    order_.reserve(reserved_.bytes / sizeof(VRK3Object*));
    reserved_ = {};
}

void ObjectList::DropReserved() {
    if (!reserved_.piece) return;
    reservedPages_.Wait();
    reserved_ = {};
}

VRK3Object* ObjectList::InsertAfter(VRK3Object* after, VRK3Object* object) {
    if (!object || object == after) return object;
    if (ObjectList* previous = object->GetOwnerList()) previous->Remove(object);
    if (after && after->GetOwnerList() != this) after = nullptr;
    if (orderKept_) {
        if (after == last_) {
            if (reserved_.piece && (order_.size() == order_.capacity() || reservedPages_.Done()))
                TakeReserved();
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

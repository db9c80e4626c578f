#pragma once
// An intrusive list of object records: the links live in the VRK3Objects, so an
// object is in at most one list. The list owns its objects and deletes them.
#include "records/PageMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class VRK3Cell;
class VRK3Object;

class ObjectList {
public:
    // The objects in list order, as a list that keeps its order holds them.
    using Order = std::vector<VRK3Object*, PageMemory::OfferedAllocator<VRK3Object*>>;

    ObjectList() = default;
    ~ObjectList();
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;

    // Deletes every object, the last first; the owner stays.
    void DeleteAll();
    // Links the object after `after` (null: at the head), taking it out of any
    // list that held it first. Returns the object.
    VRK3Object* InsertAfter(VRK3Object* after, VRK3Object* object);
    VRK3Object* Append(VRK3Object* object);
    // Unlinks the object without deleting it; an object of another list is left alone.
    void Remove(VRK3Object* object);

    static VRK3Object* Next(const VRK3Object* object);
    static VRK3Object* Prev(const VRK3Object* object);
    uint32_t GetCount() const { return count_; }
    VRK3Object* First() const { return first_; }
    VRK3Object* Last() const { return last_; }

    // Whether the list keeps its objects in order beside their links (off at
    // first). A list filled by appending, as a load fills the store's lists,
    // then hands work over all its objects an array to go through, which
    // need not follow the links from object to object.
    void KeepOrder(bool keep);
    // The list's objects in list order, or null when the list keeps no order
    // or anything but appending changed it since it was last empty.
    const Order* InOrder() const { return orderKept_ ? &order_ : nullptr; }
    // Makes room in the kept order for this many objects in all, so that
    // appending them neither moves the array nor doubles it on the way (a
    // load appends some hundred thousand); nothing where no order is kept.
    // Room on large pages is put in place on a thread of its own and taken
    // up by the first append that finds it ready, or that needs it.
    void Reserve(std::size_t count);
    // Moves on whenever the kept order is dropped or begun again (whatever
    // but appending changes the list), so that what was worked out from the
    // order can tell that it no longer holds.
    std::uint32_t OrderGeneration() const { return orderGeneration_; }

    // The cell whose reference list this is; null for the data handler's lists.
    VRK3Cell* GetOwner() const { return owner_; }
    void SetOwner(VRK3Cell* cell) { owner_ = cell; }

private:
    // Frees the kept order; `kept`: the list keeps it again from here on.
    void RestartOrder(bool kept);
    // The room Reserve made ready beside, taken into the kept order (waiting for it).
    void TakeReserved();

    uint32_t count_ = 0;
    uint32_t orderGeneration_ = 0; // beside the count, where it takes no room
    VRK3Object* first_ = nullptr;
    VRK3Object* last_ = nullptr;
    VRK3Cell* owner_ = nullptr;
    bool keepOrder_ = false;
    // Whether order_ holds the list's objects.
    bool orderKept_ = false;
    // The room a large Reserve asked for, while it is made ready beside.
    PageMemory::ReadyPiece<VRK3Object*> reserved_;
    Order order_{Order::allocator_type(&reserved_)};
};

#pragma once
// How many of an object a cell holds and an actor carries, for the tests of
// the commands that replace one object by another.
#include "actors/VRK3Actor.h"
#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

namespace test {

// The references of `object` among the cell's placed references.
inline int CountPlaced(VRK3Cell* cell, VRK3Object* object) {
    int count = 0;
    for (VRK3Object* o = cell->GetOtherReferences().First(); o; o = o->GetNext())
        if (auto* r = dynamic_cast<VRK3Reference*>(o); r && static_cast<VRK3Object*>(r->GetBase()) == object)
            ++count;
    return count;
}

// The references of `object` in every cell of the store.
inline int CountPlaced(DataHandler* handler, VRK3Object* object) {
    int count = 0;
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next)
        if (auto* cell = dynamic_cast<VRK3Cell*>(static_cast<VRK3Form*>(node->item)))
            count += CountPlaced(cell, object);
    return count;
}

// The units of `item` in the actor's inventory.
inline int Carried(VRK3Object* actor, VRK3Object* item) {
    int count = 0;
    for (const ContainerObject& entry : static_cast<VRK3Actor*>(actor)->GetInventoryList())
        if (entry.object == item) count += entry.count;
    return count;
}

} // namespace test

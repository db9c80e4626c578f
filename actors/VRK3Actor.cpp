#include "actors/VRK3Actor.h"

#include "records/DataHandler.h"
#include "records/ObjectList.h"

VRK3Actor::VRK3Actor() = default;
VRK3Actor::~VRK3Actor() = default;

VRK3Actor* VRK3Actor::GetBaseActor() {
    return nullptr;
}

int32_t VRK3Actor::AddItem(VRK3Object* object, int32_t count, bool replace) {
    const int32_t result = inventory_.AddObject(object, count, replace);
    if (result != 0) SetModified(true);
    return result;
}

int32_t VRK3Actor::GetGold() {
    return 0;
}

void VRK3Actor::SetGold(int32_t) {}

bool VRK3Actor::CanSwim() {
    return true;
}

bool VRK3Actor::CanWalk() {
    return true;
}

bool VRK3Actor::CanFly() {
    return false;
}

bool VRK3Actor::IsOrganic() {
    return false;
}

SpellList* VRK3Actor::GetSpellList() {
    return nullptr;
}

void ResolveActorInventories(DataHandler* handler) {
    if (!handler || !handler->GetObjects()) return;
    for (VRK3Object* object = handler->GetObjects()->First(); object; object = ObjectList::Next(object)) {
        auto* actor = dynamic_cast<VRK3Actor*>(object);
        if (!actor) continue;
        const bool modified = actor->IsModified();
        actor->GetInventory().Resolve(handler, actor);
        if (!modified) actor->SetModified(false);
    }
}

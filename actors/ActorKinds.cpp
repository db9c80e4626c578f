#include "actors/ActorKinds.h"

#include "actors/VRK3Actor.h"
#include "actors/VRK3ObjectCONT.h"
#include "objects/ObjectKinds.h"
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/HintGuide.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"

namespace {

constexpr uint32_t TagCONT = MakeTag("CONT");

VRK3Form* MakeContainer() {
    return new VRK3ObjectCONT();
}

bool ContainerUses(VRK3Object* user, VRK3Object* object) {
    auto* container = dynamic_cast<VRK3ObjectCONT*>(user);
    return container && IsItemTag(object->GetTag()) && container->GetInventory().ContainsObject(object);
}

// The hint guide lists the cells where a creature, NPC or container carries an object.
bool InventoryContains(VRK3Object* holder, VRK3Object* object) {
    auto* actor = dynamic_cast<VRK3Actor*>(holder);
    return actor && actor->GetInventory().ContainsObject(object);
}

} // namespace

void RegisterActorKinds() {
    RecordKind container;
    container.tag = TagCONT;
    container.make = &MakeContainer;
    RegisterRecordKind(container);
    SetObjectUseTest(TagCONT, &ContainerUses);
    HintGuideServices hints = GetHintGuideServices();
    hints.inventoryContains = &InventoryContains;
    SetHintGuideServices(hints);
    RemoveDataHandlerStep(DataHandlerStep::InitializeObjects, &ResolveActorInventories);
    AddDataHandlerStep(DataHandlerStep::InitializeObjects, &ResolveActorInventories);
}

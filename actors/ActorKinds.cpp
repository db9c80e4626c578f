#include "actors/ActorKinds.h"

#include "actors/CreatureSounds.h"
#include "actors/VRK3Actor.h"
#include "actors/VRK3ObjectCONT.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "objects/ObjectKinds.h"
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/HintGuide.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>

namespace {

constexpr uint32_t TagCONT = MakeTag("CONT");
constexpr uint32_t TagCREA = MakeTag("CREA");
constexpr uint32_t TagNPC_ = MakeTag("NPC_");

template <class Kind> VRK3Form* Make() {
    return new Kind();
}

bool ContainerUses(VRK3Object* user, VRK3Object* object) {
    auto* container = dynamic_cast<VRK3ObjectCONT*>(user);
    return container && IsItemTag(object->GetTag()) && container->GetInventory().ContainsObject(object);
}

// A creature or an NPC uses what it carries, casts and aims its packages at.
bool ActorUses(VRK3Object* user, VRK3Object* object) {
    auto* actor = dynamic_cast<VRK3Actor*>(user);
    if (!actor || !object) return false;
    if (IsItemTag(object->GetTag()) && actor->GetInventory().ContainsObject(object)) return true;
    if (auto* creature = dynamic_cast<VRK3ObjectCREA*>(user); creature && creature->GetSpells().Contains(object))
        return true;
    if (auto* npc = dynamic_cast<VRK3ObjectNPC*>(user); npc && npc->GetSpells().Contains(object)) return true;
    return ActorPackagesUse(user, object);
}

// Actors are made and loaded on the loader's threads: their Loads read only
// their record, but for the travel markers (and a creature's scale), which
// they leave to FinishReadAhead on the store's thread.
template <class Kind> void Register(uint32_t tag) {
    RecordKind kind;
    kind.tag = tag;
    kind.make = &Make<Kind>;
    kind.loadsInParallel = true;
    if constexpr (!std::is_same_v<Kind, VRK3ObjectCONT>) {
        kind.finishReadAhead = [](VRK3Form* record, PreparedRecord& prepared) {
            static_cast<Kind*>(record)->FinishReadAhead(
                [&](std::size_t count) { DataHandler::ReplayPreparedWarnings(prepared, count); });
        };
        kind.touchedAhead = [](const VRK3Form* record, const void* where[2]) {
            static_cast<const Kind*>(record)->TouchedAhead(where);
        };
        // What a creature's or NPC's Resolve reads and writes is told at
        // DataHandler::ResolveObjects; those that move travel markers resolve
        // in the walk.
        kind.resolvesApart = true;
        kind.resolvesInWalk = [](VRK3Object* object, DataHandler* handler) {
            const auto* actor = dynamic_cast<const Kind*>(object);
            return !actor || actor->ResolvesInWalk(handler);
        };
    } else {
        // A container's Resolve looks up its script alone (its inventory
        // resolves later, with the actors'), so it may resolve on the load
        // threads (RecordKinds.h).
        kind.resolvesApart = true;
    }
    RegisterRecordKind(kind);
}

// The hint guide lists the cells where a creature, NPC or container carries an object.
bool InventoryContains(VRK3Object* holder, VRK3Object* object) {
    auto* actor = dynamic_cast<VRK3Actor*>(holder);
    return actor && actor->GetInventory().ContainsObject(object);
}

bool NPCServices(VRK3Object* object, uint32_t* mask) {
    auto* npc = dynamic_cast<VRK3ObjectNPC*>(object);
    if (!npc || !mask) return false;
    *mask = npc->GetAIData()->services;
    return true;
}

bool NPCSkills(VRK3Object* object, uint8_t values[27]) {
    auto* npc = dynamic_cast<VRK3ObjectNPC*>(object);
    if (!npc) return false;
    std::copy(std::begin(npc->GetData().skills), std::end(npc->GetData().skills), values);
    return true;
}

} // namespace

void RegisterActorKinds() {
    Register<VRK3ObjectCONT>(TagCONT);
    SetObjectUseTest(TagCONT, &ContainerUses);
    Register<VRK3ObjectCREA>(TagCREA);
    SetObjectUseTest(TagCREA, &ActorUses);
    Register<VRK3ObjectNPC>(TagNPC_);
    SetObjectUseTest(TagNPC_, &ActorUses);
    HintGuideServices hints = GetHintGuideServices();
    hints.inventoryContains = &InventoryContains;
    hints.aiServices = &NPCServices;
    hints.skillValues = &NPCSkills;
    SetHintGuideServices(hints);
    // Its footstep check runs before the inventories resolve.
    RegisterAnimationServices();
    for (DataHandlerStep step : {DataHandlerStep::PrepareLoad, DataHandlerStep::ClearKinds}) {
        RemoveDataHandlerStep(step, &ForgetNPCSpellChoices);
        AddDataHandlerStep(step, &ForgetNPCSpellChoices);
    }
    RemoveDataHandlerStep(DataHandlerStep::ResolveAhead, &LookUpActorsAhead);
    AddDataHandlerStep(DataHandlerStep::ResolveAhead, &LookUpActorsAhead);
    for (DataHandlerStep step :
         {DataHandlerStep::PrepareLoad, DataHandlerStep::ClearKinds, DataHandlerStep::InitializeObjects}) {
        RemoveDataHandlerStep(step, &ForgetActorLookups);
        AddDataHandlerStep(step, &ForgetActorLookups);
    }
    RemoveDataHandlerStep(DataHandlerStep::InitializeObjects, &ResolveActorInventories);
    AddDataHandlerStep(DataHandlerStep::InitializeObjects, &ResolveActorInventories);
}

/*
 * Builds four actors in the record store and, in a separate later pass, gives two of them travel
 * destinations. Actor registers a record that holds just its ID and name, and the block after it
 * fills the record in place, so a refused record skips its block. Carry, Cast and Activate look up
 * what they attach by ID, so the items, spells and activation target belong in the store
 * beforehand. A failure while building clears a shared flag and the work goes on, whereas the
 * travel pass stops at its first failure.
 */
#include "SampleActors.h"

#include "actors/AIPackages.h"
#include "actors/TravelDestinations.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"

#include <cstdio>

namespace {

// On success the record stays with the store and the caller gets a pointer to go on filling it. On
// refusal it is deleted here, ok turns false and the caller gets null.
template <class Kind> Kind* Actor(DataHandler& handler, const char* id, const char* name, bool* ok) {
    auto* actor = new Kind();
    actor->SetID(id);
    actor->StoreName(name);
    if (!handler.AddNewObject(actor)) {
        std::fprintf(stderr, "make-sample-data: cannot add '%s'\n", id);
        delete actor;
        *ok = false;
        return nullptr;
    }
    return actor;
}

// Items and spells by ID; a missing one is a fault of the generator.
template <class Kind> void Carry(DataHandler& handler, Kind* actor, const char* id, int count, bool* ok) {
    VRK3Object* item = handler.FindObject(id);
    // The null test comes first, so AddItem is not called without an item; a missing item and an
    // AddItem result of 0 end in the same message.
    if (!item || actor->AddItem(item, count, false) == 0) {
        std::fprintf(stderr, "make-sample-data: '%s' cannot carry '%s'\n", actor->GetID(), id);
        *ok = false;
    }
}

template <class Kind> void Cast(DataHandler& handler, Kind* actor, const char* id, bool* ok) {
    if (!actor->AddSpell(handler.FindObject(id))) {
        std::fprintf(stderr, "make-sample-data: '%s' cannot cast '%s'\n", actor->GetID(), id);
        *ok = false;
    }
}

void Activate(DataHandler& handler, VRK3Object* actor, const char* target) {
    auto* pack = new ActivatePack();
    pack->target.object = handler.FindObject(target);
    // Append puts the package behind those already on the list, so the smith's activate package
    // follows his wander package.
    actor->GetAIPackList()->Append(pack);
}

} // namespace

bool AddSampleActors(DataHandler& handler) {
    bool ok = true;
    if (auto* rat = Actor<VRK3ObjectCREA>(handler, "sample_rat", "Cellar Rat", &ok)) {
        rat->SetModel("r\\Sample_Rat.NIF");
        CreatureData& data = rat->GetData();
        data.level = 2;
        data.health = 12;
        data.soul = 10;
        data.attacks[0] = {1, 3};
        rat->SetFlag(VRK3ObjectCREA::SwimsFlag, true);
        rat->SetBloodType(1);
        rat->SetSoundGenCreature(rat);
        Carry(handler, rat, "sample_root", 2, &ok);
        Carry(handler, rat, "sample_key", 1, &ok);
        Cast(handler, rat, "sample_firebolt", &ok);
        AddDefaultWanderPack(rat->GetAIPackList());
    }
    if (auto* smith = Actor<VRK3ObjectNPC>(handler, "sample_odrin", "Odrin the Smith", &ok)) {
        smith->SetRaceId("Sample_Orvan");
        smith->SetClassId("Sample_Smith");
        smith->SetFactionId("Sample_Guild");
        NPCData& data = smith->GetData();
        data.level = 5;
        data.rank = 1;
        data.gold = 120;
        // Index 0 gets 40 and index 4 gets 52; the skills below run 10, 11, 12 and so on, so
        // neighbouring slots hold different values.
        for (int i = 0; i < NPCData::AttributeCount; ++i)
            data.attributes[i] = static_cast<uint8_t>(40 + 3 * i);
        for (int i = 0; i < NPCData::SkillCount; ++i)
            data.skills[i] = static_cast<uint8_t>(10 + i);
        data.health = 60;
        data.fatigue = 150;
        // These are the service bits of the Sample_Smith class without its 0x200, which makes
        // 0x20003.
        smith->GetAIData()->services = 0x1 | 0x2 | 0x20000;
        Carry(handler, smith, "sample_sword", 1, &ok);
        Carry(handler, smith, "sample_robe", 1, &ok);
        smith->SetHeadId("b_sample_orvan_head");
        smith->SetHairId("b_sample_orvan_hair");
        Carry(handler, smith, "sample_tongs", 3, &ok);
        Cast(handler, smith, "sample_firebolt", &ok);
        AddDefaultWanderPack(smith->GetAIPackList());
        Activate(handler, smith, "sample_lever");
    }
    if (auto* scout = Actor<VRK3ObjectNPC>(handler, "sample_ysra", "Ysra the Scout", &ok)) {
        scout->SetRaceId("Sample_Heskari");
        scout->SetClassId("Sample_Scout");
        scout->SetActorFlag(VRK3ObjectNPC::FemaleFlag, true);
        scout->SetAutoCalc(true);
        scout->GetData().level = 8;
        scout->GetData().gold = 30;
        Carry(handler, scout, "sample_pick", 2, &ok);
        Carry(handler, scout, "sample_arrow", 20, &ok);
        AddDefaultWanderPack(scout->GetAIPackList());
        // Calculated last, once race, class, level and the female flag are set; a change to them
        // after this call would not be reflected in the results.
        scout->AutoCalculate();
    }
    if (auto* player = Actor<VRK3ObjectNPC>(handler, "player", "", &ok)) {
        player->SetRaceId("Sample_Orvan");
        player->SetClassId("Sample_Scout");
        player->GetData().health = 50;
        Cast(handler, player, "sample_shield", &ok);
    }
    return ok;
}

bool AddSampleTravel(DataHandler& handler) {
    struct Trip {
        const char* actor;
        VRK3Form* cell;
        Point3 position;
        float turn;
    };
    const Trip trips[] = {
        {"sample_odrin", handler.FindExteriorCell(0, 0), Point3(4000, 3800, 0), 1.5f},
        {"sample_ysra", handler.FindCell("Sample Hall"), Point3(0, -400, 0), 0.0f},
    };
    for (const Trip& trip : trips) {
        VRK3Object* actor = handler.FindObject(trip.actor);
        // One null covers three failures: no such actor, no such cell, or a destination that could
        // not be made.
        TravelDestination* destination =
            actor && trip.cell ? CreateTravelDestination(trip.cell, trip.position, Point3(0, 0, trip.turn))
                               : nullptr;
        if (!destination) {
            std::fprintf(stderr, "make-sample-data: '%s' cannot travel\n", trip.actor);
            // Destinations from earlier turns of the loop stay: if the scout's trip fails, the
            // smith keeps his.
            return false;
        }
        const TravelMarkerServices& markers = GetTravelMarkerServices();
        // The owner hook is optional, so a build that installs none still gets its destinations.
        if (markers.setOwner) markers.setOwner(destination->marker, actor);
        // A reference to the pointer in the AI data, so a list created here is stored with the
        // actor; with a plain copy of the pointer the new list would be lost.
        LinkList*& list = actor->GetAIData()->destinations;
        if (!list) list = new LinkList();
        list->Append(destination);
    }
    return true;
}

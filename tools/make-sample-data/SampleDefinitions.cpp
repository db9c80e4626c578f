/*
 * Creates races, classes, a faction, body parts and lights, and puts them in the store by two
 * routes. Races, classes and the faction are appended straight to their own record lists, while
 * body parts and lights go through Add, which can be refused. The helpers ending in Of fill the
 * common fields and return a record the store does not have yet, so the caller can finish it
 * first. Body parts name their race by ID, while the faction's reaction holds a pointer.
 */
#include "SampleDefinitions.h"

#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectLIGH.h"
#include "objects/VRK3Race.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Takes over the object in either case: the store has it on success, and a refused one is deleted
// here, so callers must not use it after a false result.
bool Add(DataHandler& handler, VRK3Object* object) {
    if (handler.AddNewObject(object)) return true;
    // Printed before the delete because the ID belongs to the object.
    std::fprintf(stderr, "make-sample-data: cannot add '%s'\n", object->GetID());
    delete object;
    return false;
}

VRK3ObjectBODY* BodyPartOf(const char* id, const char* model, const char* race, int part,
                           bool female = false) {
    auto* body = new VRK3ObjectBODY();
    body->SetID(id);
    body->SetModel(model);
    body->SetRaceID(race);
    // The part type keeps its default here, which is why the robe part is given its type
    // afterwards.
    BodyPartData data;
    data.part = static_cast<int8_t>(part);
    data.flags = female ? BodyPart::FlagFemale : 0;
    body->SetPartData(data);
    return body;
}

VRK3ObjectLIGH* LightOf(const char* id, const char* model, const char* name, uint32_t radius, uint8_t r,
                        uint8_t g, uint8_t b, uint32_t flags) {
    auto* light = new VRK3ObjectLIGH();
    light->SetID(id);
    light->SetModel(model);
    light->SetName(name);
    LightData data;
    data.radius = radius;
    data.red = r;
    data.green = g;
    data.blue = b;
    data.flags = flags;
    // The Carried flag decides whether the light is also an item. The lantern gets a weight, a
    // value, an icon and a time of 600; the glow lacks the flag and gets a time of -1.
    if (flags & LightFlag::Carried) {
        data.weight = 2.0f;
        data.value = 12;
        data.time = 600;
        light->SetIcon("l\\Sample_Lantern.tga");
    } else {
        data.time = -1;
    }
    light->SetLightData(data);
    return light;
}

// Bonuses, attributes and spells are left to the caller, who also appends the race to its list.
VRK3Race* RaceOf(const char* id, const char* name, uint32_t flags, const char* description) {
    auto* race = new VRK3Race();
    race->SetID(id);
    race->SetName(name);
    race->GetData().flags = flags;
    race->SetDescription(description);
    return race;
}

VRK3Class* ClassOf(const char* id, const char* name, int attribute1, int attribute2, int specialization,
                   uint32_t services, const char* description) {
    auto* kind = new VRK3Class();
    kind->SetID(id);
    kind->SetName(name);
    ClassData& data = kind->GetData();
    data.attribute1 = attribute1;
    data.attribute2 = attribute2;
    data.specialization = specialization;
    // Both sample classes are playable, so this is fixed rather than a parameter. The skill pairs
    // stay as constructed unless the caller sets them.
    data.playable = 1;
    data.services = services;
    kind->SetDescription(description);
    return kind;
}

} // namespace

bool AddSampleDefinitions(DataHandler& handler) {
    VRK3Race* orvan = RaceOf("Sample_Orvan", "Orvan", RaceData::Playable, "Folk of the river valleys.");
    orvan->GetData().bonuses[0] = {24, 10}; // Mercantile
    orvan->GetData().bonuses[1] = {25, 5};  // Eloquence
    orvan->GetData().height[1] = 0.95f;
    VRK3Race* heskari = RaceOf("Sample_Heskari", "Heskari", RaceData::Playable | RaceData::Beast,
                               "Scaled folk of the marshes.");
    heskari->GetData().bonuses[0] = {20, 10}; // Acrobatics
    heskari->GetData().attributes[3] = {60, 60};
    // The races' specials are spells of the sample game data.
    orvan->AddSpell(handler.FindObject("sample_shield"));
    heskari->AddSpell(handler.FindObject("sample_strong"));
    handler.GetRecordList(DataHandler::Races)->Append(orvan);
    handler.GetRecordList(DataHandler::Races)->Append(heskari);

    VRK3Class* smith =
        ClassOf("Sample_Smith", "Smith", 0, 5, 0, 0x1 | 0x2 | 0x200 | 0x20000, "Works metal and mends arms.");
    VRK3Class* scout = ClassOf("Sample_Scout", "Scout", 3, 4, 2, 0x4000, "Knows the roads and teaches them.");
    // Each entry is a pair of skill indexes. Just pairs 0 and 3 are set; the others keep what the
    // constructor gave them.
    scout->GetData().skills[0] = {19, 8};  // Sneak, Athletics
    scout->GetData().skills[3] = {20, 23}; // Acrobatics, Marksman
    handler.GetRecordList(DataHandler::Classes)->Append(smith);
    handler.GetRecordList(DataHandler::Classes)->Append(scout);

    auto* guild = new VRK3Faction();
    guild->SetID("Sample_Guild");
    guild->SetName("Guild of Wardens");
    // The position is the rank number, so the smith's rank of 1 makes him a Warden, and the
    // dialogue response that asks for rank 1 refers to the same entry.
    const char* ranks[] = {"Watcher", "Warden", "Keeper"};
    for (int rank = 0; rank < 3; ++rank) {
        guild->SetRankName(rank, ranks[rank]);
        // The requirements rise with the rank: rank 0 gets 30, 30, 20, 10, 0; rank 1 gets 35, 35,
        // 30, 20, 5; rank 2 gets 40, 40, 40, 30, 10.
        guild->GetData().ranks[rank] = {30 + 5 * rank, 30 + 5 * rank, 20 + 10 * rank, 10 + 10 * rank,
                                        5 * rank};
    }
    guild->GetData().attribute1 = 0;
    guild->GetData().attribute2 = 5;
    const int32_t skills[] = {8, 20, 23};
    // Fills the first three skill slots; any further ones keep their constructed values.
    std::copy(std::begin(skills), std::end(skills), guild->GetData().skills);
    guild->SetFlag8(true);
    guild->GetReactions().push_back({"", guild, 3}); // wardens stand by each other
    handler.GetRecordList(DataHandler::Factions)->Append(guild);

    bool ok = true;
    // The &= evaluates its right side even when ok is already false, so one refused record does
    // not stop the later ones and each refusal gets its own message.
    ok &= Add(handler,
              BodyPartOf("b_sample_orvan_head", "b\\B_Sample_Head.NIF", "Sample_Orvan", BodyPart::Head));
    ok &= Add(handler,
              BodyPartOf("b_sample_orvan_hair", "b\\B_Sample_Hair.NIF", "Sample_Orvan", BodyPart::Hair));
    ok &= Add(handler, BodyPartOf("b_sample_orvan_chest", "b\\B_Sample_Chest.NIF", "Sample_Orvan", 3));
    // Shares model, race and part number with the chest above; the ID and the female flag tell the
    // two apart.
    ok &=
        Add(handler, BodyPartOf("b_sample_orvan_chest_f", "b\\B_Sample_Chest.NIF", "Sample_Orvan", 3, true));
    ok &= Add(handler, BodyPartOf("b_sample_orvan_hand", "b\\B_Sample_Hand.NIF", "Sample_Orvan", 5));
    // The robe in the sample items names this part by its ID, so the two strings must stay equal.
    VRK3ObjectBODY* robe = BodyPartOf("c_sample_robe_chest", "c\\C_Sample_Robe.NIF", "", 3);
    // This is a local copy, so the changed type takes effect only when SetPartData writes it back.
    BodyPartData robeData = robe->GetPartData();
    robeData.partType = BodyPart::TypeClothing;
    robe->SetPartData(robeData);
    ok &= Add(handler, robe);
    ok &= Add(handler,
              BodyPartOf("b_sample_heskari_tail", "b\\B_Sample_Tail.NIF", "Sample_Heskari", BodyPart::Tail));
    ok &= Add(handler, LightOf("sample_lantern", "l\\Sample_Lantern.NIF", "Lantern", 256, 255, 200, 120,
                               LightFlag::Carried | LightFlag::Fire | LightFlag::Flicker));
    ok &= Add(handler,
              LightOf("sample_glow", "", "", 512, 90, 110, 255, LightFlag::Dynamic | LightFlag::Pulse));
    return ok;
}

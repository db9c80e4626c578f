/*
 * Writes synthetic creature and NPC records whose fields are worked out from the record number n,
 * mostly as remainders, so the same n and counts give the same values again. WriteLargeActor picks
 * a writer by tag; the writer builds a temporary actor, has Fill add what both kinds share, saves
 * it and reports the file's status. References are IDs generated from a stem and a number, so the
 * counts passed in must match the records the set holds. A count of zero leaves out the references
 * of that kind.
 */
#include "LargeActors.h"
#include "NamedStandIns.h"

#include "actors/AIPackages.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3ObjectSTAT.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Pads n to at least seven digits: "large_misc" and 42 give large_misc_0000042. References match
// their records only while both sides use this same format.
std::string Id(const char* stem, std::uint32_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s_%07u", stem, n);
    return text;
}

// The inventory, a spell and the packages both kinds carry.
template <class Actor>
void Fill(Actor& actor, NamedStandIns& named, std::uint32_t n, const LargeActorCounts& counts,
          std::uint32_t spell) {
    // With n = 3 and 10 misc items, three lines name items 1, 2 and 3 with counts 1, 2 and 3.
    // Testing counts.misc also keeps the remainder from dividing by zero.
    for (std::uint32_t i = 0; i < counts.inventoryLines && counts.misc; ++i)
        actor.AddItem(named.Make<VRK3ObjectMISC>(Id("large_misc", (n * 7 + i) % counts.misc)),
                      static_cast<std::int32_t>(i + 1), false);
    if (counts.spells) actor.AddSpell(named.Make<VRK3ObjectSPEL>(Id("large_spell", spell)));
    if (counts.scripts && n % 5 == 0) actor.SetScriptID(Id("large_script", n % counts.scripts).c_str());
    AIData& ai = *actor.GetAIData();
    ai.hello = static_cast<std::uint16_t>(n % 100);
    ai.alarm = static_cast<std::uint8_t>(n % 101);
    AddDefaultWanderPack(actor.GetAIPackList());
    if (counts.statics && n % 7 == 0) {
        auto* activate = new ActivatePack();
        activate->target.object = named.Make<VRK3ObjectSTAT>(Id("large_static", n % counts.statics));
        actor.GetAIPackList()->Append(activate);
    }
}

bool WriteCreature(VRK3File& file, std::uint32_t n, const LargeActorCounts& counts) {
    // Declared before the creature so that it is destroyed after it, as the creature is given
    // objects made here.
    NamedStandIns named;
    VRK3ObjectCREA creature;
    char text[32];
    std::snprintf(text, sizeof text, "Large creature %u", n);
    creature.SetID(Id("large_creature", n).c_str());
    creature.SetModel(Id("r\\large", n % 500).append(".nif").c_str());
    creature.StoreName(text);
    CreatureData& data = creature.GetData();
    data.type = static_cast<std::int32_t>(n % 4);
    data.level = static_cast<std::int32_t>(n % 40 + 1);
    data.health = static_cast<std::int32_t>(n % 300 + 10);
    data.soul = static_cast<std::int32_t>(n % 400);
    data.gold = static_cast<std::int32_t>(n % 50);
    data.attacks[0] = {static_cast<std::int32_t>(n % 5 + 1), static_cast<std::int32_t>(n % 20 + 6)};
    creature.SetFlag(n % 3 == 0 ? VRK3ObjectCREA::BipedFlag : VRK3ObjectCREA::SwimsFlag, true);
    if (n % 3 == 0) creature.SetFlag(VRK3ObjectCREA::WalksFlag, false); // a biped's movement is its own
    if (n % 9 == 0) creature.SetScale(1.5f, true);
    Fill(creature, named, n, counts, counts.spells ? n % counts.spells : 0);
    // The next creature, wrapping at the end: of 9 creatures, number 8 names number 0. At least
    // two are needed, or a creature would name itself.
    if (counts.creatures > 1 && n % 4 == 0)
        creature.SetSoundGenCreature(
            named.Make<VRK3ObjectCREA>(Id("large_creature", (n + 1) % counts.creatures)));
    creature.Save(&file);
    return file.GetStatus() == VRK3File::StatusOk;
}

bool WriteNPC(VRK3File& file, std::uint32_t n, const LargeActorCounts& counts) {
    NamedStandIns named;
    VRK3ObjectNPC npc;
    char text[32];
    std::snprintf(text, sizeof text, "Large NPC %u", n);
    npc.SetID(Id("large_npc", n).c_str());
    npc.StoreName(text);
    const std::uint32_t race = counts.races ? n % counts.races : 0;
    const std::uint32_t npcClass = counts.classes ? n % counts.classes : 0;
    // The store's lookups are not needed to write the IDs.
    npc.SetRaceId(counts.races ? Id("large_def", race).c_str() : "");
    npc.SetClassId(counts.classes ? Id("large_def", npcClass).c_str() : "");
    // Every fourth NPC, provided it has both a race and a class to be calculated from.
    const bool calculated = n % 4 == 0 && counts.races && counts.classes;
    if (!calculated && counts.factions) npc.SetFactionId(Id("large_def", n % counts.factions).c_str());
    NPCData& data = npc.GetData();
    data.level = static_cast<std::uint16_t>(n % 30 + 1);
    data.disposition = static_cast<std::uint8_t>(n % 101);
    data.rank = static_cast<std::uint8_t>(n % 5);
    data.gold = static_cast<std::int32_t>(n % 1000);
    if (n % 2) npc.SetActorFlag(VRK3ObjectNPC::FemaleFlag, true);
    // A spell the race does not grant (races grant large_spell_<race % spells>).
    const std::uint32_t spell =
        counts.spells > 1 ? (race % counts.spells + 1 + n % (counts.spells - 1)) % counts.spells : 0;
    // The offset added to the race's spell lies between 1 and spells - 1, so the sum cannot wrap
    // back to that spell: 5 spells, race 2 and n = 7 give (2 + 1 + 3) % 5 = 1.
    Fill(npc, named, n, counts, spell);
    if (calculated) {
        // What resolving computes again: its reputation without a faction, its class's services.
        npc.SetAutoCalc(true);
        data.reputation = 0;
        npc.GetAIData()->services = LargeClassServices(npcClass);
    } else {
        for (int i = 0; i < NPCData::AttributeCount; ++i)
            data.attributes[i] = static_cast<std::uint8_t>((n + i * 11) % 100);
        for (int i = 0; i < NPCData::SkillCount; ++i)
            data.skills[i] = static_cast<std::uint8_t>((n + i * 7) % 100);
        data.health = static_cast<std::uint16_t>(n % 500 + 20);
        data.reputation = static_cast<std::uint8_t>(n % 10);
    }
    npc.Save(&file);
    return file.GetStatus() == VRK3File::StatusOk;
}

} // namespace

// The product wraps at 32 bits and the mask keeps its low 18, so n = 1 gives 0x379B1. Class
// records and calculated NPCs must both take the word from here to agree.
std::uint32_t LargeClassServices(std::uint32_t n) {
    return n * 2654435761u & 0x3FFFF;
}

bool IsLargeActorKind(const char* tag) {
    return std::strcmp(tag, "CREA") == 0 || std::strcmp(tag, "NPC_") == 0;
}

// Any tag other than CREA is written as an NPC, so check the tag with IsLargeActorKind first.
bool WriteLargeActor(VRK3File& file, const char* tag, std::uint32_t n, const LargeActorCounts& counts) {
    return std::strcmp(tag, "CREA") == 0 ? WriteCreature(file, n, counts) : WriteNPC(file, n, counts);
}

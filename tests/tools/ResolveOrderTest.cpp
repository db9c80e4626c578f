// Resolving what the loaded records name, with part of it done on several
// threads, reports, counts and links exactly as resolving on one thread:
// checked over a plug-in on the large master whose records name what is not
// there, so that every report has its place in the log.
#include "NamedStandIns.h"
#include "SampleRecords.h"

#include "actors/AIPackages.h"
#include "actors/ActorKinds.h"
#include "actors/VRK3ObjectCONT.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "objects/MagicEffectTables.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3ObjectALCH.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectBOOK.h"
#include "objects/VRK3ObjectCLOT.h"
#include "objects/VRK3ObjectDOOR.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3ObjectWEAP.h"
#include "objects/VRK3Race.h"
#include "platform/MessageBox.h"
#include "records/BoundObject.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ObjectIDMap.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "scripting/ScriptKinds.h"
#include "tests/records/StoreDump.h"
#include "tests/support/TempDir.h"
#include "tests/tools/LoadFilesAndDump.h"
#include "world/LandTexture.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3Reference.h"
#include "world/WorldKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using store_test::StoreDump;

std::string Numbered(const char* stem, std::uint32_t n) {
    char text[48];
    std::snprintf(text, sizeof text, "%s_%05u", stem, n);
    return text;
}

// A misc item of the large master, as its generator names them.
std::string MasterMisc(std::uint32_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "large_misc_%07u", n);
    return text;
}

void Text(VRK3File& file, const char* tag, const std::string& text) {
    std::uint32_t code = 0;
    std::memcpy(&code, tag, 4);
    file.WriteChunk(code, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
}

// A topic of three responses; the middle one names the wrong response before it.
void WriteTopic(VRK3File& file, std::uint32_t n) {
    file.BeginForm(MakeTag("DIAL"), 0);
    Text(file, "NAME", Numbered("broken topic", n));
    const std::uint8_t type = 0;
    file.WriteChunk(MakeTag("DATA"), &type, 1);
    file.CloseForm();
    const std::string ids[3] = {Numbered("7001", n), Numbered("7002", n), Numbered("7003", n)};
    for (int r = 0; r < 3; ++r) {
        file.BeginForm(MakeTag("INFO"), 0);
        Text(file, "INAM", ids[r]);
        Text(file, "PNAM", r == 0 ? "" : r == 1 ? "not_the_first" : ids[1]);
        Text(file, "NNAM", r == 2 ? "" : ids[r + 1]);
        const std::uint8_t data[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
        file.WriteChunk(MakeTag("DATA"), data, sizeof data);
        const std::string words = "Response " + std::to_string(r) + " of " + std::to_string(n);
        file.WriteChunk(MakeTag("NAME"), words.data(), static_cast<std::uint32_t>(words.size()));
        file.CloseForm();
    }
}

template <class Actor> void FillInventory(Actor& actor, NamedStandIns& named, std::uint32_t n) {
    actor.AddItem(named.Make<VRK3ObjectMISC>(Numbered("gone_item", n)), static_cast<std::int32_t>(n % 3 + 1),
                  false);
    // An item of the large master, twice: the lines add up.
    for (int twice = 0; twice < 2; ++twice)
        actor.AddItem(named.Make<VRK3ObjectMISC>(MasterMisc(n % 400)), 2, false);
    if (n % 5 == 0) actor.AddItem(named.Make<VRK3ObjectMISC>("Gold_005"), 3, false);
    if (n % 7 == 0) actor.AddItem(named.Make<VRK3ObjectMISC>("Gold_777"), 1, false); // an unknown coin
    if (n % 4 == 0) actor.SetScriptID(Numbered("gone_script", n).c_str());
}

// An NPC naming one missing thing of each sort in turn (and what the master
// has besides), so that every link resolving sets meets a miss somewhere.
void NameWhatIsMissing(VRK3ObjectNPC& npc, NamedStandIns& named, std::uint32_t n) {
    const std::string race = n % 6 == 0 ? Numbered("gone_race", n) : "large_def_0000000";
    const std::string type = n % 6 == 1 ? Numbered("gone_class", n) : "large_def_0000001";
    npc.SetRaceId(race.c_str());
    npc.SetClassId(type.c_str());
    if (n % 6 == 2) npc.SetFactionId(Numbered("gone_faction", n).c_str());
    if (n % 6 == 3) npc.SetFactionId("large_def_0000002");
    if (n % 6 == 4) npc.SetHeadId(Numbered("gone_head", n).c_str());
    if (n % 6 == 5) npc.SetHairId("large_bodypart_0000001");
    if (n % 6 == 5) npc.SetHeadId("large_bodypart_0000000");
    npc.AddSpell(named.Make<VRK3ObjectSPEL>(Numbered("gone_spell", n)));
    npc.AddSpell(named.Make<VRK3ObjectSPEL>("large_spell_0000003"));
    // Auto-calculated ones look at their race and class as they resolve.
    if (n % 4 == 1) npc.SetAutoCalc(true);
}

void Ints(VRK3File& file, const char* tag, std::initializer_list<std::int32_t> values) {
    std::uint32_t code = 0;
    std::memcpy(&code, tag, 4);
    const std::vector<std::int32_t> data(values);
    file.WriteChunk(code, data.data(), static_cast<std::uint32_t>(data.size() * 4));
}

// An interior cell whose references name a missing base, owner, soul, key and
// trap in turn, beside ones the master has.
void WriteCell(VRK3File& file, std::uint32_t n) {
    file.BeginForm(MakeTag("CELL"), 0);
    Text(file, "NAME", Numbered("Broken Cell", n));
    Ints(file, "DATA", {1, 0, 0});
    const std::string gone[5] = {Numbered("gone_base", n), Numbered("gone_owner", n),
                                 Numbered("gone_soul", n), Numbered("gone_key", n), Numbered("gone_trap", n)};
    for (std::uint32_t r = 0; r < 6; ++r) {
        Ints(file, "FRMR", {static_cast<std::int32_t>(n * 8 + r + 1)});
        Text(file, "NAME", r == 0 ? gone[0] : r == 2 ? "large_misc_0000002" : "large_container_0000001");
        Text(file, "ANAM", r == 1 ? gone[1] : "large_npc_0000001");
        if (r == 2) Text(file, "XSOL", gone[2]);
        if (r == 5) Text(file, "XSOL", "large_creature_0000001");
        // A lock: a missing key or trap is dropped, a trap that is no spell reported.
        Ints(file, "FLTV", {static_cast<std::int32_t>(r * 10)});
        Text(file, "KNAM", r == 3 ? gone[3] : "large_misc_0000003");
        Text(file, "TNAM", r == 4 ? gone[4] : r == 5 ? "large_misc_0000004" : "large_spell_0000001");
        const float place[6] = {static_cast<float>(r) * 64.0f, 0, 0, 0, 0, 0};
        file.WriteChunk(MakeTag("DATA"), place, sizeof place);
    }
    file.CloseForm();
}

// Items and a door naming a missing or unsuitable enchantment, script, body
// part or sound by turns, so that the reports of the kinds resolved ahead of
// the walk fall among the actors'. The master's enchantments are cast once:
// a scroll takes one (a use), clothing, armor and weapons drop it.
void WriteBrokenItems(VRK3File& file, std::uint32_t n) {
    const std::string enchantment =
        n % 4 == 3 ? Numbered("gone_enchantment", n) : "large_enchantment_000000" + std::to_string(n % 2);
    VRK3ObjectCLOT clothing;
    clothing.SetID(Numbered("broken_clothing", n).c_str());
    clothing.SetEnchantmentID(enchantment.c_str());
    if (n % 3 == 0) clothing.SetScriptID(Numbered("gone_script", n).c_str());
    clothing.Save(&file);
    VRK3ObjectARMO armor;
    armor.SetID(Numbered("broken_armor", n).c_str());
    if (n % 2) armor.SetEnchantmentID(enchantment.c_str());
    armor.Save(&file);
    VRK3ObjectWEAP weapon;
    weapon.SetID(Numbered("broken_weapon", n).c_str());
    weapon.SetEnchantmentID(enchantment.c_str());
    if (n % 3 == 1) weapon.SetScriptID(Numbered("gone_script", n).c_str());
    weapon.Save(&file);
    VRK3ObjectBOOK book;
    book.SetID(Numbered("broken_book", n).c_str());
    book.GetData().scroll = n % 2 ? 0u : 1u;
    book.SetEnchantmentID(enchantment.c_str());
    book.Save(&file);
    VRK3ObjectDOOR door;
    door.SetID(Numbered("broken_door", n).c_str());
    door.SetSoundIDs(n % 2 ? Numbered("gone_sound", n).c_str() : "", Numbered("gone_close", n).c_str());
    door.Save(&file);
}

// The first magic effect of the table that may (or may not) be cast on Self.
std::int16_t FirstEffect(bool self) {
    for (std::int16_t effect = 0; effect < MagicEffectCount; ++effect)
        if (((GetMagicEffectFlags(effect) & EffectAllowsSelf) != 0) == self) return effect;
    return -1;
}

// An enchantment worked out as it resolves (every third a constant effect,
// whose first slot cannot be Self: reported and emptied), a potion (every
// fourth naming a missing script), clothing that takes the enchantment,
// giving it a use, and a spell whose ranges and cost its Resolve sets: so
// that what the spells, enchantments and potions compute and report as they
// resolve falls among the other kinds'.
void WriteWorkedOutMagic(VRK3File& file, std::uint32_t n) {
    const auto fill = [n](EffectList& effects) {
        effects[0].effect = FirstEffect(n % 3 != 0);
        effects[0].range = 2;
        effects[1].effect = FirstEffect(true);
        for (int slot = 0; slot < 2; ++slot) {
            effects[slot].magnitudeMin = static_cast<std::int32_t>(n % 20 + 1);
            effects[slot].magnitudeMax = static_cast<std::int32_t>(n % 20 + 5);
            effects[slot].duration = static_cast<std::int32_t>(n % 7);
            effects[slot].area = static_cast<std::int32_t>(n % 3);
        }
    };
    VRK3ObjectENCH enchantment;
    enchantment.SetID(Numbered("worked_enchantment", n).c_str());
    enchantment.SetCastType(n % 3 == 0 ? VRK3ObjectENCH::ConstantEffect : VRK3ObjectENCH::CastWhenUsed);
    fill(enchantment.GetEffects());
    enchantment.Save(&file);
    VRK3ObjectALCH potion;
    potion.SetID(Numbered("worked_potion", n).c_str());
    fill(potion.GetEffects());
    potion.SetAutoCalc(n % 2 == 0);
    if (n % 4 == 2) potion.SetScriptID(Numbered("gone_script", n).c_str());
    potion.Save(&file);
    VRK3ObjectCLOT clothing;
    clothing.SetID(Numbered("enchanted_clothing", n).c_str());
    clothing.SetEnchantmentID(Numbered("worked_enchantment", n).c_str());
    clothing.Save(&file);
    VRK3ObjectSPEL spell;
    spell.SetID(Numbered("worked_spell", n).c_str());
    // An ability's slots all become Self; a spell's first slot asks for a
    // range its effect does not allow, or for none.
    spell.SetSpellType(n % 5 == 0 ? VRK3ObjectSPEL::TypeAbility : VRK3ObjectSPEL::TypeSpell);
    fill(spell.GetEffects());
    spell.GetEffects()[0].range = static_cast<std::int8_t>(n % 2 ? 0 : -1);
    spell.SetAutoCalc(n % 3 != 1);
    spell.Save(&file);
}

// Begins a plug-in of the generated master: its header, no records counted yet.
bool StartPluginOfMaster(VRK3File& file) {
    if (!file.Create(1)) return false;
    file.SetMaster(false);
    file.ClearMasters();
    file.AddMaster("Quenlith.qvm");
    file.WriteHeader();
    file.SetRecordCount(0);
    return true;
}

// A creature and an NPC with travel destinations, which move markers between
// cells as they resolve, among actors that have none: the NPC's by a cell the
// plug-in has or has not yet, or by none; the creature's by the grid of an
// exterior of the master. Both name a missing spell beside one there is, and
// by turns a leveled list before or after them gives them a use.
void WriteTravellers(VRK3File& file, std::uint32_t n) {
    const auto travel = [&](float x, float y) {
        const float place[6] = {x, y, 0, 0, 0, 0};
        file.WriteChunk(MakeTag("DODT"), place, sizeof place);
    };
    const auto spells = [&] {
        for (const std::string& spell : {Numbered("gone_spell", n + 1), std::string("large_spell_0000004")}) {
            char bytes[32] = {};
            std::memcpy(bytes, spell.data(), std::min<std::size_t>(spell.size(), sizeof bytes));
            file.WriteChunk(MakeTag("NPCS"), bytes, sizeof bytes);
        }
    };
    const auto writeList = [&] {
        VRK3ObjectLEVC list;
        NamedStandIns named;
        list.SetID(Numbered("travel_list", n).c_str());
        for (const char* stem : {"traveller_npc", "traveller_creature"})
            list.GetList().Append(named.Make<VRK3ObjectCREA>(Numbered(stem, n)), 3);
        list.Save(&file);
    };
    if (n % 50 == 0) writeList();
    file.BeginForm(MakeTag("NPC_"), 0);
    Text(file, "NAME", Numbered("traveller_npc", n));
    spells();
    travel(10, 20);
    if (n % 75 != 0) Text(file, "DNAM", Numbered("Broken Cell", n % 100 == 0 ? n : n + 10));
    file.CloseForm();
    file.BeginForm(MakeTag("CREA"), 0);
    Text(file, "NAME", Numbered("traveller_creature", n));
    spells();
    travel(-99 * 8192.0f + 40 + static_cast<float>(n), -100 * 8192.0f + 40);
    file.CloseForm();
    if (n % 50 != 0) writeList();
}

// Chests, creatures and NPCs (more than a few hundred of each, so the work is
// split), leveled lists and topics, all naming what is missing.
bool WriteBrokenPlugin(std::uint32_t count) {
    VRK3File file("Data Files\\", "Broken.qvp", 1);
    if (!StartPluginOfMaster(file)) return false;
    for (const char* coin : {"Gold_001", "Gold_005", "Gold_777"}) {
        VRK3ObjectMISC misc;
        misc.SetID(coin);
        misc.Save(&file);
    }
    for (std::uint32_t n = 0; n < count; ++n) {
        NamedStandIns named;
        VRK3ObjectCONT chest;
        chest.SetID(Numbered("broken_chest", n).c_str());
        FillInventory(chest, named, n);
        chest.Save(&file);

        VRK3ObjectCREA creature;
        creature.SetID(Numbered("broken_creature", n).c_str());
        FillInventory(creature, named, n + 1);
        creature.SetSoundGenCreatureID(n % 2 ? Numbered("gone_creature", n).c_str() : "large_misc_0000001");
        // Its spells are counted (and a missing one reported) only once a
        // leveled list has given it a use: before or after it, by turns.
        creature.AddSpell(named.Make<VRK3ObjectSPEL>(Numbered("gone_spell", n)));
        creature.AddSpell(named.Make<VRK3ObjectSPEL>("large_spell_0000002"));
        creature.Save(&file);

        VRK3ObjectNPC npc;
        npc.SetID(Numbered("broken_npc", n).c_str());
        FillInventory(npc, named, n + 2);
        NameWhatIsMissing(npc, named, n);
        npc.Save(&file);
        WriteBrokenItems(file, n);
        WriteWorkedOutMagic(file, n);

        if (n % 3 == 0) {
            VRK3ObjectLEVC list;
            list.SetID(Numbered("broken_list", n).c_str());
            list.GetList().Append(named.Make<VRK3ObjectCREA>(Numbered("gone_creature", n)), 1);
            list.GetList().Append(named.Make<VRK3ObjectCREA>(Numbered("broken_creature", n)), 5);
            list.GetList().Append(named.Make<VRK3ObjectCREA>(Numbered("broken_creature", n + 1)), 7);
            list.GetList().Append(named.Make<VRK3ObjectCREA>(Numbered("broken_list", n)), 9); // itself
            list.Save(&file);
        }
        if (n % 3 == 1) {
            VRK3ObjectLEVI list;
            list.SetID(Numbered("broken_items", n).c_str());
            list.GetList().Append(named.Make<VRK3ObjectMISC>(Numbered("gone_item", n + 7)), 2);
            list.GetList().Append(named.Make<VRK3ObjectMISC>(MasterMisc(n % 400)), 3);
            list.GetList().Append(named.Make<VRK3ObjectMISC>(Numbered("broken_items", n)), 4); // itself
            list.Save(&file);
        }
        WriteTopic(file, n);
        if (n % 10 == 0) WriteCell(file, n);
        if (n % 25 == 0) WriteTravellers(file, n);
    }
    file.WriteRecordCount();
    return file.Close() && file.GetStatus() == VRK3File::StatusOk;
}

// A line of an inventory as stored: its count and the item's ID.
void Line(VRK3File& file, std::int32_t count, const std::string& id) {
    char bytes[36] = {};
    std::memcpy(bytes, &count, 4);
    std::memcpy(bytes + 4, id.data(), std::min<std::size_t>(id.size(), 31));
    file.WriteChunk(MakeTag("NPCO"), bytes, sizeof bytes);
}

std::string MasterID(const char* stem, std::uint32_t n) {
    char text[40];
    std::snprintf(text, sizeof text, "%s_%07u", stem, n);
    return text;
}

// Chests placed in a cell once to three times each (every reference a use of
// its chest), whose lines name items of the master with counts of 0 (reported
// and taken as 1), negative and large counts, missing items, coins, an actor
// and the chest itself: each item found gets the chest's uses once per unit.
bool WritePlacedChests(std::uint32_t count) {
    VRK3File file("Data Files\\", "Chests.qvp", 1);
    if (!StartPluginOfMaster(file)) return false;
    for (const char* coin : {"Gold_001", "Gold_010"}) {
        VRK3ObjectMISC misc;
        misc.SetID(coin);
        misc.Save(&file);
    }
    for (std::uint32_t n = 0; n < count; ++n) {
        file.BeginForm(MakeTag("CONT"), 0);
        Text(file, "NAME", Numbered("placed_chest", n));
        Line(file, static_cast<std::int32_t>(n % 4 + 1), MasterID("large_misc", n % 40));
        if (n % 3 == 0) Line(file, 0, MasterID("large_misc", 41));
        if (n % 5 == 1) Line(file, -3, MasterID("large_misc", n % 40));
        if (n % 7 == 2) Line(file, static_cast<std::int32_t>(1000 + n), MasterID("large_misc", 42));
        if (n % 2 == 1) Line(file, 2, Numbered("gone_item", n));
        if (n % 4 == 3) Line(file, 2, "Gold_010");
        if (n % 6 == 4) Line(file, 1, Numbered("placed_chest", n + 1)); // an actor: no item
        if (n % 6 == 5) Line(file, 1, Numbered("placed_chest", n));     // itself
        file.CloseForm();
    }
    file.BeginForm(MakeTag("CELL"), 0);
    Text(file, "NAME", "Chest Cell");
    Ints(file, "DATA", {1, 0, 0});
    std::uint32_t reference = 0;
    for (std::uint32_t n = 0; n < count; ++n)
        for (std::uint32_t use = 0; use < n % 3 + (n % 8 == 0 ? 0 : 1); ++use) {
            Ints(file, "FRMR", {static_cast<std::int32_t>(++reference)});
            Text(file, "NAME", Numbered("placed_chest", n));
            const float place[6] = {static_cast<float>(reference) * 32.0f, 0, 0, 0, 0, 0};
            file.WriteChunk(MakeTag("DATA"), place, sizeof place);
        }
    file.CloseForm();
    file.WriteRecordCount();
    return file.Close() && file.GetStatus() == VRK3File::StatusOk;
}

// A placed reference: its number, its object and where it stands, with
// `more` sub-records (a door's destination, a lock) between.
void Reference(VRK3File& file, std::uint32_t number, const std::string& object, float x, float y,
               const std::function<void()>& more = {}) {
    Ints(file, "FRMR", {static_cast<std::int32_t>(number)});
    Text(file, "NAME", object);
    if (more) more();
    const float place[6] = {x, y, 0, 0, 0, 0};
    file.WriteChunk(MakeTag("DATA"), place, sizeof place);
}

void DoorDestination(VRK3File& file, float x, float y, const char* cell) {
    const float place[6] = {x, y, 0, 0, 0, 0};
    file.WriteChunk(MakeTag("DODT"), place, sizeof place);
    if (cell) Text(file, "DNAM", cell);
}

// Cells whose doors lead to the cell before, to themselves, to the cell
// after and to no cell by name, and by position to an exterior of the master
// and to one that the plug-in adds last, beside plain references (one of a
// static the plug-in deletes) and locked chests naming a key. A door's marker
// joins its destination's list as the door resolves. A cell of the master
// moves one of its references to an earlier one.
bool WriteDoorCells(std::uint32_t count) {
    VRK3File file("Data Files\\", "Doors.qvp", 1);
    if (!StartPluginOfMaster(file)) return false;
    file.BeginForm(MakeTag("STAT"), 0);
    Text(file, "NAME", MasterID("large_static", 7));
    Ints(file, "DELE", {0});
    file.CloseForm();
    VRK3ObjectDOOR door;
    door.SetID("plugin_door");
    door.Save(&file);
    constexpr float Far = 150 * 8192.0f + 100; // in the exterior the plug-in adds
    std::uint32_t number = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        file.BeginForm(MakeTag("CELL"), 0);
        Text(file, "NAME", Numbered("Door Cell", n));
        Ints(file, "DATA", {1, 0, 0});
        const std::string named[4] = {Numbered("Door Cell", n == 0 ? count - 1 : n - 1),
                                      Numbered("Door Cell", n), Numbered("Door Cell", (n + 1) % count),
                                      "No Such Cell"};
        Reference(file, ++number, MasterID("large_static", n % 10), 0, 0);
        Reference(file, ++number, "plugin_door", 64, 0,
                  [&] { DoorDestination(file, static_cast<float>(n), 20, named[n % 4].c_str()); });
        Reference(file, ++number, "plugin_door", 128, 0, [&] {
            // The master's first cell is an interior; its second an exterior at (-99, -100).
            if (n % 2)
                DoorDestination(file, -99 * 8192.0f + static_cast<float>(n), -100 * 8192.0f + 10, nullptr);
            else
                DoorDestination(file, Far + static_cast<float>(n), Far, nullptr);
        });
        if (n % 3 == 0)
            Reference(file, ++number, "large_container_0000001", 192, 0, [&] {
                Ints(file, "FLTV", {20});
                Text(file, "KNAM", "large_misc_0000003");
            });
        Reference(file, ++number, MasterID("large_static", 7), 256, 0);
        file.CloseForm();
    }
    // The master's fourth cell moves its first reference to its first cell
    // (both interiors): as the walk reaches the fourth, past the first.
    file.BeginForm(MakeTag("CELL"), 0);
    Text(file, "NAME", MasterID("Large Interior", 3));
    Ints(file, "DATA", {1, 0, 0});
    Ints(file, "MVRF", {0x01000000 | 19});
    Text(file, "CNAM", MasterID("Large Interior", 0));
    Reference(file, 0x01000000 | 19, MasterID("large_static", 21), 320, 0);
    file.CloseForm();
    // Its land shows the plug-in's one texture on every square.
    file.BeginForm(MakeTag("LTEX"), 0);
    Text(file, "NAME", "plugin_ground");
    Ints(file, "INTV", {0});
    Text(file, "DATA", "plugin_ground.dds");
    file.CloseForm();
    file.BeginForm(MakeTag("CELL"), 0);
    Text(file, "NAME", "");
    Ints(file, "DATA", {2, 150, 150});
    Reference(file, ++number, MasterID("large_static", 3), Far, Far);
    file.CloseForm();
    file.BeginForm(MakeTag("LAND"), 0);
    Ints(file, "INTV", {150, 150});
    Ints(file, "DATA", {0x4});
    const std::vector<std::uint16_t> squares(256, 1); // the file's texture 0
    file.WriteChunk(MakeTag("VTEX"), squares.data(), 512);
    file.CloseForm();
    file.WriteRecordCount();
    return file.Close() && file.GetStatus() == VRK3File::StatusOk;
}

// Textures, and exteriors over more cells than a range of the work takes,
// most with a land showing some of them in varying order (one in four has
// none and is given an empty one), so each texture's users come from lands
// of several ranges. Not the active file: its lands join their textures'
// users once the files are read, not as they are read.
bool WriteTexturedLands() {
    VRK3File file("Data Files\\", "Lands.qvp", 1);
    if (!StartPluginOfMaster(file)) return false;
    const char* textures[] = {"plugin_grass", "plugin_sand", "plugin_rock", "plugin_moss", "plugin_mud"};
    for (std::int32_t t = 0; t < 5; ++t) {
        file.BeginForm(MakeTag("LTEX"), 0);
        Text(file, "NAME", textures[t]);
        Ints(file, "INTV", {t});
        Text(file, "DATA", std::string(textures[t]) + ".dds");
        file.CloseForm();
    }
    for (std::int32_t n = 0; n < 600; ++n) {
        file.BeginForm(MakeTag("CELL"), 0);
        Text(file, "NAME", "");
        Ints(file, "DATA", {2, 200 + n % 30, 200 + n / 30});
        file.CloseForm();
        if (n % 4 == 3) continue;
        file.BeginForm(MakeTag("LAND"), 0);
        Ints(file, "INTV", {200 + n % 30, 200 + n / 30});
        Ints(file, "DATA", {0x4});
        std::vector<std::uint16_t> shown(256);
        for (std::size_t k = 0; k < shown.size(); ++k) // 0: no texture, else the file's texture - 1
            shown[k] = static_cast<std::uint16_t>((static_cast<std::size_t>(n) * 7 + k / 64) % 6);
        // Some lands name a texture past the list.
        if (n % 5 == 0) shown[100] = 40;
        file.WriteChunk(MakeTag("VTEX"), shown.data(), 512);
        file.CloseForm();
    }
    file.WriteRecordCount();
    return file.Close() && file.GetStatus() == VRK3File::StatusOk;
}

class ResolveOrder : public ::testing::Test {
protected:
    void SetUp() override {
        quiet_ = WarningsQuiet;
        WarningsQuiet = true;
        RegisterObjectKinds();
        RegisterActorKinds();
        RegisterWorldKinds();
        RegisterScriptKinds();
    }
    void TearDown() override { WarningsQuiet = quiet_; }

    // The store's dump, with what resolving set that a save does not show:
    // every object's use count and the records each NPC is linked to.
    // With `also`, that plug-in is loaded too (after the active one).
    StoreDump Load(std::uint32_t threads, const char* plugin = "Broken.qvp", const char* also = nullptr) {
        std::string links, users;
        const auto inspect = [&](DataHandler& handler) {
            for (ObjectList* list : {handler.GetSpells(), handler.GetObjects()})
                for (VRK3Object* object = list->First(); object; object = object->GetNext()) {
                    links += object->GetID();
                    links += " uses " + std::to_string(object->GetUseCount());
                    if (object->GetTag() == MakeTag("NPC_")) {
                        auto* npc = static_cast<VRK3ObjectNPC*>(object);
                        for (VRK3Form* linked :
                             {static_cast<VRK3Form*>(npc->GetRace()), static_cast<VRK3Form*>(npc->GetClass()),
                              static_cast<VRK3Form*>(npc->GetFaction()),
                              static_cast<VRK3Form*>(npc->GetHead()), static_cast<VRK3Form*>(npc->GetHair())})
                            links += std::string(" ") + (linked ? RecordLookupID(linked) : "-");
                    }
                    links += '\n';
                }
            // What resolving set on the references, list by list, markers included.
            for (PtrListNode* node = handler.GetCells()->Head(); node; node = node->next) {
                auto* cell = static_cast<VRK3Cell*>(node->As<VRK3Form>());
                links += std::string("cell ") + cell->GetID();
                for (ObjectList* list : {&cell->GetOtherReferences(), &cell->GetMobileReferences()})
                    for (VRK3Object* object = list->First(); object; object = object->GetNext()) {
                        auto* reference = static_cast<VRK3Reference*>(object);
                        char at[32];
                        std::snprintf(at, sizeof at, "@%.0f", double(reference->GetStoredPosition().x));
                        links += std::string(" ") + reference->GetID() + (reference->IsResolved() ? "+" : "-") +
                                 (reference->IsDeleted() ? "d" : "") + at;
                        if (VRK3DoorDestination* door = reference->GetDoorDestination())
                            links += std::string(">") + (door->cell ? door->cell->GetID() : "?");
                    }
                links += '\n';
            }
            // The lands each land texture counts as its users.
            LinkList* textures = handler.GetRecordList(DataHandler::LandTextures);
            for (LinkListNode* node = textures->Head(); node; node = node->next) {
                auto* texture = node->As<LandTexture>();
                users += std::string("texture ") + texture->GetID() + " used by";
                for (VRK3Land* land : texture->GetUsers())
                    users += " " + std::to_string(land->GetGridX()) + "," + std::to_string(land->GetGridY());
                users += '\n';
            }
        };
        StoreDump dump = also ? store_test::LoadFilesAndDump({plugin, also}, threads, inspect)
                              : store_test::LoadFilesAndDump({plugin}, threads, inspect);
        dump.records += links;
        dump.records += users;
        return dump;
    }

    test::TempDir folder_{test::TempDir::MakeCurrent};
    bool quiet_ = false;
};

TEST_F(ResolveOrder, ResolvingOnThreadsReportsAndLinksAsResolvingInOrder) {
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 20000, false));
    ASSERT_TRUE(WriteBrokenPlugin(700));
    const StoreDump sequential = Load(1);
    ASSERT_TRUE(sequential.loaded);
    // Every sort of report resolving gives is there, for the last record too.
    for (const char* report : {
             "Item \"gone_item_00699\" not found on \"broken_chest_00699\".",
             "Item \"gone_item_00701\" not found on \"broken_npc_00699\".",
             "Unable to find script 'gone_script_00696' on object 'broken_chest_00696'.",
             "Unable to find sound gen creature 'gone_creature_00699' on object 'broken_creature_00699'.",
             "Sound gen creature 'large_misc_0000001' on object 'broken_creature_00698' is no creature.",
             "Unable to locate creature 'gone_creature_00699' in Leveled Creature 'broken_list_00699'.",
             "Unable to find spell 'gone_spell_00697'.",
             "Unable to locate Enchanting 'gone_enchantment_00699'.",
             "Enchanting 'large_enchantment_0000000' has invalid cast type for object "
             "'broken_clothing_00698'.",
             "Enchanting 'large_enchantment_0000001' has invalid cast type for object 'broken_armor_00697'.",
             "Only scrolls can be enchanted now.\nEnchanting cleared on book 'broken_book_00697'.",
             "Unable to find script 'gone_script_00697' on object 'broken_weapon_00697'.",
             "Enchanting 'worked_enchantment_00699' effect 0 has invalid forced Self range.",
             "Unable to find script 'gone_script_00698' on object 'worked_potion_00698'.",
             "Unable to find sound 'gone_close_00699' on door 'broken_door_00699'.",
             "Did you add a new type of gold?",
             "Previous string is different for topic \"broken topic_00699\" info 7002_00699",
             "gone_base_00690",
             "Unable to locate Ownership NPC 'gone_owner_00690'",
             "Unable to locate soul trapped creature 'gone_soul_00690'.",
             "Trap spell 'large_misc_0000004' is invalid trap.\nObject '",
             "' in cell 'Broken Cell_00690'.",
             "Travel destination of 'traveller_npc_00025' has no cell; it is removed.",
             "Unable to find spell 'gone_spell_00676'.",
         })
        EXPECT_NE(sequential.warnings.find(report), std::string::npos) << report;

    const StoreDump parallel = Load(0);
    EXPECT_SAME_STORE(sequential, parallel);
    const StoreDump threeThreads = Load(3);
    EXPECT_SAME_STORE(sequential, threeThreads);
}

TEST_F(ResolveOrder, InventoriesOfPlacedActorsCountTheirItemsUsesAsInOrder) {
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 20000, false));
    ASSERT_TRUE(WritePlacedChests(1500));
    const StoreDump sequential = Load(1, "Chests.qvp");
    ASSERT_TRUE(sequential.loaded);
    for (const char* report : {
             "Count of 0 not allowed on items. Fix the count on \"large_misc_0000041\".",
             "Item \"gone_item_01499\" not found on \"placed_chest_01499\".",
         })
        EXPECT_NE(sequential.warnings.find(report), std::string::npos) << report;
    // The uses placing gives reach the items, one per unit and reference.
    for (const char* counted : {"large_misc_0000041 uses ", "large_misc_0000042 uses ", "Gold_001 uses "}) {
        const std::size_t at = sequential.records.find(counted);
        ASSERT_NE(at, std::string::npos) << counted;
        EXPECT_NE(sequential.records.compare(at + std::strlen(counted), 2, "0\n"), 0) << counted;
    }
    EXPECT_SAME_STORE(sequential, Load(0, "Chests.qvp"));
    EXPECT_SAME_STORE(sequential, Load(2, "Chests.qvp"));
}

TEST_F(ResolveOrder, DoorsAndLockedReferencesResolveAsCellAfterCell) {
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 20000, false));
    // More cells than one range of the work takes.
    ASSERT_TRUE(WriteDoorCells(700));
    ASSERT_TRUE(WriteTexturedLands());
    const StoreDump sequential = Load(1, "Doors.qvp", "Lands.qvp");
    ASSERT_TRUE(sequential.loaded);
    const std::string& dump = sequential.records;
    // Doors find their cells by name (none for the missing one) and by
    // position, and leave their markers there; references of the deleted
    // static are deleted, in the master's cells too.
    for (const char* line : {
             "cell Door Cell_00001 large_static_0000001+@0 plugin_door+@64>Door Cell_00001 "
             "plugin_door+@128>Wilderness large_static_0000007+d@256 DoorMarker+@1\n",
             "cell Door Cell_00002 large_static_0000002+@0 plugin_door+@64>Door Cell_00003 "
             "plugin_door+@128>Wilderness large_static_0000007+d@256\n",
             "cell Door Cell_00003 large_static_0000003+@0 plugin_door+@64 plugin_door+@128>Wilderness "
             "large_container_0000001+@192 large_static_0000007+d@256 DoorMarker+@2 DoorMarker+@4\n",
             "cell Wilderness large_static_0000020+@-810908 large_static_0000007+d@-811008 ",
             // The lands made for exterior cells without one show no texture;
             // the others join their textures' users in cell order.
             "texture plugin_ground used by 150,150\n",
             "texture plugin_grass used by 200,200 201,200 204,200 205,200 206,200 210,200 ",
             "texture plugin_mud used by 202,200 204,200 205,200 208,200 209,200 ",
             // A reference moved into a cell the walk has passed stays as read.
             "large_static_0000021-@320\n",
         })
        EXPECT_NE(dump.find(line), std::string::npos) << line;

    EXPECT_SAME_STORE(sequential, Load(0, "Doors.qvp", "Lands.qvp"));
    EXPECT_SAME_STORE(sequential, Load(3, "Doors.qvp", "Lands.qvp"));
}

// An object whose Resolve changes what IDs name, as no kind of the editor
// does: the spell ID large_spell_0000003 comes to name large_spell_0000004,
// the static ID large_static_0000002 the static large_static_0000003, the
// creature ID large_creature_0000001 the creature large_creature_0000002, and a
// new race of the ID large_def_0000000 comes first in the race list. The
// actors resolved after it must see that, whatever was looked up before.
class StateChanger : public BoundObject {
public:
    bool Load(VRK3File* file) override {
        std::string id;
        if (file->GetChunkTag() == MakeTag("NAME") && file->GetChunkText(id, 0)) SetID(id.c_str());
        return true;
    }
    void Resolve(DataHandler* handler) override {
        ObjectIDMap& ids = *handler->GetObjectIDMap();
        ids.Set("large_spell_0000003", handler->FindObject("large_spell_0000004"));
        ids.Set("large_static_0000002", handler->FindObject("large_static_0000003"));
        ids.Set("large_creature_0000001", handler->FindObject("large_creature_0000002"));
        race = new VRK3Race();
        race->SetID("large_def_0000000");
        handler->GetRecordList(DataHandler::Races)->InsertAt(race, 0);
        SetFlag8(true);
    }
    static VRK3Race* race;
};
VRK3Race* StateChanger::race = nullptr;

VRK3Form* MakeStateChanger() {
    auto* changer = new StateChanger();
    changer->SetTag(MakeTag("AMMO"));
    return changer;
}

// The changer, then NPCs and creatures (more than a range of each) naming
// what it changes.
bool WriteChangingPlugin(std::uint32_t count) {
    VRK3File file("Data Files\\", "Changing.qvp", 1);
    if (!StartPluginOfMaster(file)) return false;
    file.BeginForm(MakeTag("AMMO"), 0);
    Text(file, "NAME", "state_changer");
    file.CloseForm();
    for (std::uint32_t n = 0; n < count; ++n) {
        NamedStandIns named;
        auto aim = [&](VRK3Object& actor) {
            auto* activate = new ActivatePack();
            activate->target.object = named.Make<VRK3ObjectSTAT>("large_static_0000002");
            actor.GetAIPackList()->Append(activate);
        };
        VRK3ObjectNPC npc;
        npc.SetID(Numbered("changed_npc", n).c_str());
        npc.SetRaceId("large_def_0000000");
        npc.SetClassId("large_def_0000001");
        npc.AddSpell(named.Make<VRK3ObjectSPEL>("large_spell_0000003"));
        npc.AddSpell(named.Make<VRK3ObjectSPEL>("large_spell_0000005"));
        aim(npc);
        npc.Save(&file);
        VRK3ObjectCREA creature;
        creature.SetID(Numbered("changed_creature", n).c_str());
        creature.AddSpell(named.Make<VRK3ObjectSPEL>("large_spell_0000003"));
        creature.SetSoundGenCreatureID("large_creature_0000001");
        aim(creature);
        creature.Save(&file);
    }
    file.WriteRecordCount();
    return file.Close() && file.GetStatus() == VRK3File::StatusOk;
}

TEST_F(ResolveOrder, ActorsResolvedAfterAChangeOfWhatIDsNameSeeTheChange) {
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 20000, false));
    ASSERT_TRUE(WriteChangingPlugin(700));
    RegisterRecordKind({MakeTag("AMMO"), &MakeStateChanger});
    StoreDump sequential;
    for (const std::uint32_t threads : {1u, 0u, 3u}) {
        SCOPED_TRACE(threads);
        int checked = 0;
        const StoreDump dump =
            store_test::LoadFilesAndDump({"Changing.qvp"}, threads, [&](DataHandler& handler) {
                VRK3Object* spell4 = handler.FindObject("large_spell_0000004");
                VRK3Object* spell5 = handler.FindObject("large_spell_0000005");
                VRK3Object* static3 = handler.FindObject("large_static_0000003");
                VRK3Object* creature2 = handler.FindObject("large_creature_0000002");
                ASSERT_TRUE(spell4 && spell5 && static3 && creature2 && StateChanger::race);
                // How many of the actors miss each change.
                int spells = 0, targets = 0, races = 0, soundGens = 0;
                for (VRK3Object* object = handler.GetObjects()->First(); object; object = object->GetNext()) {
                    const std::string id = object->GetID();
                    if (id.rfind("changed_", 0) != 0) continue;
                    ++checked;
                    const bool npc = object->GetTag() == MakeTag("NPC_");
                    SpellList* list = static_cast<VRK3Actor*>(object)->GetSpellList();
                    if (!list->Contains(static_cast<VRK3Form*>(spell4)) ||
                        list->Contains(static_cast<VRK3Form*>(spell5)) != npc || list->Count() != (npc ? 2u : 1u))
                        ++spells;
                    LinkList* packages = object->GetAIPackList();
                    if (packages->Count() != 1 || packages->Head()->As<ActivatePack>()->target.object != static3)
                        ++targets;
                    if (npc && static_cast<VRK3ObjectNPC*>(object)->GetRace() != StateChanger::race) ++races;
                    if (!npc && static_cast<VRK3ObjectCREA*>(object)->GetSoundGenCreature() != creature2)
                        ++soundGens;
                }
                EXPECT_EQ(spells, 0);
                EXPECT_EQ(targets, 0);
                EXPECT_EQ(races, 0);
                EXPECT_EQ(soundGens, 0);
            });
        ASSERT_TRUE(dump.loaded);
        EXPECT_EQ(checked, 1400);
        if (threads == 1)
            sequential = dump;
        else
            EXPECT_SAME_STORE(sequential, dump);
    }
    RegisterObjectKinds();
}

} // namespace

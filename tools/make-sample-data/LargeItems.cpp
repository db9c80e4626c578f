/*
 * Writes synthetic item, door, container and leveled list records, with values worked out from the
 * record number n so that a run can be repeated. WriteLargeItem compares the tag with each kind in
 * turn, fills a temporary object of that kind and saves it through Write, which turns the file's
 * status into the result. The small helpers supply IDs, paths, weights and names. References to
 * other records are generated IDs taken modulo the counts, so the counts must match what the set
 * holds.
 */
#include "LargeItems.h"
#include "NamedStandIns.h"

#include "actors/VRK3ObjectCONT.h"
#include "objects/VRK3ObjectAPPA.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectBOOK.h"
#include "objects/VRK3ObjectCLOT.h"
#include "objects/VRK3ObjectDOOR.h"
#include "objects/VRK3ObjectINGR.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "objects/VRK3ObjectLOCK.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectPROB.h"
#include "objects/VRK3ObjectREPA.h"
#include "objects/VRK3ObjectWEAP.h"
#include "records/VRK3File.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The buffer holds the longest stem used here, 21 characters, with the underscore and up to nine
// digits.
std::string Id(const char* stem, std::uint32_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s_%07u", stem, n);
    return text;
}

// Paths repeat after 5000 records: folder "m", n = 5012 and "nif" give m\large_0012.nif.
std::string Path(const char* folder, std::uint32_t n, const char* extension) {
    char text[48];
    std::snprintf(text, sizeof text, "%s\\large_%04u.%s", folder, n % 5000, extension);
    return text;
}

// From 0.25 to 24.75 in steps of a half, all exact as floats; n = 7 gives 3.75.
float Weight(std::uint32_t n) {
    return static_cast<float>(n % 50) * 0.5f + 0.25f;
}

// The texts every item kind has.
template <class Item> void Name(Item& item, const char* stem, const char* kind, std::uint32_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "Large %s %u", kind, n);
    item.SetID(Id(stem, n).c_str());
    item.SetModel(Path("m", n, "nif").c_str());
    item.StoreName(text);
}

// For kinds that have an icon; doors and containers use Name alone. The icon and the model get the
// same number.
template <class Item> void NameWithIcon(Item& item, const char* stem, const char* kind, std::uint32_t n) {
    Name(item, stem, kind, n);
    item.SetIcon(Path("m", n, "dds").c_str());
}

// Success is read from the file's status after the save, so an error status already set on the
// file also gives false.
bool Write(VRK3Object& record, VRK3File& file) {
    record.Save(&file);
    return file.GetStatus() == VRK3File::StatusOk;
}

bool WriteTool(ToolObject& tool, VRK3File& file, const char* stem, const char* kind, std::uint32_t n) {
    NameWithIcon(tool, stem, kind, n);
    // The values go in by position, so their order must follow the fields of the tool data. For n
    // = 7 they are 3.75, 17, 1.75 and 12.
    tool.GetData() = {Weight(n), static_cast<int32_t>(n % 90 + 10), 1.0f + static_cast<float>(n % 4) * 0.25f,
                      static_cast<int32_t>(n % 50 + 5)};
    return Write(tool, file);
}

} // namespace

// Keep this list in step with the branches of WriteLargeItem, which returns false for a tag it has
// no branch for.
bool IsLargeItemKind(const char* tag) {
    for (const char* kind : {"CONT", "DOOR", "MISC", "WEAP", "ARMO", "CLOT", "BOOK", "INGR", "APPA", "LOCK",
                             "PROB", "REPA", "LEVI", "LEVC"})
        if (std::strcmp(kind, tag) == 0) return true;
    return false;
}

bool WriteLargeItem(VRK3File& file, const char* tag, std::uint32_t n, const LargeItemCounts& counts) {
    const std::string kind = tag;
    // At least 1, so the remainders below cannot divide by zero; with no misc items, containers
    // and item lists still name large_misc_0000000.
    const std::uint32_t misc = counts.misc ? counts.misc : 1;
    // Outlives the containers and lists built in the branches below, which are given objects made
    // here.
    NamedStandIns named;
    if (kind == "MISC") {
        VRK3ObjectMISC item;
        NameWithIcon(item, "large_misc", "Misc", n);
        // Braces refuse a narrowing conversion, hence the cast of the unsigned remainder. Every
        // 25th item is a key.
        item.GetData() = {Weight(n), static_cast<int32_t>(n % 200),
                          n % 25 == 0 ? VRK3ObjectMISC::KeyFlag : 0u};
        return Write(item, file);
    }
    if (kind == "WEAP") {
        VRK3ObjectWEAP weapon;
        NameWithIcon(weapon, "large_weapon", "Weapon", n);
        VRK3ObjectWEAP::Data& data = weapon.GetData();
        data.weight = Weight(n) + 2.0f;
        data.value = static_cast<int32_t>(n % 500 + 20);
        data.type = static_cast<int8_t>(n % VRK3ObjectWEAP::TypeCount);
        data.health = static_cast<uint16_t>(n % 2000 + 100);
        data.speed = 1.0f;
        data.reach = 1.0f;
        // Neighbouring bytes get successive values from 1 to 40, then start over: n = 38 gives 39,
        // 40, 1 and so on.
        for (int i = 0; i < VRK3ObjectWEAP::DamageCount; ++i)
            data.damage[i] = static_cast<uint8_t>((n + i) % 40 + 1);
        return Write(weapon, file);
    }
    if (kind == "ARMO") {
        VRK3ObjectARMO armor;
        NameWithIcon(armor, "large_armor", "Armor", n);
        armor.GetData() = {static_cast<int32_t>(n % VRK3ObjectARMO::TypeCount),
                           Weight(n) + 1.0f,
                           n % 300 + 10,
                           n % 800 + 50,
                           n % 60,
                           n % 40 + 5};
        // Slots only: the body parts are kept as read, so the store could not find them.
        armor.GetParts()[0].slot = static_cast<uint8_t>(n % BipedParts::SlotCount);
        // Five slots on from the first part, wrapping at SlotCount.
        armor.GetParts()[1].slot = static_cast<uint8_t>((n + 5) % BipedParts::SlotCount);
        return Write(armor, file);
    }
    if (kind == "CLOT") {
        VRK3ObjectCLOT clothing;
        NameWithIcon(clothing, "large_clothing", "Clothing", n);
        VRK3ObjectCLOT::Data& data = clothing.GetData();
        data.type = static_cast<int8_t>(n % VRK3ObjectCLOT::TypeCount);
        data.weight = Weight(n);
        data.value = static_cast<uint16_t>(n % 100 + 1);
        data.enchantPoints = static_cast<uint16_t>(n % 50);
        clothing.GetParts()[0].slot = static_cast<uint8_t>(n % BipedParts::SlotCount);
        return Write(clothing, file);
    }
    if (kind == "BOOK") {
        VRK3ObjectBOOK book;
        NameWithIcon(book, "large_book", "Book", n);
        const bool scroll = n % 10 == 0;
        // The cast comes before the subtraction so that the result can be -1, as for n = 28; the
        // range is -1 to 26.
        book.GetData() = {Weight(n), n % 300 + 5, scroll ? 1u : 0u, static_cast<int32_t>(n % 28) - 1, 0};
        std::string text = "<p>Volume " + std::to_string(n) + " of the large library.\r\n";
        for (int line = 0; line < 12; ++line)
            text += "<br>A line of the chronicle, as long as a real one.\r\n";
        book.SetText(text.c_str());
        if (scroll && counts.enchantments)
            book.SetEnchantmentID(Id("large_enchantment", n % counts.enchantments).c_str());
        return Write(book, file);
    }
    if (kind == "INGR") {
        VRK3ObjectINGR ingredient;
        NameWithIcon(ingredient, "large_ingredient", "Ingredient", n);
        VRK3ObjectINGR::Data& data = ingredient.GetData();
        data.weight = Weight(n) * 0.1f;
        data.value = static_cast<int32_t>(n % 30 + 1);
        // Slots are 17 apart modulo 143, so n = 140 starts with 140, 14 and 31. As 17 and 143
        // share no factor, a number would repeat only after 143 slots.
        for (int slot = 0; slot < VRK3ObjectINGR::EffectCount; ++slot)
            data.effects[slot] = static_cast<int32_t>((n + static_cast<std::uint32_t>(slot) * 17) % 143);
        return Write(ingredient, file);
    }
    if (kind == "APPA") {
        VRK3ObjectAPPA apparatus;
        NameWithIcon(apparatus, "large_apparatus", "Apparatus", n);
        apparatus.GetData() = {static_cast<int32_t>(n % VRK3ObjectAPPA::TypeCount), 1.0f, Weight(n),
                               static_cast<int32_t>(n % 100 + 10)};
        return Write(apparatus, file);
    }
    if (kind == "LOCK") {
        VRK3ObjectLOCK pick;
        return WriteTool(pick, file, "large_lockpick", "Lockpick", n);
    }
    if (kind == "PROB") {
        VRK3ObjectPROB probe;
        return WriteTool(probe, file, "large_probe", "Probe", n);
    }
    if (kind == "REPA") {
        VRK3ObjectREPA repair;
        return WriteTool(repair, file, "large_repair", "Repair Item", n);
    }
    if (kind == "DOOR") {
        VRK3ObjectDOOR door;
        Name(door, "large_door", "Door", n);
        // Two neighbouring sounds, wrapping at the end: with 10 sounds, door 9 names sounds 9 and
        // 0. With a single sound both IDs are the same.
        if (counts.sounds)
            door.SetSoundIDs(Id("large_sound", n % counts.sounds).c_str(),
                             Id("large_sound", (n + 1) % counts.sounds).c_str());
        return Write(door, file);
    }
    if (kind == "CONT") {
        VRK3ObjectCONT container;
        Name(container, "large_container", "Container", n);
        // Capacities run from 50 to 500 in steps of 50; n = 13 gives 200.
        container.SetCapacity(static_cast<float>(n % 10 * 50 + 50));
        container.SetActorFlags(VRK3Actor::BaseRecordFlag | (n % 7 == 0 ? VRK3ObjectCONT::OrganicFlag : 0u));
        // Stopping at misc keeps an item from being added twice: with 3 misc items, container 2
        // holds items 2, 0 and 1, with counts 1, 2 and 3.
        for (std::uint32_t i = 0; i < 5 && i < misc; ++i)
            container.GetInventory().AddObject(named.Make<VRK3ObjectMISC>(Id("large_misc", (n + i) % misc)),
                                               static_cast<int32_t>(i + 1), true);
        return Write(container, file);
    }
    if (kind == "LEVI") {
        VRK3ObjectLEVI list;
        list.SetID(Id("large_leveleditem", n).c_str());
        list.GetList().SetFlags(n % 4);
        // Up to five different items, at the rising levels 1, 4, 7, 10 and 13.
        for (std::uint32_t i = 0; i < 5 && i < misc; ++i)
            list.GetList().Append(named.Make<VRK3ObjectMISC>(Id("large_misc", (n + i) % misc)),
                                  static_cast<uint16_t>(i * 3 + 1));
        return Write(list, file);
    }
    if (kind == "LEVC") {
        VRK3ObjectLEVC list;
        list.SetID(Id("large_leveledcreature", n).c_str());
        list.GetList().SetChanceNone(n % 50);
        const std::uint32_t lists = counts.leveledCreatures;
        // Starting at 1 and stopping below the number of lists keeps a list from naming itself: of
        // 3 lists, number 2 names 0 at level 5 and 1 at level 10. With no lists or one, the loop
        // does not run, so nothing is divided by zero and the list stays empty.
        for (std::uint32_t i = 1; i <= 4 && i < lists; ++i)
            list.GetList().Append(named.Make<VRK3ObjectLEVC>(Id("large_leveledcreature", (n + i) % lists)),
                                  static_cast<uint16_t>(i * 5));
        return Write(list, file);
    }
    // An unknown tag gives the same answer as a failed save; IsLargeItemKind tells the two apart.
    return false;
}

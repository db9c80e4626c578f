/*
 * Finds what uses a record by two separate scans, FindUsers over races, spells and objects and
 * FindCells over the cells. Both choose by the record's tag which lists to walk and what counts as
 * a use, and for some tags one of them returns with nothing. Matches are made by pointer, except
 * for magic effects, which are matched by index. The rows hold plain pointers to the records and
 * cells and own none of them.
 */
#include "shell/UseReportRows.h"

#include "actors/AIPackages.h"
#include "actors/VRK3Actor.h"
#include "objects/EffectList.h"
#include "objects/SpellList.h"
#include "objects/VRK3MagicEffect.h"
#include "objects/VRK3ObjectALCH.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectINGR.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3Race.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "scripting/Script.h"
#include "world/LandTexture.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3Reference.h"

namespace {

constexpr std::uint32_t TagSPEL = MakeTag("SPEL"), TagENCH = MakeTag("ENCH"), TagMGEF = MakeTag("MGEF");
constexpr std::uint32_t TagSCPT = MakeTag("SCPT"), TagREGN = MakeTag("REGN"), TagLTEX = MakeTag("LTEX");
constexpr std::uint32_t TagCREA = MakeTag("CREA"), TagNPC = MakeTag("NPC_"), TagCONT = MakeTag("CONT");
constexpr std::uint32_t TagLEVI = MakeTag("LEVI"), TagLEVC = MakeTag("LEVC");

// Looks at all eight slots and does not stop at an unused one, so effects may sit in any slot.
bool HasEffect(const EffectList& effects, int effect) {
    for (int slot = 0; slot < 8; ++slot)
        if (effects[slot].effect == effect) return true;
    return false;
}

// Only spells, potions, enchantments and ingredients can match. The first three keep an
// EffectList, while an ingredient keeps bare effect numbers in its data and needs its own loop.
bool UsesEffect(VRK3Object* object, int effect) {
    if (auto* spell = dynamic_cast<VRK3ObjectSPEL*>(object)) return HasEffect(spell->GetEffects(), effect);
    if (auto* potion = dynamic_cast<VRK3ObjectALCH*>(object)) return HasEffect(potion->GetEffects(), effect);
    if (auto* enchantment = dynamic_cast<VRK3ObjectENCH*>(object))
        return HasEffect(enchantment->GetEffects(), effect);
    if (auto* ingredient = dynamic_cast<VRK3ObjectINGR*>(object)) {
        for (std::int32_t used : ingredient->GetData().effects)
            if (used == effect) return true;
    }
    return false;
}

bool IsEnchantable(std::uint32_t tag) {
    return tag == MakeTag("ARMO") || tag == MakeTag("CLOT") || tag == MakeTag("WEAP") || tag == MakeTag("BOOK");
}

// Whether the object refers to the record, by the kind of the object.
bool RefersTo(VRK3Object* object, VRK3Object* record) {
    const std::uint32_t kind = object->GetTag(), tag = record->GetTag();
    // For armor, clothing, weapons and books the enchantment is the only link examined, so any
    // other record ends here with false.
    if (IsEnchantable(kind)) return tag == TagENCH && object->GetEnchantment() == record;
    if (kind == TagCONT) {
        // The inventory is reached through VRK3Actor, so a container is cast to that type too; if
        // the cast fails, it counts as no match.
        auto* container = dynamic_cast<VRK3Actor*>(object);
        return tag != TagSPEL && tag != TagENCH && container && container->GetInventory().ContainsObject(record);
    }
    if (kind == TagNPC || kind == TagCREA) {
        auto* actor = dynamic_cast<VRK3Actor*>(object);
        if (!actor) return false;
        // For an NPC or creature a spell is sought only in the spell list, and an enchantment
        // never matches. Other records match through either the AI packages or the inventory.
        if (tag == TagSPEL) return actor->GetSpellList() && actor->GetSpellList()->Contains(record);
        if (tag == TagENCH) return false;
        return AIPackListUsesObject(actor->GetAIPackList(), record) || actor->GetInventory().ContainsObject(record);
    }
    if (kind == TagLEVI) {
        // These four kinds are ruled out before the list is searched. Another leveled item list is
        // not, so nested lists are found.
        const bool excluded = tag == TagENCH || tag == TagCREA || tag == TagSPEL || tag == TagNPC;
        return !excluded && static_cast<VRK3ObjectLEVI*>(object)->Contains(record);
    }
    if (kind == TagLEVC) return (tag == TagCREA || tag == TagNPC) && static_cast<VRK3ObjectLEVC*>(object)->Contains(record);
    return false;
}

void FindUsers(DataHandler* handler, VRK3Form* record, std::vector<VRK3Form*>* users) {
    const std::uint32_t tag = record->GetTag();
    ObjectList* objects = handler->GetObjects();
    // There is no return after this block: races come first in the result, then the object scan at
    // the end adds the NPCs and creatures that have the spell.
    if (tag == TagSPEL) {
        LinkList* races = handler->GetRecordList(DataHandler::Races);
        for (LinkListNode* node = races ? races->Head() : nullptr; node; node = node->next)
            if (auto* race = static_cast<VRK3Race*>(node->item); race && race->GetSpellList().Contains(record))
                users->push_back(race);
    }
    if (tag == TagMGEF) {
        // Objects store an effect's index, not a pointer to its record, so the search runs on the
        // number. Spells are walked as a separate list besides the objects.
        const int effect = static_cast<VRK3MagicEffect*>(record)->GetIndex();
        for (ObjectList* list : {handler->GetSpells(), objects})
            for (VRK3Object* object = list ? list->First() : nullptr; object; object = object->GetNext())
                if (UsesEffect(object, effect)) users->push_back(object);
        return;
    }
    if (tag == TagSCPT) {
        for (VRK3Object* object = objects ? objects->First() : nullptr; object; object = object->GetNext())
            if (object->GetScript() && static_cast<VRK3Form*>(object->GetScript()) == record) users->push_back(object);
        return;
    }
    if (tag == TagREGN || tag == TagLTEX) return;
    auto* searched = dynamic_cast<VRK3Object*>(record);
    if (!searched) return;
    for (VRK3Object* object = objects ? objects->First() : nullptr; object; object = object->GetNext())
        if (object != searched && RefersTo(object, searched)) users->push_back(object);
}

// Deleted references do not count: with three references to the record, one of them deleted, the
// result is 2. Entries that are not a VRK3Reference are passed over.
int CountReferences(ObjectList& references, VRK3Form* record) {
    int count = 0;
    for (VRK3Object* object = references.First(); object; object = object->GetNext()) {
        auto* reference = dynamic_cast<VRK3Reference*>(object);
        if (reference && !reference->IsDeleted() && static_cast<VRK3Form*>(reference->GetBase()) == record) ++count;
    }
    return count;
}

// Decides which of a cell's two reference lists FindCells reads: the mobile one for these tags,
// the other one for the rest. A tag in the wrong group would give a count from a list that is
// never checked against the other.
bool IsActorTag(std::uint32_t tag) {
    return tag == TagCREA || tag == TagNPC || tag == MakeTag("CREC") || tag == MakeTag("NPCC");
}

void FindCells(DataHandler* handler, VRK3Form* record, std::vector<UseReportCell>* rows) {
    const std::uint32_t tag = record->GetTag();
    if (tag == TagSPEL || tag == TagMGEF || tag == TagLEVI || tag == TagENCH || tag == TagSCPT) return;
    if (tag == TagLTEX) {
        // A land knows only its grid position, so the cell is looked up from that; a land without
        // a cell there gives no row. The count is a fixed 1 that marks use, not a number of
        // references.
        for (VRK3Land* land : static_cast<LandTexture*>(record)->GetUsers())
            if (auto* cell = dynamic_cast<VRK3Cell*>(handler->FindExteriorCell(land->GetGridX(), land->GetGridY())))
                rows->push_back({cell, 1});
        return;
    }
    PtrList* cells = handler->GetCells();
    for (PtrListNode* node = cells ? cells->Head() : nullptr; node; node = node->next) {
        auto* cell = dynamic_cast<VRK3Cell*>(static_cast<VRK3Form*>(node->item));
        if (!cell) continue;
        if (tag == TagREGN) {
            // A cell has one region, so the count is 1 here as well, and its references are not
            // walked.
            if (cell->GetRegion() == record) rows->push_back({cell, 1});
            continue;
        }
        const int count = CountReferences(IsActorTag(tag) ? cell->GetMobileReferences() : cell->GetOtherReferences(), record);
        // A cell whose references to the record are all deleted counts 0 and gets no row.
        if (count > 0) rows->push_back({cell, count});
    }
}

} // namespace

// A null handler or record gives two empty lists, so the scans below can use both without testing
// them.
UseReportRows FindUseReportRows(DataHandler* handler, VRK3Form* record) {
    UseReportRows rows;
    if (!handler || !record) return rows;
    FindUsers(handler, record, &rows.users);
    FindCells(handler, record, &rows.cells);
    return rows;
}

// A null record gives false. Magic effects and scripts pass this test, but FindCells returns no
// cells for them, so there is no row to click.
bool UseReportCellsArePlaces(VRK3Form* record) {
    const std::uint32_t tag = record ? record->GetTag() : 0;
    return record && tag != TagSPEL && tag != TagENCH && tag != TagLEVI && tag != TagLTEX;
}

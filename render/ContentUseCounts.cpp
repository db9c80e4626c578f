/*
 * Raises and lowers the use counts of objects held inside other objects. A walk over spells,
 * inventory or leveled entries ends in one step per use, with a flag choosing up or down. Adding
 * and removing a reference walk the contents as they are at that moment, so the two cancel out
 * only if an edit in between went through the adjusting call. That call takes the old contents off
 * and puts the new ones on.
 */
#include "render/ContentUseCounts.h"

#include "actors/VRK3Actor.h"
#include "objects/LeveledListRecord.h"
#include "objects/SpellList.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"

#include <cstdlib>

namespace {

constexpr std::uint32_t TagCREA = MakeTag("CREA");
constexpr std::uint32_t TagNPC = MakeTag("NPC_");
constexpr std::uint32_t TagCONT = MakeTag("CONT");
constexpr std::uint32_t TagLEVI = MakeTag("LEVI");
constexpr std::uint32_t TagLEVC = MakeTag("LEVC");

bool HasSpells(std::uint32_t tag) {
    return tag == TagCREA || tag == TagNPC;
}
bool HasInventory(std::uint32_t tag) {
    return HasSpells(tag) || tag == TagCONT;
}

void Use(VRK3Object* object, bool add, std::int64_t times) {
    if (!object) return;
    for (std::int64_t i = 0; i < times; ++i)
        add ? object->IncrementUseCount() : object->DecrementUseCount();
}

// `times` uses of each spell (creatures and NPCs) and |count| x `times` of
// each inventory item.
void CountContents(VRK3Object* object, bool add, std::int64_t times) {
    // Containers go through the same VRK3Actor cast; an object that fails it counts nothing.
    if (!object || times <= 0 || !HasInventory(object->GetTag())) return;
    auto* actor = dynamic_cast<VRK3Actor*>(object);
    if (!actor) return;
    if (HasSpells(object->GetTag())) {
        // Nodes are read as objects only once the list is resolved. An unresolved spell list does
        // not keep the inventory below from being counted.
        if (SpellList* spells = actor->GetSpellList(); spells && spells->IsResolved())
            for (LinkListNode* node = spells->GetItems().Head(); node; node = node->next)
                Use(node->As<VRK3Object>(), add, times);
    }
    if (!actor->GetInventory().IsResolved()) return;
    // The sign of a count is dropped: an entry of -3 in an object used twice gives 6 uses.
    for (const ContainerObject& entry : actor->GetInventory().GetEntries())
        Use(entry.object, add, std::llabs(static_cast<long long>(entry.count)) * times);
}

LeveledList* LeveledContents(VRK3Object* object) {
    if (!object) return nullptr;
    if (object->GetTag() == TagLEVI)
        if (auto* list = dynamic_cast<VRK3ObjectLEVI*>(object)) return &list->GetList();
    if (object->GetTag() == TagLEVC)
        if (auto* list = dynamic_cast<VRK3ObjectLEVC*>(object)) return &list->GetList();
    return nullptr;
}

void CountLeveledEntries(VRK3Object* object, bool add) {
    LeveledList* list = LeveledContents(object);
    if (!list || !list->IsResolved()) return;
    for (const LeveledEntry& entry : list->GetEntries())
        Use(entry.record, add, 1);
}

// The use count of the live object of that ID; 0 when there is none.
std::int64_t LiveUses(const char* id) {
    DataHandler* store = DataHandler::Current();
    VRK3Object* live = store && id ? store->FindObject(id) : nullptr;
    return live ? live->GetUseCount() : 0;
}

} // namespace

void AddReferenceContentUses(VRK3Object* reference) {
    if (reference) CountContents(reference->GetBaseObject(), true, 1);
}

void RemoveReferenceContentUses(VRK3Object* reference) {
    if (reference) CountContents(reference->GetBaseObject(), false, 1);
}

void AdjustContentUseCounts(VRK3Object* oldObject, VRK3Object* newObject) {
    // The new object's tag chooses the walk for both; the old one's is used only when there is no
    // new one.
    VRK3Object* tagged = newObject ? newObject : oldObject;
    if (!tagged) return;
    const std::uint32_t tag = tagged->GetTag();
    if (tag == TagLEVI || tag == TagLEVC) {
        CountLeveledEntries(oldObject, false);
        CountLeveledEntries(newObject, true);
        return;
    }
    if (!HasInventory(tag)) return;
    // With an old object given, both lookups use its ID, so both sides are multiplied by the same
    // live count. For an NPC with 3 uses whose entry goes from 2 to 5, the item loses 6 uses and
    // gains 15.
    if (oldObject) CountContents(oldObject, false, LiveUses(oldObject->GetID()));
    if (newObject) CountContents(newObject, true, LiveUses((oldObject ? oldObject : newObject)->GetID()));
}

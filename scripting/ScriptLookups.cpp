/*
 * Turns an ID into a record by picking the store search that fits the kind of lookup. Six kinds
 * share the object search, which isn't told which of them is meant, so a caller that needs a
 * leveled list or a listable item runs the matching tag test on the result. Script IDs go through
 * FindScriptByID instead of a direct store call.
 */
#include "scripting/ScriptLookups.h"

#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "scripting/Script.h"

namespace {
constexpr std::uint32_t TagLEVC = MakeTag("LEVC");
constexpr std::uint32_t TagLEVI = MakeTag("LEVI");
constexpr std::uint32_t TagCREA = MakeTag("CREA");
constexpr std::uint32_t TagNPC_ = MakeTag("NPC_");
// Kinds a leveled item list cannot hold.
constexpr std::uint32_t kNotListable[] = {
    MakeTag("DOOR"), MakeTag("ENCH"), TagCREA,         TagLEVC,         MakeTag("ACTI"),
    MakeTag("SPEL"), MakeTag("BODY"), MakeTag("STAT"), MakeTag("CONT"), TagNPC_,
};
} // namespace

bool IsPlayerID(const char* id) {
    return id && platform::EqualsNoCase(id, "Player");
}

bool IsLeveledCreatureTag(std::uint32_t tag) {
    return tag == TagLEVC;
}

bool IsCreatureOrListTag(std::uint32_t tag) {
    return tag == TagCREA || tag == TagNPC_ || tag == TagLEVC;
}

bool IsLeveledItemTag(std::uint32_t tag) {
    return tag == TagLEVI;
}

// Works by exclusion: a tag passes unless it is in kNotListable. LEVI therefore passes, so a
// leveled item list can be named as an entry, and a new record kind is accepted until it is added
// there.
bool IsListableItemTag(std::uint32_t tag) {
    for (std::uint32_t refused : kNotListable)
        if (tag == refused) return false;
    return true;
}

VRK3Form* LookUpScriptID(DataHandler* handler, IDLookup lookup, const char* id) {
    if (!handler || !id) return nullptr;
    switch (lookup) {
    case IDLookup::None:
        return nullptr;
    case IDLookup::Object:
    case IDLookup::Spell:
    case IDLookup::LeveledCreature:
    case IDLookup::CreatureOrList:
    case IDLookup::LeveledItem:
    case IDLookup::ListableItem:
        return handler->FindObject(id);
    case IDLookup::Actor:
        return handler->FindPersistentReference(id);
    case IDLookup::Script:
        return FindScriptByID(handler, id);
    case IDLookup::Sound:
        return handler->GetSound(id);
    case IDLookup::Topic:
        return handler->FindDialogue(id);
    case IDLookup::Cell:
        return handler->FindCell(id);
    case IDLookup::Faction:
        return handler->FindFaction(id);
    case IDLookup::Race:
        return handler->FindRace(id);
    case IDLookup::Region:
        return handler->FindRegion(id);
    }
    // Reached only by a value that has no case above.
    return nullptr;
}

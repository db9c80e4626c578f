/*
 * Compares two rows of an inventory or spell list for the list view's sort. The sign of the code
 * gives the direction and its absolute value the key; each comparison works out an ascending
 * answer and then applies the sign. The spell keys that depend on an NPC use EditedNPC and the
 * installed queries, both shared by all callers, so they have to be set before such a sort.
 */
#include "dialogs/ItemListOrder.h"

#include "actors/VRK3Container.h"
#include "objects/VRK3ObjectSPEL.h"
#include "records/ObjectTypes.h"
#include "records/VRK3Object.h"

#include <cstring>
#include <strings.h>

using namespace win;

int ItemSortCode = 0;
VRK3Object* EditedNPC = nullptr;

namespace {

EditedNPCQueries npcQueries;

// Brings the string comparisons, which may answer any number, to -1, 0 or 1.
int SignOf(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// A null object or an unknown tag gives an empty name, which sorts before the others.
const char* KindName(VRK3Object* object) {
    const int index = object ? GetObjectTypeIndex(object->GetTag()) : -1;
    return index < 0 ? "" : ObjectTypeNames[index];
}

int CompareIDs(VRK3Object* a, VRK3Object* b) {
    return SignOf(std::strcmp(a ? a->GetID() : "", b ? b->GetID() : ""));
}

float CastChanceOf(VRK3ObjectSPEL* spell) {
    // Without the query, or when it fails, the chance counts as 0 and the spell ranks with the
    // hopeless ones.
    CasterStats stats;
    if (!npcQueries.casterStats || !npcQueries.casterStats(EditedNPC, &stats)) return 0.0f;
    return spell->GetCastChance(stats, VRK3ObjectSPEL::HardestEffectSchool);
}

bool InRaceSpells(VRK3ObjectSPEL* spell) {
    return npcQueries.raceHasSpell && npcQueries.raceHasSpell(EditedNPC, spell);
}

// Larger first; equal values answer 1.
template <typename T> int LargerFirst(T a, T b) {
    return a > b ? -1 : 1;
}

} // namespace

int InventoryListCompare(win::LPARAM row1, win::LPARAM row2, win::LPARAM code) {
    const auto* a = reinterpret_cast<const ContainerObject*>(row1);
    const auto* b = reinterpret_cast<const ContainerObject*>(row2);
    const int sortCode = static_cast<int>(code);
    if (!a || !b) return sortCode < 0 ? -1 : 1;
    return CompareInventoryEntries(a->count, a->object, b->count, b->object, sortCode);
}

// Returns the replaced queries, so a caller can put them back.
EditedNPCQueries SetEditedNPCQueries(const EditedNPCQueries& queries) {
    const EditedNPCQueries previous = npcQueries;
    npcQueries = queries;
    return previous;
}

int CompareInventoryEntries(std::int32_t countA, VRK3Object* objectA, std::int32_t countB,
                            VRK3Object* objectB, int code) {
    const int sign = code < 0 ? -1 : 1;
    int order = 0;
    switch (code < 0 ? -code : code) {
    case 1:
        // Counts 3 and 5 give -1, so the 3 comes first; under code -1 the answer becomes 1.
        order = countA != countB ? (countA < countB ? -1 : 1) : CompareIDs(objectA, objectB);
        break;
    case 2:
        order = CompareIDs(objectA, objectB);
        break;
    case 3:
        order = SignOf(strcasecmp(KindName(objectA), KindName(objectB)));
        if (order == 0) order = CompareIDs(objectA, objectB);
        break;
    default:
        return sign;
    }
    return sign * order;
}

int SpellListCompare(LPARAM spell1, LPARAM spell2, LPARAM code) {
    const int sign = code < 0 ? -1 : 1;
    auto* a = reinterpret_cast<VRK3ObjectSPEL*>(spell1);
    auto* b = reinterpret_cast<VRK3ObjectSPEL*>(spell2);
    const LPARAM key = code < 0 ? -code : code;
    if (!a || !b) return sign;
    switch (key) {
    case 1:
        return sign * SignOf(strcasecmp(a->GetID(), b->GetID()));
    case 2: {
        const int order =
            strcasecmp(GetSpellTypeName(a->GetSpellType()), GetSpellTypeName(b->GetSpellType()));
        // Spells of one type stay by cost, larger first, in either direction.
        if (order == 0) return a->GetCost() == b->GetCost() ? sign : LargerFirst(a->GetCost(), b->GetCost());
        return sign * SignOf(order);
    }
    case 3:
        if (!EditedNPC) return sign;
        // Only a race spell against one that is not answers -1 before the sign; two race spells
        // answer 1.
        return sign * (InRaceSpells(a) && !InRaceSpells(b) ? -1 : 1);
    case 4:
        return sign * LargerFirst(a->GetCost(), b->GetCost());
    case 5:
        if (!EditedNPC) return sign;
        return sign * LargerFirst(CastChanceOf(a), CastChanceOf(b));
    default:
        return sign;
    }
}

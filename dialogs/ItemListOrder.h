#pragma once
// The order of the inventory lists (container, NPC and creature dialogs) and
// of the spell lists (NPC, creature and race dialogs). A click on a column
// header sorts by the column's code (column + 1); a second click on the same
// header sorts by the negated code, which reverses the order. Every such list
// shares the one code of its last sort.
#include "platform/ui/Windows.h"

#include <cstdint>

class VRK3Object;
struct CasterStats;

extern int ItemSortCode;

// Codes: 1 count (smaller first, ties by ID), 2 object ID (byte-wise,
// ascending), 3 the kind's display name (without regard to case, ties by
// ID). A negative code negates the answer, tie-breaks included; any other
// code answers 1 for a positive code and -1 otherwise.
int CompareInventoryEntries(std::int32_t countA, VRK3Object* objectA, std::int32_t countB,
                            VRK3Object* objectB, int code);
// The list-view callback of an inventory list whose rows' item data are
// inventory entries (ContainerObject).
int InventoryListCompare(win::LPARAM row1, win::LPARAM row2, win::LPARAM code);

// The NPC whose spells a spell list shows (the NPC dialog sets it), or null.
extern VRK3Object* EditedNPC;
// What the spell order asks of that NPC, filled by the NPC records' library:
// whether its race's spells hold the spell, and its attributes and skills.
struct EditedNPCQueries {
    bool (*raceHasSpell)(VRK3Object* npc, VRK3Object* spell) = nullptr;
    bool (*casterStats)(VRK3Object* npc, CasterStats* out) = nullptr;
};
EditedNPCQueries SetEditedNPCQueries(const EditedNPCQueries& queries);

// Row item data: spell records. Codes: 1 ID (without regard to case, equal
// IDs 0), 2 the type's name (without regard to case; one type by cost,
// larger first, whichever the direction), 3 the edited NPC's race spells
// first, 4 cost (larger first), 5 the edited NPC's cast chance (larger
// first). Codes 3 and 5 without an edited NPC, equal keys of codes 2 to 5 and
// any other code answer 1 for a positive code and -1 otherwise.
int SpellListCompare(win::LPARAM spell1, win::LPARAM spell2, win::LPARAM code);

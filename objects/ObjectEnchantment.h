#pragma once
// The enchantment of an armor piece, a piece of clothing, a book or a weapon:
// its ID until the item resolves its IDs, the enchantment record from then on.
// An item counts as one user of its enchantment.
#include "objects/ObjectLinkField.h"
#include "platform/WinTypes.h"

class DataHandler;
class VRK3Object;
class VRK3ObjectENCH;

namespace ObjectEnchantment {

// The record as the shared slots hand it out; null while unresolved or none.
VRK3ObjectENCH* Get(const ObjectLinkField& field);
// The SetEnchantment slot: holds the record as it is (use counts are the caller's).
void Set(ObjectLinkField& field, VRK3ObjectENCH* enchantment);

// Looks the ID up among the objects; an enchantment found gets one more use,
// anything else is reported ("Unable to locate Enchanting '%s'.") and the
// item has none.
void Resolve(ObjectLinkField& field, DataHandler* handler);
// Drops the enchantment, with the use the item gave it.
void Drop(ObjectLinkField& field);
// Drops an enchantment whose cast type the item may not have ("Enchanting
// '%s' has invalid cast type for object '%s'.").
void DropUnsuited(ObjectLinkField& field, VRK3Object* item);

// The "Enchanting:" box: selects the entry that begins with the enchantment's
// ID, or the first (empty) one; reads back the selected entry's record.
void FillDialog(win::HWND dialog, const ObjectLinkField& field);
void ReadDialog(win::HWND dialog, ObjectLinkField& field);

} // namespace ObjectEnchantment

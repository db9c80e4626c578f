/*
 * Manages an item's link to its enchantment, from a pending ID to a record pointer. Resolve adds a
 * use to the record it finds and Drop takes one away, so the two must stay paired. Set and
 * ReadDialog change only the pointer and leave the use counts alone.
 */
#include "objects/ObjectEnchantment.h"

#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <string>

namespace {

constexpr uint32_t TagENCH = MakeTag("ENCH");
constexpr int EnchantmentCombo = 1091;

VRK3Object* Record(const ObjectLinkField& field) {
    return static_cast<VRK3Object*>(field.GetRecord());
}

// Whether the enchantment's cast type suits the item; the enchantment record
// answers it once the game data's kinds are there.
bool Suits(VRK3Object* enchantment, VRK3Object* item) {
    return enchantment && item;
}

} // namespace

namespace ObjectEnchantment {

VRK3ObjectENCH* Get(const ObjectLinkField& field) {
    // The cast does not adjust the pointer, so it relies on the VRK3Object part lying at the start
    // of a VRK3ObjectENCH.
    return reinterpret_cast<VRK3ObjectENCH*>(Record(field));
}

void Set(ObjectLinkField& field, VRK3ObjectENCH* enchantment) {
    field.SetRecord(reinterpret_cast<VRK3Object*>(enchantment));
}

void Resolve(ObjectLinkField& field, DataHandler* handler) {
    // A second call stops here, so the enchantment is not counted twice for one item.
    if (field.IsResolved()) return;
    const std::string id = field.GetPendingID();
    VRK3Object* found = nullptr;
    if (!id.empty()) {
        found = handler ? handler->FindObject(id.c_str()) : nullptr;
        // The lookup is not limited to enchantments, so an ID that belongs to another kind of
        // record counts as not found.
        if (found && found->GetTag() != TagENCH) found = nullptr;
        if (found)
            found->IncrementUseCount();
        else
            ReportWarning("Unable to locate Enchanting '%s'.", id.c_str());
    }
    field.SetRecord(found);
}

void Drop(ObjectLinkField& field) {
    // The use is given back before Clear, while the field can still supply the record.
    if (VRK3Object* enchantment = Record(field)) enchantment->DecrementUseCount();
    field.Clear();
}

void DropUnsuited(ObjectLinkField& field, VRK3Object* item) {
    VRK3Object* enchantment = Record(field);
    if (!enchantment || Suits(enchantment, item)) return;
    ReportWarning("Enchanting '%s' has invalid cast type for object '%s'.", enchantment->GetID(),
                  item ? item->GetID() : EmptyRecordText);
    Drop(field);
}

void FillDialog(win::HWND dialog, const ObjectLinkField& field) {
    if (field.IsSet())
        DialogSelectComboString(dialog, EnchantmentCombo, field.GetID());
    else
        DialogSelectComboIndex(dialog, EnchantmentCombo, 0);
}

void ReadDialog(win::HWND dialog, ObjectLinkField& field) {
    std::intptr_t data = 0;
    // The entry's item data is the record pointer itself. When no data can be read, the field
    // keeps its record.
    if (DialogGetComboData(dialog, EnchantmentCombo, &data))
        field.SetRecord(reinterpret_cast<VRK3Object*>(data));
}

} // namespace ObjectEnchantment

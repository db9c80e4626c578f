/*
 * Ties an item's enchantment field to its ENAM sub-record and its combo box, where an entry's data
 * is the enchantment pointer itself.
 */
#include "objects/EnchantableItem.h"

#include "objects/ComboFillers.h"
#include "records/DialogControls.h"
#include "records/VRK3File.h"

namespace {
constexpr uint32_t TagENAM = MakeTag("ENAM");
}

void EnchantableItem::SetEnchantmentID(const char* id) {
    enchantment_.SetID(id);
    SetFlag8(false);
}

bool EnchantableItem::ReadEnchantment(VRK3File* file, uint32_t tag) {
    if (tag != TagENAM) return false;
    enchantment_.ReadID(file);
    return true;
}

void EnchantableItem::FillEnchantment(win::HWND dialog) const {
    if (enchantment_.HasEnchantment())
        DialogSelectComboString(dialog, EnchantingComboId, enchantment_.GetEnchantmentID());
    else
        DialogSelectEntry(dialog, EnchantingComboId, 0);
}

void EnchantableItem::ReadEnchantment(win::HWND dialog) {
    // Without a selection the item keeps its enchantment; an entry whose data is 0 gives a null
    // pointer and so clears it.
    if (DialogGetSelectedEntry(dialog, EnchantingComboId) < 0) return;
    const std::intptr_t data = DialogGetSelectedData(dialog, EnchantingComboId, 0);
    enchantment_.SetEnchantment(reinterpret_cast<VRK3ObjectENCH*>(data));
}

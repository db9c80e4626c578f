#pragma once
// The base of the items that can carry an enchantment (armor, clothing, books,
// weapons): the enchantment field with its sub-record, copy, resolution and
// dialog box, so each kind states only its own rules about it.
#include "objects/EnchantmentField.h"
#include "objects/ObjectRecord.h"
#include "records/BoundObject.h"

class EnchantableItem : public ObjectRecord<BoundObject> {
public:
    VRK3ObjectENCH* GetEnchantment() override { return enchantment_.GetEnchantment(); }
    // Holds the enchantment, which counts the item as one of its users.
    void SetEnchantment(VRK3ObjectENCH* enchantment) override { enchantment_.SetEnchantment(enchantment); }

    // The enchantment's ID as it would be saved (empty when none).
    const char* GetEnchantmentID() const { return enchantment_.GetEnchantmentID(); }
    // An ID to resolve with the record's other IDs.
    void SetEnchantmentID(const char* id);

protected:
    EnchantableItem(uint32_t tag, ObjectFields::Form form) : ObjectRecord(tag, form) {}

    // ENAM: read whole, written only when an enchantment is set.
    bool ReadEnchantment(VRK3File* file, uint32_t tag);
    void WriteEnchantment(VRK3File* file) const { enchantment_.Save(file); }
    void CopyEnchantment(const EnchantableItem& other) { enchantment_.CopyFrom(other.enchantment_); }
    // Looks the enchantment up (one more use for it) and drops it, with that
    // use, when its cast type does not suit the item.
    void ResolveEnchantment(DataHandler* handler, bool lineEndInMessage = false) {
        enchantment_.Resolve(handler, this, lineEndInMessage);
    }
    // The "Enchanting:" box: selects the entry that begins with the
    // enchantment's ID, or the first (empty) one; reads back the selected entry's record.
    void FillEnchantment(win::HWND dialog) const;
    void ReadEnchantment(win::HWND dialog);

    EnchantmentField enchantment_;
};

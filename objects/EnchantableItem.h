#pragma once
// The base of the items that can carry an enchantment (armor, clothing, books,
// weapons): the enchantment field with its sub-record, copy, resolution and
// dialog box, so each kind states only when an enchantment suits it.
#include "objects/ObjectLinkField.h"
#include "objects/ObjectRecord.h"
#include "records/BoundObject.h"

class EnchantableItem : public ObjectRecord<BoundObject> {
public:
    VRK3ObjectENCH* GetEnchantment() override;
    void SetEnchantment(VRK3ObjectENCH* enchantment) override;

    // The enchantment's ID as it would be saved (empty when none).
    const char* GetEnchantmentID() const { return enchantment_.GetID(); }
    // An ID to resolve with the record's other IDs.
    void SetEnchantmentID(const char* id);

protected:
    EnchantableItem(uint32_t tag, ObjectFields::Form form) : ObjectRecord(tag, form) {}

    // ENAM: read whole, written only when an enchantment is set.
    bool ReadEnchantment(VRK3File* file, uint32_t tag);
    void WriteEnchantment(VRK3File* file) const;
    void CopyEnchantment(const EnchantableItem& other) { enchantment_.CopyFrom(other.enchantment_); }
    // Looks the enchantment up (one more use for it) and drops it, with that
    // use, when its cast type does not suit the item.
    void ResolveEnchantment(DataHandler* handler) {
        LookUpEnchantment(handler);
        DropUnsuitedEnchantment();
    }
    void LookUpEnchantment(DataHandler* handler);
    void DropUnsuitedEnchantment();
    void DropEnchantment();
    void FillEnchantment(win::HWND dialog) const;
    void ReadEnchantment(win::HWND dialog);

    ObjectLinkField enchantment_;
};

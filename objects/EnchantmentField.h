#pragma once
// The enchantment of an enchantable item (armor, clothing, books, weapons):
// the enchantment's ID as read from ENAM until the item resolves its IDs, the
// enchantment record once it has. The item's use of the enchantment is
// counted on the enchantment (its use count) exactly while the field holds
// it: resolving raises the count, dropping an enchantment that does not suit
// the item, replacing it or clearing the field lowers it again.
#include <string>

class DataHandler;
class VRK3File;
class VRK3Object;
class VRK3ObjectENCH;

class EnchantmentField {
public:
    EnchantmentField() = default;
    // Touches no enchantment: the store deletes its records in any order.
    ~EnchantmentField() = default;
    EnchantmentField(const EnchantmentField&) = delete;
    EnchantmentField& operator=(const EnchantmentField&) = delete;

    // The ID of an ENAM sub-record (the whole sub-record, cut at a zero).
    void ReadID(VRK3File* file);
    void SetID(const char* id);
    // Holds the enchantment (null: none), counting the use.
    void SetEnchantment(VRK3ObjectENCH* enchantment);

    bool IsResolved() const { return resolved_; }
    VRK3ObjectENCH* GetEnchantment() const { return resolved_ ? enchantment_ : nullptr; }
    // The ID to write or show: the enchantment's own once resolved.
    const char* GetEnchantmentID() const;
    bool HasEnchantment() const { return *GetEnchantmentID() != 0; }

    // Looks the ID up: an enchantment found is held and counted, then kept only
    // when its cast type suits the item ("Enchanting '%s' has invalid cast
    // type for object '%s'."); an ID that names no enchantment gives "Unable
    // to locate Enchanting '%s'." (with CR LF after it when asked).
    void Resolve(DataHandler* handler, VRK3Object* item, bool lineEndInMessage = false);
    // Takes the other field's enchantment in the state it is in.
    void CopyFrom(const EnchantmentField& other);
    // Writes ENAM when an enchantment is set.
    void Save(VRK3File* file) const;

private:
    std::string id_;
    VRK3ObjectENCH* enchantment_ = nullptr;
    bool resolved_ = true;
};

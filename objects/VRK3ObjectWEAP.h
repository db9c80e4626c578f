#pragma once
// A weapon (WEAP): every weapon from daggers to bows, and the ammunition
// (thrown weapons, arrows, bolts), with its damage, condition and an optional
// enchantment. Ammunition carries no script and only enchantments that are
// cast when it strikes. A record tagged AMMO is read, copied and written as a
// weapon that keeps its tag.
#include "objects/EnchantableItem.h"

class TextExportFile;
class TextImportFile;

struct ObjectTypeTable;

class VRK3ObjectWEAP : public EnchantableItem {
public:
    // WPDT, 32 bytes, in file layout.
    struct Data {
        float weight = 0.0f;
        int32_t value = 0;
        int8_t type = 0; // 0 "ShortBladeOneHand" to 13 "Bolt"
        uint8_t padding = 0;
        uint16_t health = 0;
        float speed = 0.0f;
        float reach = 0.0f;
        uint16_t enchantPoints = 0;
        uint8_t damage[6] = {}; // by Damage: chop, slash, thrust, each minimum then maximum
        uint8_t flags = 0;
        uint8_t flagsPadding[3] = {};
    };
    // The older WPDT of 56 bytes: fourteen 32-bit words, read only.
    struct OldData {
        float weight;
        int32_t value, type, health;
        float speed, reach;
        int32_t enchantPoints, chopMin, chopMax, slashMin, slashMax, thrustMin, thrustMax, flags;
    };
    enum Damage { ChopMin, ChopMax, SlashMin, SlashMax, ThrustMin, ThrustMax, DamageCount };
    static constexpr int TypeCount = 14;
    static constexpr int FirstAmmoType = 11; // thrown weapons, arrows and bolts
    static constexpr uint8_t IgnoresResistanceFlag = 0x1;
    static constexpr uint8_t SilverFlag = 0x2;

    // The ranges the dialog's number fields hold, so a number never is cut to
    // a field's width.
    struct Limits {
        static constexpr uint32_t Value = INT32_MAX;
        static constexpr uint32_t Health = UINT16_MAX;
        static constexpr uint32_t EnchantPoints = UINT16_MAX;
        static constexpr uint32_t Damage = UINT8_MAX;
        static constexpr uint32_t DamageMaximumLow = 1;
    };

    VRK3ObjectWEAP();

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    int32_t GetTypeIndex() override { return data_.type; }
    const char* GetTypeName() override;
    // The names of the types by number, as the edit dialog lists them.
    static const ObjectTypeTable& GetTypeTable();
    float GetWeight() override { return data_.weight; }
    int32_t GetValue() override { return data_.value; }
    int32_t GetHealth() override { return data_.health; }
    int32_t GetEnchantPoints() override { return data_.enchantPoints; }
    void Resolve(DataHandler* handler) override;
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;

    bool IsAmmo() const { return data_.type >= FirstAmmoType; }

    Data& GetData() { return data_; }

    // ID, name, type, type name, weight, value, enchant points, health,
    // speed, reach, the six damage numbers, and the "Ignores Normal Weapon
    // Resistance" flag.
    void ExportFields(TextExportFile& file);
    void ImportColumns(TextImportFile& file);

private:
    void ReadData(VRK3File* file);

    Data data_;
};
static_assert(sizeof(VRK3ObjectWEAP::Data) == 32);
static_assert(sizeof(VRK3ObjectWEAP::OldData) == 56);

void ExportWeaponData(const char* path, bool modifiedOnly);
void ImportWeaponData(const char* path);

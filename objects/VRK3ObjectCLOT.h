#pragma once
// A piece of clothing (CLOT): a wearable item with a clothing type, the body
// parts it shows on its wearer and an optional enchantment. A robe or a skirt
// also covers the body slots under it.
#include "objects/BipedParts.h"
#include "objects/EnchantableItem.h"

class BodyPartTarget;
class TextExportFile;
class TextImportFile;

struct ObjectTypeTable;

class VRK3ObjectCLOT : public EnchantableItem {
public:
    // CTDT, 12 bytes, in file layout. Only the low byte of the type word is
    // the type; the other three are kept as read.
    struct Data {
        int8_t type = 0; // 0 "Pants" to 9 "Amulet"
        uint8_t typePadding[3] = {};
        float weight = 0.0f;
        uint16_t value = 0;
        uint16_t enchantPoints = 0;
    };
    // The older CTDT of 16 bytes: four 32-bit words.
    struct OldData {
        int32_t type = 0;
        float weight = 0.0f;
        uint32_t value = 0;
        uint32_t enchantPoints = 0;
    };
    static constexpr int TypeCount = 10;
    enum Type { Pants, Shoes, Shirt, Belt, Robe, RightGlove, LeftGlove, Skirt, Ring, Amulet };

    VRK3ObjectCLOT();

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    int32_t GetTypeIndex() override { return data_.type; }
    const char* GetTypeName() override;
    // The names of the types by number, as the edit dialog lists them.
    static const ObjectTypeTable& GetTypeTable();
    float GetWeight() override { return data_.weight; }
    int32_t GetValue() override { return data_.value; }
    bool IsLeftPart() override { return data_.type == LeftGlove; }
    int32_t GetEnchantPoints() override { return data_.enchantPoints; }
    void Resolve(DataHandler* handler) override;
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;

    // Covers the slots a robe or a skirt hides, then puts the body parts into
    // the wearer's set; belts, rings and amulets show nothing.
    void AttachBodyParts(BodyPartTarget& set, bool female, bool firstPerson);

    Data& GetData() { return data_; }
    BipedParts& GetParts() { return parts_; }

    // ID, name, type, type name, weight, value, enchant points.
    void ExportFields(TextExportFile& file);
    void ImportColumns(TextImportFile& file);

private:
    void ReadData(VRK3File* file);

    Data data_;
    BipedParts parts_;
};
static_assert(sizeof(VRK3ObjectCLOT::Data) == 12);
static_assert(sizeof(VRK3ObjectCLOT::OldData) == 16);

void ExportClothingData(const char* path, bool modifiedOnly);
void ImportClothingData(const char* path);

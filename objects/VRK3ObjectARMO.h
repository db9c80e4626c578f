#pragma once
// An armor piece (ARMO): a wearable item with an armor type, a rating, the
// body parts it shows on its wearer and an optional enchantment. Its weight
// class (light, medium, heavy) follows from its weight and its type.
#include "objects/BipedParts.h"
#include "objects/EnchantableItem.h"

class BodyPartTarget;
class TextExportFile;
class TextImportFile;

struct ObjectTypeTable;

class VRK3ObjectARMO : public EnchantableItem {
public:
    // AODT, 24 bytes, in file layout.
    struct Data {
        int32_t type = 0; // 0 "Helmet" to 10 "Right Bracer"
        float weight = 0.0f;
        uint32_t value = 0;
        uint32_t health = 0;
        uint32_t enchantPoints = 0;
        uint32_t armorRating = 0;
    };
    static constexpr int TypeCount = 11;
    enum WeightClass { Light = 0, Medium = 1, Heavy = 2 };

    VRK3ObjectARMO();

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    int32_t GetTypeIndex() override { return data_.type; }
    const char* GetTypeName() override;
    // The names of the types by number, as the edit dialog lists them.
    static const ObjectTypeTable& GetTypeTable();
    float GetWeight() override { return data_.weight; }
    int32_t GetValue() override { return static_cast<int32_t>(data_.value); }
    int32_t GetHealth() override { return static_cast<int32_t>(data_.health); }
    bool IsLeftPart() override;
    int32_t GetEnchantPoints() override { return static_cast<int32_t>(data_.enchantPoints); }
    void Resolve(DataHandler* handler) override;
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;

    // By the type's base weight (its game setting) and "fLightMaxMod" and "fMedMaxMod".
    int GetWeightClass();
    // The weight class of a piece of the type and weight (Light for an unknown type of no weight).
    static int WeightClassOf(int type, float weight);
    // The rating a wearer gets from this piece: scaled by the wearer's skill
    // of the weight class over "iBaseArmorSkill"; a weightless piece gives its rating.
    float GetArmorRating(VRK3Object* wearer);
    float GetArmorRatingForSkill(int skillValue);
    // The female part of the entry when female and it has one, else the male part.
    VRK3Object* GetPartForSex(bool female, int entry);
    // Puts the body parts into the wearer's set; a helmet frees the hair slot first.
    void AttachBodyParts(BodyPartTarget& set, bool female, bool firstPerson);

    Data& GetData() { return data_; }
    BipedParts& GetParts() { return parts_; }

    // ID, name, type, type name, weight, value, enchant points, health, rating.
    void ExportFields(TextExportFile& file);
    void ImportColumns(TextImportFile& file);

private:
    BipedParts parts_;
    Data data_;
};
static_assert(sizeof(VRK3ObjectARMO::Data) == 24);

// The value of a skill of the wearer (skills numbered as the skills table);
// the actor records answer it. Without a query every skill is 0.
using WearerSkillQuery = int (*)(VRK3Object* wearer, int skill);
WearerSkillQuery SetWearerSkillQuery(WearerSkillQuery query);

void ExportArmorData(const char* path, bool modifiedOnly);
void ImportArmorData(const char* path);

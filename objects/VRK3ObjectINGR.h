#pragma once
// An ingredient (INGR): an item of up to four magic effects that alchemy
// brings out, each aimed at a skill or an attribute where the effect asks for one.
#include "objects/ObjectRecord.h"
#include "records/BoundObject.h"

class TextExportFile;
class TextImportFile;

class VRK3ObjectINGR : public ObjectRecord<BoundObject> {
public:
    static constexpr int EffectCount = 4;
    // IRDT, 56 bytes, in file layout. An empty slot has effect -1.
    struct Data {
        float weight = 0.0f;
        int32_t value = 0;
        int32_t effects[EffectCount] = {-1, -1, -1, -1};
        int32_t skills[EffectCount] = {-1, -1, -1, -1};
        int32_t attributes[EffectCount] = {-1, -1, -1, -1};
    };
    // An older IRDT of 60 bytes is read and its first 56 bytes taken.
    static constexpr uint32_t OldDataSize = 60;

    VRK3ObjectINGR();

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    float GetWeight() override { return data_.weight; }
    int32_t GetValue() override { return data_.value; }
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;

    Data& GetData() { return data_; }
    // ID, name, weight, value; the effects are not exported.
    void ExportFields(TextExportFile& file);
    void ImportColumns(TextImportFile& file);

private:
    void ReadData(VRK3File* file);
    void FillEffect(win::HWND dialog, int slot);
    void ReadEffect(win::HWND dialog, int slot);

    Data data_;
};
static_assert(sizeof(VRK3ObjectINGR::Data) == 56);

void ExportIngredientData(const char* path, bool modifiedOnly);
void ImportIngredientData(const char* path);

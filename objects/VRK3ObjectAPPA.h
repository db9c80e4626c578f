#pragma once
// An alchemy apparatus (APPA): a mortar and pestle, alembic, calcinator or
// retort, with the quality it brings to potion making.
#include "objects/ObjectRecord.h"
#include "records/BoundObject.h"

class TextExportFile;
class TextImportFile;

struct ObjectTypeTable;

class VRK3ObjectAPPA : public ObjectRecord<BoundObject> {
public:
    // AADT, 16 bytes, in file layout.
    struct Data {
        int32_t type = 0; // 0 "Mortar/Pestle", 1 "Alembic", 2 "Calcinator", 3 "Retort"
        float quality = 0.0f;
        float weight = 0.0f;
        int32_t value = 0;
    };
    static constexpr int TypeCount = 4;

    VRK3ObjectAPPA();

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    int32_t GetTypeIndex() override { return data_.type; }
    // The empty text for a type outside 0 to 3.
    const char* GetTypeName() override;
    // The names of the types by number, as the edit dialog lists them.
    static const ObjectTypeTable& GetTypeTable();
    float GetWeight() override { return data_.weight; }
    int32_t GetValue() override { return data_.value; }
    float GetQuality() override { return data_.quality; }
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;

    Data& GetData() { return data_; }
    // ID, name, type, type name, weight, value, quality.
    void ExportFields(TextExportFile& file);
    void ImportColumns(TextImportFile& file);

private:
    Data data_;
};
static_assert(sizeof(VRK3ObjectAPPA::Data) == 16);

void ExportApparatusData(const char* path, bool modifiedOnly);
void ImportApparatusData(const char* path);

#pragma once
// A miscellaneous item (MISC): anything carried that is no other kind of item;
// gold, soul gems and keys among them (a key has bit 0x1 of its flags).
#include "objects/ObjectRecord.h"
#include "records/BoundObject.h"

class TextExportFile;
class TextImportFile;

class VRK3ObjectMISC : public ObjectRecord<BoundObject> {
public:
    // MCDT, 12 bytes, in file layout.
    struct Data {
        float weight = 0.0f;
        int32_t value = 0;
        uint32_t flags = 0;
    };
    static constexpr uint32_t KeyFlag = 0x1;

    VRK3ObjectMISC();

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    float GetWeight() override { return data_.weight; }
    int32_t GetValue() override { return data_.value; }
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;

    bool IsKey() const { return data_.flags & KeyFlag; }
    void SetKey(bool key) { data_.flags = key ? data_.flags | KeyFlag : data_.flags & ~KeyFlag; }
    Data& GetData() { return data_; }

    // ID, name, weight, value; the key flag is neither exported nor imported.
    void ExportFields(TextExportFile& file);
    void ImportColumns(TextImportFile& file);

private:
    Data data_;
};
static_assert(sizeof(VRK3ObjectMISC::Data) == 12);

void ExportMiscellaneousItemData(const char* path, bool modifiedOnly);
void ImportMiscellaneousItemData(const char* path);

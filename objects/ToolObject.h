#pragma once
// The shape lockpicks, probes and repair items share: an item with a quality
// and a number of uses in a 16-byte data block. Each kind names its tags and
// the order of the two numbers in its block.
#include "objects/ObjectRecord.h"
#include "records/BoundObject.h"

class TextExportFile;
class TextImportFile;

class ToolObject : public ObjectRecord<BoundObject> {
public:
    struct Data {
        float weight = 0.0f;
        int32_t value = 0;
        float quality = 0.0f;
        int32_t uses = 0;
    };

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    float GetWeight() override { return data_.weight; }
    int32_t GetValue() override { return data_.value; }
    float GetQuality() override { return data_.quality; }
    int32_t GetUses() override { return data_.uses; }
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;

    Data& GetData() { return data_; }
    // ID, name, weight, value, quality, uses (quality first for every kind).
    void ExportFields(TextExportFile& file);
    void ImportColumns(TextImportFile& file);

protected:
    // usesFirst: the block stores uses at offset 8 and quality at 12.
    ToolObject(uint32_t tag, uint32_t dataTag, bool usesFirst);

private:
    uint32_t dataTag_;
    bool usesFirst_;
    Data data_;
};
static_assert(sizeof(ToolObject::Data) == 16);

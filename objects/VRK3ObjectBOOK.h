#pragma once
// A book (BOOK): a readable item, or with its scroll flag a scroll, with the
// text shown when it is read, the skill reading it teaches and, for a scroll,
// an enchantment cast once when it is read.
#include "objects/EnchantableItem.h"

#include <string>

class TextExportFile;
class TextImportFile;

class VRK3ObjectBOOK : public EnchantableItem {
public:
    // BKDT, 20 bytes, in file layout.
    struct Data {
        float weight = 0.0f;
        uint32_t value = 0;
        uint32_t scroll = 0; // 0 a book, any other value a scroll
        int32_t skill = 0;   // -1 none, else the skill reading it teaches
        uint32_t enchantPoints = 0;
    };

    VRK3ObjectBOOK();

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    float GetWeight() override { return data_.weight; }
    int32_t GetValue() override { return static_cast<int32_t>(data_.value); }
    int32_t GetEnchantPoints() override { return static_cast<int32_t>(data_.enchantPoints); }
    void Resolve(DataHandler* handler) override;
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;

    bool IsScroll() const { return data_.scroll != 0; }
    // The text with its mark-up; the empty text when the book has none.
    const char* GetText() const { return text_.c_str(); }
    bool HasText() const { return hasText_; }
    // A null or empty text leaves the book without text.
    void SetText(const char* text);

    Data& GetData() { return data_; }

    // ID, name, text, weight, value, skill, scroll flag, enchant points.
    void ExportFields(TextExportFile& file);
    void ImportColumns(TextImportFile& file);

private:
    void ReadText(VRK3File* file);

    Data data_;
    std::string text_;
    bool hasText_ = false;
};
static_assert(sizeof(VRK3ObjectBOOK::Data) == 20);

void ExportBookData(const char* path, bool modifiedOnly);
void ImportBookData(const char* path);

#pragma once
// One game setting (GMST): the value of one row of the defaults table, a text,
// a whole number or a float by the row's type. There is exactly one record per
// row, held by the store's GameSettingTable; loading never creates or destroys
// one, a data file only changes its value. The record has no name of its own:
// its name is its row's.
#include "objects/GameSettingDefaults.h"
#include "records/VRK3Form.h"

#include <cstdint>
#include <string>

class VRK3GameSetting : public VRK3Form {
public:
    // The setting of one row with its default value.
    explicit VRK3GameSetting(std::uint32_t row);
    ~VRK3GameSetting() override;

    // STRV, INTV or FLTV by the row's type; other sub-records are passed over.
    bool Load(VRK3File* file) override;
    // NAME (no zero byte), then STRV (no zero byte, only when not empty), INTV
    // or FLTV. A text setting without a value writes nothing and gives false.
    bool Save(VRK3File* file) override;

    // Back to the row's default: the value, no flags, no source file.
    void Reset();

    std::uint32_t GetIndex() const { return row_; }
    const char* GetName() const { return GetGameSettingDefault(row_).name.data(); }
    GameSettingType GetType() const { return type_; }

    // A text setting's value, or null when it has none (an empty text stored
    // by the window or an import). Null for numeric settings.
    const char* GetText() const { return text_; }
    // The text to show: the value, or the row's default when there is none.
    const char* GetShownText() const;
    std::int32_t GetInt() const { return integer_; }
    float GetFloat() const { return floating_; }
    // Replaces a text setting's value with a copy (an empty or null text
    // leaves it without one); ignored for numeric settings, as are the others
    // for the types they do not fit.
    void SetText(const char* text);
    void SetInt(std::int32_t value);
    void SetFloat(float value);

    // The value as the window shows it: "%.4f", "%d" or the shown text.
    std::string GetValueText() const;

private:
    void FreeText();

    std::uint32_t row_;
    GameSettingType type_;
    // The value: the row's default text itself until it is changed, then an
    // owned copy (so resetting 1,521 settings allocates nothing).
    const char* text_ = nullptr;
    char* ownedText_ = nullptr;
    std::int32_t integer_ = 0;
    float floating_ = 0.0f;
};

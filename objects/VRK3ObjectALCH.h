#pragma once
// A potion (ALCH): an item with a model, an icon, a name, a script and up to
// eight magic effects, and a value that is computed from them unless set by
// hand. Potions can be placed and carried; they live in the store's object
// list.
#include "objects/EffectList.h"
#include "objects/ObjectScriptField.h"
#include "records/BoundObject.h"

#include <cstdint>

class TextExportFile;

class VRK3ObjectALCH : public BoundObject {
public:
    static constexpr std::uint16_t FlagAutoCalc = 0x1;

    // Auto-calculated, no effects, no script.
    VRK3ObjectALCH();
    ~VRK3ObjectALCH() override;

    bool Load(VRK3File* file) override;
    // NAME, MODL, TEXT (the icon), SCRI, FNAM (each only when set), ALDT, an
    // ENAM per used slot.
    bool Save(VRK3File* file) override;
    // Weight, value, effects, flags, ID, name, model, icon, script, and the
    // resolved, persistent and blocked flags; modified unless loading.
    void CopyFrom(VRK3Object* source, bool flag) override;
    const char* GetName() override;
    const char* GetIcon() override;
    const char* GetModel() override;
    Script* GetScript() override;
    float GetWeight() override { return weight_; }
    std::int32_t GetValue() override { return value_; }
    // After every file: amounts follow the effects, then the automatic value
    // and the script.
    void Resolve(DataHandler* handler) override;
    bool IsAutoCalc() override { return flags_ & FlagAutoCalc; }
    void SetAutoCalc(bool on) override;
    void SetModel(const char* path) override;
    // The Alchemy dialog (PotionDialog.cpp).
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;
    void SetName(const char* name) override;

    void SetIcon(const char* path);
    void SetWeight(float weight) { weight_ = weight; }
    void SetValue(std::uint16_t value) { value_ = value; }
    std::uint16_t GetPotionFlags() const { return flags_; }
    EffectList& GetEffects() { return effects_; }
    const EffectList& GetEffects() const { return effects_; }
    const char* GetScriptID() const { return script_.GetScriptID(); }
    void SetScriptID(const char* id);
    void SetScriptRecord(VRK3Form* script);

    // The automatic value: per used slot (magnitude min x base x 0.1 x D +
    // base x 0.05) x "iAlchemyMod", the sum rounded.
    std::uint16_t ComputeValue() const;
    // The dialog's running totals: each row's cost and, with "Auto Calculate
    // Value:" ticked, the potion value.
    void UpdateCost(win::HWND dialog);

    // The columns after the type: ID, name, weight, value, auto calculate.
    void ExportFields(TextExportFile& file);

private:
    char* name_ = nullptr;
    char* model_ = nullptr;
    char* icon_ = nullptr;
    ObjectScriptField script_;
    float weight_ = 0.0f;
    std::uint16_t value_ = 0;
    EffectList effects_;
    std::uint16_t flags_ = FlagAutoCalc;
};

// The store's potions, to and from a text file ("alchemy.txt").
void ExportAlchemyData(const char* path, bool modifiedOnly);
void ImportAlchemyData(const char* path);

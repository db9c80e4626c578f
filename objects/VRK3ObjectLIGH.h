#pragma once
// A light (LIGH): a torch, candle, lantern or any other light source, carried
// or fixed, with its light data block (weight, value, burn time, radius, colour,
// behaviour flags) and a looping sound. Each placed reference of a light gets
// its own engine point light; a light without a model shows the light marker.
#include "engine/NiPointLight.h"
#include "objects/ObjectScriptField.h"
#include "objects/ObjectSoundField.h"
#include "records/AnimatedObject.h"

class DataHandler;
class TextExportFile;

// The LHDT sub-record, 24 bytes, kept in memory exactly as in the file.
struct LightData {
    float weight = 0.0f;
    int32_t value = 0;
    int32_t time = 0; // burn time
    uint32_t radius = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t reserved = 0;
    uint32_t flags = 0;
};
static_assert(sizeof(LightData) == 24, "LHDT is 24 bytes");

namespace LightFlag {
constexpr uint32_t Dynamic = 0x1;  // also lights creatures and NPCs
constexpr uint32_t Carried = 0x2;  // "This light can be carried": name, icon, weight, value, time apply
constexpr uint32_t Negative = 0x4; // the scene light's colour is negated
constexpr uint32_t Flicker = 0x8;
constexpr uint32_t Fire = 0x10;
constexpr uint32_t OffByDefault = 0x20; // written only for lights that can be carried
constexpr uint32_t FlickerSlow = 0x40;
constexpr uint32_t Pulse = 0x80;
constexpr uint32_t PulseSlow = 0x100;
constexpr uint32_t Effects = Flicker | FlickerSlow | Pulse | PulseSlow;
// Editor only, never written: the light-radius display is shown for this light.
constexpr uint32_t RadiusShown = 0x80000000u;
} // namespace LightFlag

class VRK3ObjectLIGH : public AnimatedObject {
public:
    // Smaller radii are raised to this wherever a radius enters the record.
    static constexpr uint32_t MinimumRadius = 16;

    VRK3ObjectLIGH();
    ~VRK3ObjectLIGH() override;

    // Whether radii are shown is the View menu's to say, which only the
    // store's thread asks: read ahead of the store (the file IsReadAhead), the
    // Load leaves that to FinishReadAhead, which the store's thread calls next.
    bool Load(VRK3File* file) override;
    void FinishReadAhead() { TakeRadiusShown(); }
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    const char* GetName() override;
    const char* GetIcon() override;
    const char* GetModel() override;
    Script* GetScript() override;
    VRK3Sound* GetSound() override;
    float GetWeight() override;
    int32_t GetValue() override;
    void Resolve(DataHandler* handler) override;
    void ReleaseClones(VRK3Object* reference) override;
    void SetModel(const char* path) override;
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;
    void SetName(const char* name) override;
    bool LoadModel() override;
    RefPtr<NiNode> Load3D(VRK3Object* reference) override;
    bool Rebuild3D(const char* modelPath) override;

    const LightData& GetLightData() const { return data_; }
    void SetLightData(const LightData& data) { data_ = data; }
    void SetIcon(const char* path);
    const char* GetScriptID() const { return script_.GetScriptID(); }
    void SetScriptID(const char* id);
    const char* GetSoundID() const { return sound_.GetID(); }
    void SetSoundID(const char* id);
    void SetSoundRecord(VRK3Form* sound);

    // The engine light of one placed reference, under the node's "AttachLight"
    // child when it has one; the reference keeps it.
    void CreateSceneLight(VRK3Object* reference, NiNode* node);
    // Three circles of the radius (red, green, blue) around the light.
    void AttachRadiusDisplay(NiNode* node);
    // Lights the cell's references (and land) with the record's radius and flags.
    void AttachToCell(NiPointLight* light, VRK3Form* cell, bool priority);
    // A reference asks after moving; nothing changes.
    bool UpdateLight(NiPointLight* light);

    // The columns after the type: ID, name, weight, value, time, radius, red, green, blue.
    void ExportFields(TextExportFile& file);

private:
    // The light marker as the scene node, for a light without a model.
    bool LoadMarkerModel();
    // Shows the radius display for this light as the View menu says.
    void TakeRadiusShown();

    char* name_ = nullptr;
    char* model_ = nullptr;
    char* icon_ = nullptr;
    LightData data_;
    ObjectScriptField script_;
    ObjectSoundField sound_;
};

// The lights of the current store, to and from a text file.
void ExportLightData(const char* path, bool modifiedOnly);
void ImportLightData(const char* path);

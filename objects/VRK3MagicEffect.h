#pragma once
// One of the 143 magic effects (MGEF), held in place by the store and addressed
// by its index 0 to 142 (DataHandler::GetMagicEffect); it has no ID, and its
// display name is a game setting (MagicEffectTables.h). A data file redefines
// its school, base cost, light colour, visual scale, icon, particle texture,
// sounds, visual-effect objects and description.
//
// The visuals are object IDs while files are read (record flag 0x8 clear) and
// the objects once ResolveVisuals ran (flag 0x8 set). The deleted flag means
// that no loaded file defines the effect.
#include "objects/MagicEffectTables.h"
#include "platform/WinTypes.h"
#include "records/VRK3Form.h"

#include <cstdint>
#include <string>

class DataHandler;
class TextExportFile;
class VRK3Object;

class VRK3MagicEffect : public VRK3Form {
public:
    // MEDT, 36 bytes.
    struct EffectData {
        std::int32_t school = 0;
        float baseCost = 0.0f;
        std::uint32_t flags = 0; // FlagSpellmaking, FlagEnchanting, FlagNegative; others kept as read
        std::int32_t red = 0;
        std::int32_t green = 0;
        std::int32_t blue = 0;
        float sizeX = 1.0f;
        float speedX = 1.0f;
        float sizeCap = 0.0f;
    };
    static constexpr std::uint32_t FlagSpellmaking = 0x200;
    static constexpr std::uint32_t FlagEnchanting = 0x400;
    static constexpr std::uint32_t FlagNegative = 0x800;
    static constexpr std::uint32_t TextSize = 32;

    // The defaults (Reset).
    VRK3MagicEffect();
    ~VRK3MagicEffect() override;

    // MEDT, ITEX, PTEX, the four sounds and visuals, DESC, DELE; the header's
    // flags. The store reads INDX itself and gives the index.
    bool Load(VRK3File* file) override;
    // INDX, MEDT, then what differs from the defaults: icon, particle texture,
    // sounds (not the school's), visuals (not the default objects), DESC.
    bool Save(VRK3File* file) override;
    std::uint32_t GetIdentityIndex() override { return static_cast<std::uint32_t>(index_); }

    // Defaults: no texts, no visuals, size and speed 1.0, index -1, no
    // description, unmodified, from no file, deleted, flag 0x8 set.
    void Reset();
    // After every file is read: the visual IDs become objects ("Could not
    // locate cast VFX object ..." for an ID that names none), the slot's
    // default object where there is none.
    void ResolveVisuals(DataHandler* store);

    std::int32_t GetIndex() const { return index_; }
    void SetIndex(std::int32_t index) { index_ = index; }
    const EffectData& GetData() const { return data_; }
    EffectData& GetData() { return data_; }
    std::int32_t GetSchool() const { return data_.school; }
    float GetBaseCost() const { return data_.baseCost; }
    const char* GetDescription() const { return description_; }
    void SetDescription(const char* text);
    const char* GetIcon() const { return icon_; }
    void SetIcon(const char* path);
    const char* GetParticleTexture() const { return particle_; }
    void SetParticleTexture(const char* path);

    // The sound of a slot (MagicSlot) as stored ("" for the school's default),
    // and as it sounds: its own or the school's default.
    const char* GetStoredSound(std::int32_t slot) const;
    const char* GetSound(std::int32_t slot) const;
    void SetSound(std::int32_t slot, const char* id);
    const char* GetCastSound() const { return GetSound(SlotCast); }
    const char* GetBoltSound() const { return GetSound(SlotBolt); }
    const char* GetHitSound() const { return GetSound(SlotHit); }
    const char* GetAreaSound() const { return GetSound(SlotArea); }

    // A visual slot: the object once resolved (null for none); the ID it holds
    // before (empty for none).
    VRK3Object* GetVisual(std::int32_t slot) const;
    const char* GetVisualID(std::int32_t slot) const;
    void SetVisual(std::int32_t slot, VRK3Object* object);
    void SetVisualID(std::int32_t slot, const char* id);
    VRK3Object* GetCastVisual() const { return GetVisual(SlotCast); }
    VRK3Object* GetBoltVisual() const { return GetVisual(SlotBolt); }
    VRK3Object* GetHitVisual() const { return GetVisual(SlotHit); }
    VRK3Object* GetAreaVisual() const { return GetVisual(SlotArea); }

    // The Magic Effects dialog (dialog 163).
    void FillDialog(win::HWND dialog);
    void ReadDialog(win::HWND dialog);
    bool IsDifferent(const VRK3MagicEffect* other) const;
    // Data, icon, particle texture, sounds (a default becomes explicit),
    // description and visuals of another effect; modified unless loading.
    void CopyFrom(const VRK3MagicEffect* other);
    // Takes the dialog over when it differs (undeleting the effect); whether it did.
    bool ApplyDialog(win::HWND dialog);

    // The columns after the type: index, name, description, school, base
    // cost, size X, speed X, size cap.
    void ExportFields(TextExportFile& file);

private:
    struct Visual {
        std::string id;
        VRK3Object* object = nullptr;
    };

    std::int32_t index_ = -1;
    char* description_ = nullptr;
    char icon_[TextSize] = {};
    char particle_[TextSize] = {};
    char sounds_[SlotCount][TextSize] = {};
    Visual visuals_[SlotCount];
    EffectData data_;
};

// The store's 143 effects, to and from a text file ("magiceffects.txt").
void ExportMagicEffectData(const char* path, bool modifiedOnly);
void ImportMagicEffectData(const char* path);

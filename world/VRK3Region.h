#pragma once
// A region (REGN): a name for a group of exterior cells with what the game
// takes from it: the chances of ten kinds of weather, a creature list that
// may wake a sleeping player, ambient sounds with their chances, and the
// region's colour on the world map (0x00BBGGRR).
// Until the store resolves it (flag 0x8) the sleep creature is the ID read.
#include "records/LinkList.h"
#include "records/VRK3Form.h"

#include <cstdint>
#include <string>

class DataHandler;

struct VRK3RegionSound {
    VRK3Form* sound = nullptr; // not owned
    std::uint8_t chance = 0;
};

class VRK3Region : public VRK3Form {
public:
    static constexpr std::size_t IDSize = 32;
    static constexpr int WeatherCount = 10;
    // A chance is a percentage.
    static constexpr int MaxChance = 100;
    static constexpr std::uint32_t SoundSize = 33;

    VRK3Region();
    ~VRK3Region() override;

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    // A deleted region is written whole by Save too.
    bool WriteRecord(VRK3File* file) override { return Save(file); }
    const char* GetID() override { return id_; }

    void SetID(const char* id);
    const char* GetName() const { return name_; }
    void SetName(const char* name);
    std::uint8_t GetWeatherChance(int index) const;
    // Stores one chance, held to 0 to 100; true when it changed.
    bool SetWeatherChance(int index, int value);
    // 100 minus the chances' total (negative when they exceed 100).
    std::int32_t GetChanceShortfall() const;
    std::uint32_t GetMapColor() const { return mapColor_; }
    void SetMapColor(std::uint32_t color) { mapColor_ = color & 0x00FFFFFF; }

    // The sleep creature's record (resolved) or null.
    VRK3Form* GetSleepCreature() const { return IsResolved() ? sleepCreature_ : nullptr; }
    void SetSleepCreature(VRK3Form* creature);
    // The creature's ID as read, while unresolved; else the record's ID or empty.
    const char* GetSleepCreatureID() const;
    void ResolveSleepCreature(DataHandler* handler);

    // Sounds, in priority order (items are VRK3RegionSound*, owned).
    LinkList& GetSounds() { return sounds_; }
    VRK3RegionSound* FindSound(const VRK3Form* sound) const;
    // The entry of the sound gets the chance (held to 0 to 100); a new sound
    // is appended.
    VRK3RegionSound* AddSound(VRK3Form* sound, int chance);
    void ClearSounds();

    void CopyFrom(const VRK3Region& other);
    // Marks modified every cell of the store that lies in this region.
    void MarkCellsModified(DataHandler* handler);

    static std::uint8_t ClampChance(int value);

private:
    char id_[IDSize + 1] = {};
    char name_[IDSize + 1] = {};
    std::uint8_t weather_[WeatherCount] = {5, 25, 35, 20, 10, 5, 0, 0, 0, 0};
    std::string sleepCreatureID_;
    VRK3Form* sleepCreature_ = nullptr;
    LinkList sounds_;
    std::uint32_t mapColor_ = 0;
};

// The store's kind hooks for regions and the loader's last phase.
void RegisterRegionKind();

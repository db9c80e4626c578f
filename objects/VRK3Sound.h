#pragma once
// A sound (SOUN): a sound file below "Data Files\Sound\" with a volume and a
// minimum and maximum range. Lights, doors, regions, creatures, magic effects
// and scripts name sounds by their ID (GetSoundID; DataHandler::GetSound
// finds one). The editor plays no sound through the record itself: previews
// go through SoundPreview.h.
#include "records/VRK3Form.h"

#include <cstdint>
#include <string>

class VRK3Sound : public VRK3Form {
public:
    static constexpr std::uint32_t TextSize = 32; // 31 characters and a zero
    // The folder the file names are relative to.
    static constexpr const char* SoundFolder = "Data Files\\Sound\\";

    // Volume 255, both ranges 0.
    VRK3Sound();

    // NAME, FNAM, DATA (3 bytes; a 4-byte float volume, or an 8-byte float
    // volume and the two ranges), DELE; the header's flags.
    bool Load(VRK3File* file) override;
    // NAME, FNAM, DATA of 3 bytes.
    bool Save(VRK3File* file) override;
    // A deleted sound keeps its ID (NAME) and DELE.
    bool WriteRecord(VRK3File* file) override;
    // A later file's definition: ID, file name, volume and ranges.
    void CopyFrom(const VRK3Sound* other);

    const char* GetSoundID() const { return id_; }
    void SetSoundID(const char* id);
    const char* GetFileName() const { return file_; }
    void SetFileName(const char* path);
    // The file's path below the game folder: "Data Files\Sound\" + the name.
    std::string GetFilePath() const;
    std::uint8_t GetVolume() const { return volume_; }
    void SetVolume(std::uint8_t volume) { volume_ = volume; }
    std::uint8_t GetMinRange() const { return minRange_; }
    std::uint8_t GetMaxRange() const { return maxRange_; }
    void SetRanges(std::uint8_t minimum, std::uint8_t maximum);

    // What the game asks of a playing sound; the editor plays none.
    bool IsPlaying() const { return false; }
    bool IsLooping() const { return false; }
    void Stop() {}
    void ReleaseBuffer() {}

private:
    char id_[TextSize] = {};
    char file_[TextSize] = {};
    std::uint8_t volume_ = 255;
    std::uint8_t minRange_ = 0;
    std::uint8_t maxRange_ = 0;
};

// A float volume of 0.0 to 1.0 as the byte the record keeps.
std::uint8_t SoundVolumeFromFloat(float volume);

/*
 * Reads and writes sound records, turning the three accepted layouts of the volume data into one
 * in-memory form of three bytes. Load converts a float volume on the way in, and Save writes only
 * the byte layout, so a record read in a float layout changes layout when saved. WriteRecord is
 * the entry that respects the deleted flag; Save by itself does not look at it.
 */
#include "objects/VRK3Sound.h"

#include "objects/ObjectRecordText.h"
#include "objects/RecordData.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr std::uint32_t TagSOUN = MakeTag("SOUN");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagFNAM = MakeTag("FNAM");
constexpr std::uint32_t TagDATA = MakeTag("DATA");
constexpr std::uint32_t TagDELE = MakeTag("DELE");
} // namespace

// Both limits are tested before the cast, since converting a float outside the byte's range is
// undefined. The fraction is dropped: 0.5 gives 127.5 and so 127, while 1.0 gives 255.
std::uint8_t SoundVolumeFromFloat(float volume) {
    const float scaled = volume * 255.0f;
    if (!(scaled > 0.0f)) return 0; // negative, zero and not a number
    if (scaled >= 255.0f) return 255;
    return static_cast<std::uint8_t>(std::trunc(scaled));
}

VRK3Sound::VRK3Sound() {
    SetTag(TagSOUN);
}

void VRK3Sound::SetSoundID(const char* id) {
    RecordData::CopyField(id_, id);
}

void VRK3Sound::SetFileName(const char* path) {
    RecordData::CopyField(file_, path);
}

std::string VRK3Sound::GetFilePath() const {
    return std::string(SoundFolder) + file_;
}

void VRK3Sound::SetRanges(std::uint8_t minimum, std::uint8_t maximum) {
    minRange_ = minimum;
    maxRange_ = maximum;
}

bool VRK3Sound::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagSOUN) return false;
    SetFlags(file->GetFormFlags());
    ObjectRecordText::Buffer text;
    do {
        switch (file->GetChunkTag()) {
        case TagNAME:
            ObjectRecordText::Read(file, text);
            SetSoundID(text);
            break;
        case TagFNAM:
            ObjectRecordText::Read(file, text);
            SetFileName(text);
            break;
        case TagDATA: {
            // Cleared first, so an unknown size or a failed read leaves 0 rather than the
            // constructor's volume of 255, and the 4-byte layout leaves both ranges 0.
            volume_ = minRange_ = maxRange_ = 0;
            std::uint8_t data[8] = {};
            const std::uint32_t size = file->GetChunkSize();
            // This check also keeps the read within the 8-byte buffer. The warning names the sound
            // by id_, which is filled only if NAME came earlier.
            if (size != 3 && size != 4 && size != 8) {
                ReportWarning("Unrecognized VRK3Sound data format in sound '%s'!", id_);
                break;
            }
            if (!RecordData::ReadBlock(file, data, size)) break;
            if (size == 3) {
                volume_ = data[0];
                minRange_ = data[1];
                maxRange_ = data[2];
            } else {
                float volume = 0.0f;
                std::memcpy(&volume, data, 4);
                volume_ = SoundVolumeFromFloat(volume);
                // Bytes 4 and 5 are the ranges; bytes 6 and 7 are read but not used.
                if (size == 8) {
                    minRange_ = data[4];
                    maxRange_ = data[5];
                }
            }
            break;
        }
        case TagDELE:
            SetDeleted(true);
            break;
        default:
            break;
        }
    } while (file->NextChunk());
    return true;
}

bool VRK3Sound::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    RecordData::WriteText(file, TagNAME, id_);
    RecordData::WriteText(file, TagFNAM, file_);
    const std::uint8_t data[3] = {volume_, minRange_, maxRange_};
    file->WriteChunk(TagDATA, data, 3);
    file->CloseForm();
    return true;
}

// A deleted sound is written without file name or data: NAME tells which sound is meant, and DELE
// carries four zero bytes.
bool VRK3Sound::WriteRecord(VRK3File* file) {
    if (!IsDeleted()) return Save(file);
    WriteHeader(file);
    RecordData::WriteText(file, TagNAME, id_);
    const std::uint32_t zero = 0;
    file->WriteChunk(TagDELE, &zero, 4);
    file->CloseForm();
    return true;
}

// The ID is copied too, but the modified and deleted flags are not touched, so a caller must set
// them where needed.
void VRK3Sound::CopyFrom(const VRK3Sound* other) {
    if (!other || other == this) return;
    SetSoundID(other->id_);
    SetFileName(other->file_);
    volume_ = other->volume_;
    minRange_ = other->minRange_;
    maxRange_ = other->maxRange_;
}

#include "objects/VRK3SoundGen.h"

#include "objects/ObjectRecordText.h"
#include "objects/RecordData.h"
#include "objects/VRK3Sound.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <cstdio>

namespace {
constexpr std::uint32_t TagSNDG = MakeTag("SNDG");
constexpr std::uint32_t TagCREA = MakeTag("CREA");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagDATA = MakeTag("DATA");
constexpr std::uint32_t TagCNAM = MakeTag("CNAM");
constexpr std::uint32_t TagSNAM = MakeTag("SNAM");
constexpr std::uint32_t TagDELE = MakeTag("DELE");
} // namespace

const char* const SoundGenTypeNames[VRK3SoundGen::TypeCount] = {"Left", "Right", "SwimLeft", "SwimRight",
                                                                "Moan", "Roar",  "Scream",   "Land"};

const char* GetSoundGenTypeName(std::uint32_t type) {
    return type < VRK3SoundGen::TypeCount ? SoundGenTypeNames[type] : "";
}

VRK3SoundGen::VRK3SoundGen() {
    SetTag(TagSNDG);
    SetFlag8(true);
}

void VRK3SoundGen::SetSoundGenID(const char* id) {
    RecordData::CopyField(id_, id);
}

const char* VRK3SoundGen::GetCreatureID() const {
    return creature_ ? creature_->GetID() : creatureID_.c_str();
}

const char* VRK3SoundGen::GetSoundID() const {
    return sound_ ? sound_->GetSoundID() : soundID_.c_str();
}

void VRK3SoundGen::SetCreature(VRK3Object* creature) {
    creature_ = creature;
    creatureID_.clear();
}

void VRK3SoundGen::SetSound(VRK3Sound* sound) {
    sound_ = sound;
    soundID_.clear();
}

void VRK3SoundGen::SetCreatureID(const char* id) {
    creature_ = nullptr;
    creatureID_ = id ? id : "";
}

void VRK3SoundGen::SetSoundID(const char* id) {
    sound_ = nullptr;
    soundID_ = id ? id : "";
}

bool VRK3SoundGen::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagSNDG) return false;
    SetFlags(file->GetFormFlags());
    ObjectRecordText::Buffer text;
    do {
        switch (file->GetChunkTag()) {
        case TagNAME:
            ObjectRecordText::Read(file, text);
            SetSoundGenID(text);
            break;
        case TagDATA:
            RecordData::ReadBlock(file, &type_, 4);
            break;
        case TagCNAM:
            ObjectRecordText::Read(file, text);
            SetCreatureID(text);
            break;
        case TagSNAM:
            ObjectRecordText::Read(file, text);
            SetSoundID(text);
            break;
        case TagDELE:
            SetDeleted(true);
            break;
        default:
            break;
        }
    } while (file->NextChunk());
    SetFlag8(false);
    // A generator without a sound makes no noise and is not saved again.
    if (!HasSound() && !IsDeleted()) ReportWarning("SoundGen '%s' has no VRK3Sound!", id_);
    return true;
}

void VRK3SoundGen::ResolveReferences(DataHandler* handler) {
    if (IsResolved() || !handler) return;
    if (!creature_ && !creatureID_.empty()) {
        VRK3Object* found = handler->FindObject(creatureID_.c_str());
        if (found && found->GetTag() == TagCREA)
            SetCreature(found);
        else if (found)
            ReportWarning("SoundGen '%s' names '%s' as its creature, which is no creature.", id_,
                          creatureID_.c_str());
    }
    if (!sound_ && !soundID_.empty()) {
        if (auto* found = static_cast<VRK3Sound*>(handler->GetSound(soundID_.c_str())))
            SetSound(found);
        else
            ReportWarning("Unable to find sound '%s' for SoundGen '%s'.", soundID_.c_str(), id_);
    }
    SetFlag8(true);
}

bool VRK3SoundGen::Save(VRK3File* file) {
    if (!file) return false;
    if (!HasSound() && !IsDeleted()) {
        ReportWarning("SoundGen '%s' has no VRK3Sound!", id_);
        return false;
    }
    WriteHeader(file);
    RecordData::WriteText(file, TagNAME, id_);
    file->WriteChunk(TagDATA, &type_, 4);
    if (HasCreature()) RecordData::WriteText(file, TagCNAM, GetCreatureID());
    if (HasSound()) RecordData::WriteText(file, TagSNAM, GetSoundID());
    if (IsDeleted()) {
        const std::uint32_t zero = 0;
        file->WriteChunk(TagDELE, &zero, 4);
    }
    file->CloseForm();
    return true;
}

void VRK3SoundGen::CopyFrom(const VRK3SoundGen* other) {
    if (!other || other == this) return;
    SetSoundGenID(other->id_);
    creature_ = other->creature_;
    creatureID_ = other->creatureID_;
    sound_ = other->sound_;
    soundID_ = other->soundID_;
    type_ = other->type_;
    SetFlag8(other->IsResolved());
}

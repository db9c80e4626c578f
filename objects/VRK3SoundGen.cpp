/*
 * Reads, links, saves, names and sorts the records that tie a creature and a noise type to a
 * sound. Load leaves the creature and the sound as ID text, ResolveReferences later swaps each
 * text for a record pointer, and Save writes the ID from whichever of the two is held. The setters
 * keep a pointer and its text from being set together, and the getters hide which one is there.
 * The free functions at the end serve a list view: they make an unused ID, give column texts and
 * compare two rows.
 */
#include "objects/VRK3SoundGen.h"

#include "objects/ObjectRecordText.h"
#include "objects/RecordData.h"
#include "objects/VRK3Sound.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr std::uint32_t TagSNDG = MakeTag("SNDG");
constexpr std::uint32_t TagCREA = MakeTag("CREA");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagDATA = MakeTag("DATA");
constexpr std::uint32_t TagCNAM = MakeTag("CNAM");
constexpr std::uint32_t TagSNAM = MakeTag("SNAM");
constexpr std::uint32_t TagDELE = MakeTag("DELE");
} // namespace

// Indexed by the type number, so the order must not change: type 4 is "Moan".
const char* const SoundGenTypeNames[VRK3SoundGen::TypeCount] = {"Left", "Right", "SwimLeft", "SwimRight",
                                                                "Moan", "Roar",  "Scream",   "Land"};

// Load does not check the type it reads, so 8 or more gives an empty name here instead of a read
// past the table.
const char* GetSoundGenTypeName(std::uint32_t type) {
    return type < VRK3SoundGen::TypeCount ? SoundGenTypeNames[type] : "";
}

VRK3SoundGen::VRK3SoundGen() {
    SetTag(TagSNDG);
    // A new generator has no ID text to look up, so it starts as resolved; Load clears the flag.
    SetFlag8(true);
}

void VRK3SoundGen::SetSoundGenID(const char* id) {
    RecordData::CopyField(id_, id);
}

// The record wins while one is held, so a change of its ID shows here and in the next save without
// touching this object.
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

// The pointer is dropped because GetCreatureID would otherwise go on answering from the old
// record. Null counts as no creature.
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
    // The first chunk is already current on entry, so it is handled before NextChunk is asked for
    // another; the chunks may come in any order.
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
    // The IDs are only text now, and ResolveReferences does nothing until this flag is cleared.
    SetFlag8(false);
    // A generator without a sound makes no noise and is not saved again.
    if (!HasSound() && !IsDeleted()) ReportWarning("SoundGen '%s' has no VRK3Sound!", id_);
    return true;
}

void VRK3SoundGen::ResolveReferences(DataHandler* handler) {
    // Without a handler the flag stays clear, so a later call can still do the work.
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
    // Set even when a name was not found, so a second call neither searches nor warns again.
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

// Pointers and texts are copied together with the resolved state, so an unresolved source gives a
// copy that still needs ResolveReferences. Both then point to the same records.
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

namespace {

// The generator itself is skipped, so one that already has the right ID keeps it.
bool IDTaken(const char* id, const VRK3SoundGen* self, LinkList* generators) {
    if (!generators) return false;
    for (LinkListNode* node = generators->Head(); node; node = node->next) {
        auto* other = node->As<VRK3SoundGen>();
        if (other != self && platform::EqualsNoCase(other->GetSoundGenID(), id)) return true;
    }
    return false;
}

// Case-insensitive order of two IDs, "" for a missing record first.
int CompareIDs(const char* a, const char* b) {
    const int order = platform::CompareNoCase(a, b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

std::string MakeSoundGenID(const VRK3SoundGen* generator, LinkList* generators) {
    if (!generator) return {};
    char base[64];
    if (generator->HasCreature())
        std::snprintf(base, sizeof base, "%.31s%04u", generator->GetCreatureID(), generator->GetType());
    else
        std::snprintf(base, sizeof base, "DEFAULT%04u", generator->GetType());
    // Creature "rat" with type 4 gives "rat0004". The limit is 31 characters, as id_ holds 32 with
    // its terminating zero.
    std::string id(base, std::min<std::size_t>(std::strlen(base), VRK3SoundGen::TextSize - 1));
    for (unsigned copy = 2; IDTaken(id.c_str(), generator, generators); ++copy) {
        const std::string suffix = "_" + std::to_string(copy);
        // The base is shortened, not the suffix: a 31-character base is cut to 29 before "_2" and
        // to 28 before "_10".
        id = std::string(base, std::min(std::strlen(base), VRK3SoundGen::TextSize - 1 - suffix.size())) +
             suffix;
    }
    return id;
}

std::string GetSoundGenColumnText(VRK3SoundGen* generator, int column) {
    if (!generator) return {};
    switch (column) {
    case 0:
        return generator->GetSoundGenID();
    case 1:
        return std::string(generator->GetCreatureID()) + (generator->IsDeleted()    ? " DELETED"
                                                          : generator->IsModified() ? " *"
                                                                                    : "");
    case 2:
        return GetSoundGenTypeName(generator->GetType());
    case 3:
        return generator->GetSoundID();
    default:
        return {};
    }
}

int CompareSoundGens(VRK3SoundGen* a, VRK3SoundGen* b, int sortKey) {
    if (!a || !b) return 0;
    int result = 0;
    const int column = sortKey < 0 ? -sortKey : sortKey;
    if (column == 1) {
        result = CompareIDs(a->GetSoundGenID(), b->GetSoundGenID());
    } else if (column >= 2 && column <= 4) {
        // Key 2 goes through creature, type and sound until two differ; key 3 starts at the type
        // and does not look at the creature.
        for (int step = column; step <= 4 && result == 0; ++step) {
            if (step == 2)
                result = CompareIDs(a->GetCreatureID(), b->GetCreatureID());
            else if (step == 3)
                result = a->GetType() > b->GetType() ? -1 : (a->GetType() < b->GetType() ? 1 : 0);
            else
                result = CompareIDs(a->GetSoundID(), b->GetSoundID());
        }
    }
    return sortKey < 0 ? -result : result;
}

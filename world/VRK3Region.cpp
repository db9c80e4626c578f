/*
 * Holds a region record, reads and writes its subrecords, and hooks it into the store. A load
 * keeps the sleep creature as the ID read and marks the record unresolved; ResolveRegions, which
 * RegisterRegionKind adds as an Initialize step, later turns that ID into a record pointer. Sounds
 * go another way: Load looks them up at once and reports those it cannot find. Chances set through
 * SetWeatherChance or AddSound are clamped, while the weather block is loaded as it stands. The
 * region owns its sound entries but not the sounds they point to.
 */
#include "world/VRK3Region.h"

#include "objects/RecordData.h"
#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "world/VRK3Cell.h"
#include "world/WorldServices.h"
#include "world/WorldSubrecords.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::uint32_t TagREGN = MakeTag("REGN");
constexpr std::uint32_t TagDELE = MakeTag("DELE");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagFNAM = MakeTag("FNAM");
constexpr std::uint32_t TagWEAT = MakeTag("WEAT");
constexpr std::uint32_t TagBNAM = MakeTag("BNAM");
constexpr std::uint32_t TagCNAM = MakeTag("CNAM");
constexpr std::uint32_t TagSNAM = MakeTag("SNAM");
} // namespace

VRK3Region::VRK3Region() {
    SetTag(TagREGN);
    // A new region has no creature ID waiting to be looked up, so it starts out resolved.
    SetFlag8(true);
}

VRK3Region::~VRK3Region() {
    ClearSounds();
}

std::uint8_t VRK3Region::ClampChance(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, MaxChance));
}

void VRK3Region::SetID(const char* id) {
    RecordData::CopyField(id_, sizeof id_, id ? id : "");
}

void VRK3Region::SetName(const char* name) {
    RecordData::CopyField(name_, sizeof name_, name ? name : "");
}

std::uint8_t VRK3Region::GetWeatherChance(int index) const {
    return index >= 0 && index < WeatherCount ? weather_[index] : 0;
}

bool VRK3Region::SetWeatherChance(int index, int value) {
    if (index < 0 || index >= WeatherCount) return false;
    const std::uint8_t chance = ClampChance(value);
    // The comparison is with the clamped value: setting 150 where 100 is stored changes nothing
    // and returns false.
    if (weather_[index] == chance) return false;
    weather_[index] = chance;
    return true;
}

std::int32_t VRK3Region::GetChanceShortfall() const {
    // Summed in 32 bits, since ten bytes can reach 2550. The default chances 5, 25, 35, 20, 10 and
    // 5 make 100, a shortfall of 0.
    std::int32_t total = 0;
    for (std::uint8_t chance : weather_)
        total += chance;
    return 100 - total;
}

void VRK3Region::SetSleepCreature(VRK3Form* creature) {
    // The ID and the pointer are alternatives: once the flag is set only the pointer counts, so an
    // ID still waiting is dropped here.
    sleepCreatureID_.clear();
    sleepCreature_ = creature;
    SetFlag8(true);
}

const char* VRK3Region::GetSleepCreatureID() const {
    if (!IsResolved()) return sleepCreatureID_.c_str();
    return sleepCreature_ ? sleepCreature_->GetID() : EmptyRecordText;
}

void VRK3Region::ResolveSleepCreature(DataHandler* handler) {
    // A resolved region keeps its pointer, so running the step again cannot undo a creature set by
    // SetSleepCreature.
    if (IsResolved()) return;
    sleepCreature_ = nullptr;
    if (!sleepCreatureID_.empty()) {
        sleepCreature_ = handler ? handler->FindObject(sleepCreatureID_.c_str()) : nullptr;
        if (!sleepCreature_)
            ReportWarning("Unable to find sleep creature '%s' on object '%s'.", sleepCreatureID_.c_str(),
                          id_);
    }
    // The ID goes whether or not a record was found. After a failed lookup the region is resolved
    // without a creature, and Save then writes no BNAM.
    sleepCreatureID_.clear();
    SetFlag8(true);
}

VRK3RegionSound* VRK3Region::FindSound(const VRK3Form* sound) const {
    for (LinkListNode* node = sounds_.Head(); node; node = node->next)
        if (node->As<VRK3RegionSound>()->sound == sound) return node->As<VRK3RegionSound>();
    return nullptr;
}

VRK3RegionSound* VRK3Region::AddSound(VRK3Form* sound, int chance) {
    VRK3RegionSound* entry = FindSound(sound);
    // Sounds are matched by record pointer, so a sound added twice keeps one entry with the later
    // chance and its old place in the list.
    if (!entry) {
        entry = new VRK3RegionSound();
        entry->sound = sound;
        sounds_.Append(entry);
    }
    entry->chance = ClampChance(chance);
    return entry;
}

void VRK3Region::ClearSounds() {
    // The entries are deleted while the list nodes still stand, which keeps node->next readable;
    // the nodes go afterwards.
    for (LinkListNode* node = sounds_.Head(); node; node = node->next)
        delete node->As<VRK3RegionSound>();
    sounds_.RemoveAll();
}

bool VRK3Region::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagREGN) return false;
    SetFlags(file->GetFormFlags());
    // Set after the header's flags, so that whatever bit 0x8 held in the file, the creature counts
    // as unresolved until the Initialize step.
    SetFlag8(false);
    sleepCreatureID_.clear();
    sleepCreature_ = nullptr;
    DataHandler* handler = DataHandler::Current();
    for (WorldSubrecords::Cursor cursor(file); cursor.Valid(); cursor.Next()) {
        switch (cursor.Tag()) {
        case TagNAME:
            SetID(WorldSubrecords::ReadText(file, IDSize).c_str());
            break;
        case TagFNAM:
            SetName(WorldSubrecords::ReadText(file, IDSize).c_str());
            break;
        case TagWEAT:
            WorldSubrecords::ReadBlock(file, weather_, WeatherCount);
            break;
        case TagBNAM:
            // Only the text is kept: the creature's record is looked up after loading, when
            // ResolveSleepCreature runs.
            sleepCreatureID_ = WorldSubrecords::ReadText(file, 0);
            break;
        case TagCNAM: {
            std::uint8_t rgb[4] = {};
            WorldSubrecords::Read(file, rgb);
            // The first byte read lands in the low bits: bytes 0x10, 0x20, 0x30 give 0x00302010.
            // The fourth byte is ignored.
            mapColor_ = rgb[0] | std::uint32_t(rgb[1]) << 8 | std::uint32_t(rgb[2]) << 16;
            break;
        }
        case TagSNAM: {
            char entry[SoundSize] = {};
            WorldSubrecords::ReadBlock(file, entry, SoundSize);
            // An ID that fills all 32 bytes has no closing zero, so its length is bounded by the
            // field and the chance byte behind it is not taken in.
            const std::string soundID(entry, strnlen(entry, IDSize));
            VRK3Form* sound = handler ? handler->GetSound(soundID.c_str()) : nullptr;
            // The chance goes through an unsigned byte, because a plain char may be signed: a
            // stored 200 then clamps to 100 instead of turning negative and becoming 0.
            if (sound)
                AddSound(sound, static_cast<std::uint8_t>(entry[IDSize]));
            else
                ReportWarning("Could not find sound '%s' in load for region '%s'.", soundID.c_str(), id_);
            break;
        }
        case TagDELE:
            SetDeleted(true);
            break;
        default:
            break;
        }
    }
    // Done after the loop, as NAME and FNAM may come in either order. A region without a name
    // shows its ID.
    if (!name_[0]) SetName(id_);
    // A wrong total is only reported; the chances stay as read.
    if (GetChanceShortfall() != 0)
        ReportWarning("Region '%s' Weather Chances do not total 100 percent.", id_);
    return true;
}

bool VRK3Region::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    if (IsDeleted()) {
        const std::uint32_t zero = 0;
        file->WriteChunk(TagDELE, &zero, 4);
    }
    RecordData::WriteText(file, TagNAME, id_);
    RecordData::WriteText(file, TagFNAM, name_);
    file->WriteChunk(TagWEAT, weather_, WeatherCount);
    // While unresolved this is the ID as read, so saving before the lookup does not lose the
    // creature.
    const char* creature = GetSleepCreatureID();
    if (creature && *creature) RecordData::WriteText(file, TagBNAM, creature);
    // The reverse of the CNAM case in Load: the low byte of the colour is written first and the
    // fourth byte is zero.
    const std::uint8_t rgb[4] = {static_cast<std::uint8_t>(mapColor_),
                                 static_cast<std::uint8_t>(mapColor_ >> 8),
                                 static_cast<std::uint8_t>(mapColor_ >> 16), 0};
    file->WriteChunk(TagCNAM, rgb, 4);
    for (LinkListNode* node = sounds_.Head(); node; node = node->next) {
        const VRK3RegionSound* sound = node->As<VRK3RegionSound>();
        char entry[SoundSize] = {};
        // A sound's ID is the one the store looks it up by.
        if (sound->sound) RecordData::CopyField(entry, IDSize, RecordLookupID(sound->sound));
        // The chance takes the last of the 33 bytes, right behind the ID field.
        entry[IDSize] = static_cast<char>(sound->chance);
        file->WriteChunk(TagSNAM, entry, SoundSize);
    }
    file->CloseForm();
    return true;
}

void VRK3Region::CopyFrom(const VRK3Region& other) {
    SetID(other.id_);
    SetName(other.name_);
    std::memcpy(weather_, other.weather_, sizeof weather_);
    // An unresolved source passes on its ID and leaves the copy unresolved too, so that each is
    // looked up on its own.
    if (!other.IsResolved()) {
        sleepCreatureID_ = other.sleepCreatureID_;
        sleepCreature_ = nullptr;
        SetFlag8(false);
    } else {
        SetSleepCreature(other.sleepCreature_);
    }
    ClearSounds();
    // Each entry is duplicated because both regions delete their own entries; the sound records
    // themselves are shared.
    for (LinkListNode* node = other.sounds_.Head(); node; node = node->next)
        sounds_.Append(new VRK3RegionSound(*node->As<VRK3RegionSound>()));
    mapColor_ = other.mapColor_;
    // A copy made while the store is loading is not an edit and does not mark the region modified.
    DataHandler* handler = DataHandler::Current();
    if (!handler || !handler->IsLoading()) SetModified(true);
}

void VRK3Region::MarkCellsModified(DataHandler* handler) {
    if (!handler) return;
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next) {
        auto* cell = node->As<VRK3Cell>();
        if (cell && cell->GetRegion() == this) cell->SetModified(true);
    }
}

namespace {

void ResolveRegions(DataHandler* handler) {
    LinkList* list = handler ? handler->GetRecordList(DataHandler::Regions) : nullptr;
    if (!list) return;
    for (LinkListNode* node = list->Head(); node; node = node->next)
        static_cast<VRK3Region*>(node->item)->ResolveSleepCreature(handler);
}

} // namespace

void RegisterRegionKind() {
    RecordKind kind;
    kind.tag = TagREGN;
    kind.make = [] { return static_cast<VRK3Form*>(new VRK3Region()); };
    kind.copy = [](VRK3Form* target, VRK3Form* source) {
        static_cast<VRK3Region*>(target)->CopyFrom(*static_cast<VRK3Region*>(source));
    };
    RegisterRecordKind(kind);

    WorldServices services = GetWorldServices();
    // Gives null for a form that is not a region and for an empty name, so a caller has one case
    // to test.
    services.regionName = [](VRK3Form* region) -> const char* {
        if (!region || region->GetTag() != TagREGN) return nullptr;
        const char* name = static_cast<VRK3Region*>(region)->GetName();
        return *name ? name : nullptr;
    };
    // The services were fetched, given one more hook and are now put back whole, which keeps the
    // hooks set by others.
    SetWorldServices(services);
    // Removed before it is added, so that registering again does not leave the step in the list
    // twice.
    RemoveDataHandlerStep(DataHandlerStep::Initialize, &ResolveRegions);
    AddDataHandlerStep(DataHandlerStep::Initialize, &ResolveRegions);
}

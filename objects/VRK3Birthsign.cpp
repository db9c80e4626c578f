/*
 * Holds a birthsign's texts and spell list and moves them to and from a record file. Flag8 tracks
 * whether the spells are records or still IDs: a new birthsign starts resolved, Load clears the
 * flag, and ResolveSpells sets it again once the store can be searched. Save refuses to run in
 * between, so a loaded birthsign must be resolved before it is written.
 */
#include "objects/VRK3Birthsign.h"

#include "objects/ObjectRecordText.h"
#include "objects/RecordData.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"

#include <cstdio>
#include <string>

namespace {
constexpr std::uint32_t TagBSGN = MakeTag("BSGN");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagFNAM = MakeTag("FNAM");
constexpr std::uint32_t TagTNAM = MakeTag("TNAM");
constexpr std::uint32_t TagDESC = MakeTag("DESC");
constexpr std::uint32_t TagNPCS = MakeTag("NPCS");
constexpr std::uint32_t TagDELE = MakeTag("DELE");
} // namespace

VRK3Birthsign::VRK3Birthsign() {
    SetTag(TagBSGN);
    // A new birthsign has no IDs waiting to be looked up, so it can be saved without a call to
    // ResolveSpells.
    SetFlag8(true);
}

VRK3Birthsign::~VRK3Birthsign() {
    AssignString(&description_, nullptr);
    spells_.Clear();
    AssignString(&name_, nullptr);
    AssignString(&texture_, nullptr);
}

void VRK3Birthsign::SetID(const char* id) {
    RecordData::CopyField(id_, id);
}

const char* VRK3Birthsign::GetName() const {
    return name_ ? name_ : EmptyRecordText;
}

void VRK3Birthsign::SetName(const char* name) {
    AssignString(&name_, name);
}

const char* VRK3Birthsign::GetTexture() const {
    return texture_ ? texture_ : EmptyRecordText;
}

void VRK3Birthsign::SetTexture(const char* path) {
    AssignString(&texture_, path);
}

void VRK3Birthsign::SetDescription(const char* text) {
    AssignString(&description_, text);
}

bool VRK3Birthsign::Load(VRK3File* file) {
    // Tested before anything is assigned, so a form of another kind leaves this birthsign
    // unchanged.
    if (!file || file->GetFormTag() != TagBSGN) return false;
    // The header's flags are kept, as every other record keeps them: a
    // blocked or persistent birthsign stays so across a load.
    SetFlags(file->GetFormFlags());
    ObjectRecordText::Buffer text;
    // The body runs before NextChunk because the first chunk is already current; advancing first
    // would skip it.
    do {
        switch (file->GetChunkTag()) {
        case TagNAME:
            ObjectRecordText::Read(file, text);
            SetID(text);
            break;
        case TagFNAM:
            ObjectRecordText::Read(file, text);
            SetName(text);
            break;
        case TagTNAM:
            ObjectRecordText::Read(file, text);
            SetTexture(text);
            break;
        case TagDESC: {
            std::string description;
            // The description is read into a string that grows, not the shared buffer, and a
            // failed read keeps the previous text.
            if (RecordData::ReadWholeText(file, description)) SetDescription(description.c_str());
            break;
        }
        case TagNPCS:
            // Each chunk adds one ID, repeats included: three chunks give three entries, and
            // duplicates go only when the list is resolved.
            spells_.ReadNPCS(file);
            break;
        case TagDELE:
            SetDeleted(true);
            break;
        default:
            break;
        }
    } while (file->NextChunk());
    SetFlag8(false);
    return true;
}

bool VRK3Birthsign::Save(VRK3File* file) {
    // An unresolved SpellList writes nothing, so saving at that stage would silently drop the
    // spells from the file.
    if (!file || !IsResolved()) return false;
    WriteHeader(file);
    if (IsDeleted()) {
        const std::uint32_t zero = 0;
        file->WriteChunk(TagDELE, &zero, 4);
    }
    RecordData::WriteText(file, TagNAME, id_);
    // The pointers are tested directly because the getters replace null with EmptyRecordText,
    // which would write a chunk for a text that was never set.
    if (name_) RecordData::WriteText(file, TagFNAM, name_);
    if (texture_) RecordData::WriteText(file, TagTNAM, texture_);
    if (description_) RecordData::WriteText(file, TagDESC, description_);
    spells_.Save(file);
    file->CloseForm();
    return true;
}

void VRK3Birthsign::CopyFrom(const VRK3Birthsign* other) {
    if (!other || other == this) return;
    SetID(other->id_);
    SetName(other->name_);
    SetTexture(other->texture_);
    spells_.Copy(other->spells_);
    SetDescription(other->description_);
    // Must match the state of the copied list: a copy of an unresolved birthsign holds IDs and
    // still needs ResolveSpells.
    SetFlag8(other->IsResolved());
    RecordData::MarkModifiedUnlessLoading(this);
}

void VRK3Birthsign::ResolveSpells(DataHandler* store) {
    if (IsResolved()) return;
    // With no owner there is no use count to pass on, so the spells' counts stay as they are and
    // an ID that names nothing is dropped without a warning.
    spells_.Resolve(store, nullptr);
    SetFlag8(true);
}

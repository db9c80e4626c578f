/*
 * Moves a global variable between its data-file record and memory, and copies one over another.
 * Load checks the form tag before it changes anything, then takes sub-records in whatever order
 * they come; a field whose sub-record is absent keeps its earlier value. Save writes the same
 * three fields that Load fills.
 */
#include "objects/VRK3Global.h"

#include "objects/ObjectRecordText.h"
#include "objects/RecordData.h"
#include "records/VRK3File.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr std::uint32_t TagGLOB = MakeTag("GLOB");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagFNAM = MakeTag("FNAM");
constexpr std::uint32_t TagFLTV = MakeTag("FLTV");
constexpr std::uint32_t TagDELE = MakeTag("DELE");
} // namespace

VRK3Global::VRK3Global() {
    SetTag(TagGLOB);
}

void VRK3Global::SetID(const char* id) {
    RecordData::CopyField(id_, id);
}

bool VRK3Global::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagGLOB) return false;
    SetFlags(file->GetFormFlags());
    // The first sub-record is already current on entry, so it is handled before NextChunk() is
    // asked for another.
    do {
        switch (file->GetChunkTag()) {
        case TagDELE:
            SetDeleted(true);
            break;
        case TagNAME: {
            ObjectRecordText::Buffer text;
            ObjectRecordText::Read(file, text);
            SetID(text);
            break;
        }
        case TagFNAM: {
            char type = 0;
            if (RecordData::ReadBlock(file, &type, 1)) type_ = type;
            break;
        }
        case TagFLTV: {
            float value = 0.0f;
            // The result is not tested: a read that stores nothing leaves 0.0, which replaces the
            // old value, whereas a failed FNAM read keeps the old letter.
            RecordData::ReadBlock(file, &value, 4);
            // The game's scripts read it as a number: anything else is 0.
            value_ = std::isfinite(value) ? value : 0.0f;
            break;
        }
        default:
            break;
        }
    } while (file->NextChunk());
    return true;
}

bool VRK3Global::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    RecordData::WriteText(file, TagNAME, id_);
    file->WriteChunk(TagFNAM, &type_, 1);
    file->WriteChunk(TagFLTV, &value_, 4);
    file->CloseForm();
    return true;
}

// Flags are not copied, so a deleted or modified mark stays as it was on this record.
void VRK3Global::CopyFrom(VRK3Global* other) {
    if (!other) return;
    SetID(other->GetID());
    type_ = other->type_;
    value_ = other->value_;
}

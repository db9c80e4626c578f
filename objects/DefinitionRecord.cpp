/*
 * Keeps the ID and display name of a definition record and moves them between memory and
 * sub-records. ReadSharedSubrecord handles one sub-record per call, and its false result tells the
 * derived reader to deal with the tag itself. WriteNames opens the record, so it must run before
 * the derived type writes its own sub-records.
 */
#include "objects/DefinitionRecord.h"

#include "objects/RecordData.h"
#include "platform/AsciiCase.h"
#include "records/VRK3File.h"

namespace {
constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagFNAM = MakeTag("FNAM");
constexpr uint32_t TagDELE = MakeTag("DELE");
} // namespace

void DefinitionRecord::SetID(const char* id) {
    RecordData::CopyField(id_, id);
    SetModified(true);
}

void DefinitionRecord::SetNameField(const char* name) {
    // Does not mark the record modified, unlike SetID; a caller that edits the name has to do
    // that.
    RecordData::CopyField(name_, name);
}

bool DefinitionRecord::HasNameOf(VRK3Form* other) {
    return other && platform::EqualsNoCase(name_, other->GetID());
}

bool DefinitionRecord::SameText(const char* a, const char* b) {
    return platform::EqualsNoCase(a ? a : "", b ? b : "");
}

bool DefinitionRecord::SameDescription(const char* a, const char* b) {
    // Null and an empty text differ here, although SameText treats them as equal.
    if (!a || !b) return !a && !b;
    return SameText(a, b);
}

bool DefinitionRecord::ReadSharedSubrecord(VRK3File* file) {
    switch (file->GetChunkTag()) {
    case TagNAME:
        ObjectRecordText::ReadField(file, id_);
        return true;
    case TagFNAM:
        ObjectRecordText::ReadField(file, name_);
        return true;
    case TagDELE:
        SetDeleted(true);
        return true;
    default:
        return false;
    }
}

void DefinitionRecord::WriteNames(VRK3File* file) {
    WriteHeader(file);
    ObjectRecordText::Write(file, TagNAME, id_);
    ObjectRecordText::Write(file, TagFNAM, name_);
}

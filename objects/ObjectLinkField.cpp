/*
 * Keeps a link to another record in one of two states: an ID still to be looked up, or the record
 * itself, null for none. SetID and SetRecord switch between them, and reading, resolving and
 * copying all go through these two, so a resolved field holds no pending ID.
 */
#include "objects/ObjectLinkField.h"

#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/Warnings.h"

void ObjectLinkField::SetID(const char* id) {
    id_ = id ? id : "";
    record_ = nullptr;
    resolved_ = false;
}

void ObjectLinkField::SetRecord(VRK3Form* record) {
    id_.clear();
    record_ = record;
    resolved_ = true;
}

void ObjectLinkField::ReadID(VRK3File* file) {
    ReadID(file, 0);
}

void ObjectLinkField::ReadID(VRK3File* file, uint32_t maxLength) {
    std::string text;
    if (file) file->GetChunkText(text, maxLength ? maxLength + 1 : 0);
    // With maxLength 31 the read asks for 32, leaving room for the zero; a text of 32 characters
    // is cut to 31.
    if (maxLength && text.size() > maxLength) text.resize(maxLength);
    SetID(text.c_str());
}

const char* ObjectLinkField::GetID() const {
    if (!resolved_) return id_.c_str();
    return record_ ? RecordLookupID(record_) : EmptyRecordText;
}

void ObjectLinkField::Resolve(DataHandler* handler, Finder find, const char* kind, const char* ownerKind,
                              const char* ownerID) {
    if (resolved_) return;
    // The ID is read before SetRecord forgets it.
    VRK3Form* found = nullptr;
    if (!id_.empty()) {
        found = handler && find ? find(handler, id_.c_str()) : nullptr;
        if (!found)
            ReportWarning("Unable to find %s '%s' on %s '%s'.", kind, id_.c_str(), ownerKind,
                          ownerID ? ownerID : EmptyRecordText);
    }
    // Runs for empty and unknown IDs too, so a second Resolve returns early and the warning is not
    // repeated.
    SetRecord(found);
}

void ObjectLinkField::CopyFrom(const ObjectLinkField& other) {
    if (&other == this) return;
    if (other.resolved_)
        SetRecord(other.record_);
    else
        SetID(other.id_.c_str());
}

void ObjectLinkField::Write(VRK3File* file, uint32_t tag, bool withZero) const {
    const char* id = GetID();
    if (!file || !*id) return;
    // With "abc" this writes 4 bytes, or 3 when withZero is false.
    const auto length = static_cast<uint32_t>(std::char_traits<char>::length(id));
    file->WriteChunk(tag, id, withZero ? length + 1 : length);
}

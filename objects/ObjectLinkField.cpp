#include "objects/ObjectLinkField.h"

#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/Warnings.h"

void ObjectLinkField::ReadID(VRK3File* file) {
    if (!file || file->GetChunkSize() == 0) return;
    std::string text;
    file->GetChunkText(text, 0);
    SetID(text.c_str());
}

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

const char* ObjectLinkField::GetLinkID() const {
    if (!resolved_) return id_.c_str();
    return record_ ? RecordLookupID(record_) : EmptyRecordText;
}

void ObjectLinkField::Resolve(DataHandler* handler, const char* objectID) {
    if (resolved_) return;
    VRK3Form* found = nullptr;
    if (!id_.empty()) {
        found = handler && finder_ ? finder_(handler, id_.c_str()) : nullptr;
        if (!found)
            ReportWarning("Unable to find %s '%s' on object '%s'.", kind_, id_.c_str(),
                          objectID ? objectID : EmptyRecordText);
    }
    SetRecord(found);
}

void ObjectLinkField::CopyFrom(const ObjectLinkField& other) {
    if (&other == this) return;
    if (other.resolved_)
        SetRecord(other.record_);
    else
        SetID(other.id_.c_str());
}

void ObjectLinkField::Save(VRK3File* file) const {
    const char* id = GetLinkID();
    if (!file || !*id) return;
    file->WriteChunk(tag_, id, static_cast<uint32_t>(std::char_traits<char>::length(id) + 1));
}

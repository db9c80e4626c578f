#include "objects/ObjectScriptField.h"

#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/Warnings.h"

namespace {
constexpr uint32_t TagSCRI = MakeTag("SCRI");
}

void ObjectScriptField::ReadID(VRK3File* file) {
    if (!file || file->GetChunkSize() == 0) return;
    std::string text;
    file->GetChunkText(text, 0);
    id_ = text;
    script_ = nullptr;
    resolved_ = false;
}

void ObjectScriptField::SetID(const char* id) {
    id_ = id ? id : "";
    script_ = nullptr;
    resolved_ = false;
}

void ObjectScriptField::SetScript(VRK3Form* script) {
    id_.clear();
    script_ = script;
    resolved_ = true;
}

void ObjectScriptField::Clear() {
    SetScript(nullptr);
}

// Script records are VRK3Forms of the scripting library; the store hands them
// out as such and the shared slot names them by their own class.
Script* ObjectScriptField::GetScript() const {
    return reinterpret_cast<Script*>(GetScriptRecord());
}

const char* ObjectScriptField::GetScriptID() const {
    if (!resolved_) return id_.c_str();
    return script_ ? script_->GetID() : EmptyRecordText;
}

void ObjectScriptField::Resolve(DataHandler* handler, const char* objectID) {
    if (!resolved_) {
        VRK3Form* found = nullptr;
        if (!id_.empty()) {
            found = handler ? handler->FindScript(id_.c_str()) : nullptr;
            if (!found)
                ReportWarning("Unable to find script '%s' on object '%s'.", id_.c_str(),
                              objectID ? objectID : EmptyRecordText);
        }
        SetScript(found);
    }
}

void ObjectScriptField::CopyFrom(const ObjectScriptField& other) {
    if (&other == this) return;
    if (other.resolved_)
        SetScript(other.script_);
    else
        SetID(other.id_.c_str());
}

void ObjectScriptField::Save(VRK3File* file) const {
    const char* id = GetScriptID();
    if (!file || !*id) return;
    file->WriteChunk(TagSCRI, id, static_cast<uint32_t>(std::char_traits<char>::length(id) + 1));
}

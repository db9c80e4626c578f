#include "objects/ObjectScriptField.h"

#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/Warnings.h"

#include <string>

namespace {
constexpr uint32_t TagSCRI = MakeTag("SCRI");
}

void ObjectScriptField::ReadID(VRK3File* file) {
    if (!file || file->GetChunkSize() == 0) return;
    link_.ReadID(file);
}

// Script records are VRK3Forms of the scripting library; the store hands them
// out as such and the shared slot names them by their own class.
Script* ObjectScriptField::GetScript() const {
    return reinterpret_cast<Script*>(GetScriptRecord());
}

void ObjectScriptField::Resolve(DataHandler* handler, const char* objectID) {
    if (link_.IsResolved()) return;
    const std::string id = link_.GetPendingID();
    VRK3Form* found = nullptr;
    if (!id.empty()) {
        found = handler ? handler->FindScript(id.c_str()) : nullptr;
        if (!found)
            ReportWarning("Unable to find script '%s' on object '%s'.", id.c_str(),
                          objectID ? objectID : EmptyRecordText);
    }
    link_.SetRecord(found);
}

void ObjectScriptField::Save(VRK3File* file) const {
    link_.Write(file, TagSCRI);
}

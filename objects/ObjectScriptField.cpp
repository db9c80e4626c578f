#include "objects/ObjectScriptField.h"

#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"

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
    link_.Resolve(
        handler, [](DataHandler* store, const char* id) -> VRK3Form* { return store->FindScript(id); },
        "script", "object", objectID);
}

void ObjectScriptField::Save(VRK3File* file) const {
    link_.Write(file, TagSCRI);
}

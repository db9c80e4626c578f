#include "objects/ObjectScriptField.h"

#include "records/DataHandler.h"
#include "records/VRK3File.h"

namespace {

VRK3Form* FindScript(DataHandler* handler, const char* id) {
    return handler->FindScript(id);
}

} // namespace

ObjectScriptField::ObjectScriptField() : ObjectLinkField(MakeTag("SCRI"), "script", &FindScript) {}

// Script records are VRK3Forms of the scripting library; the store hands them
// out as such and the shared slot names them by their own class.
Script* ObjectScriptField::GetScript() const {
    return reinterpret_cast<Script*>(GetScriptRecord());
}

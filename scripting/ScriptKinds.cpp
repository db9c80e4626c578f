#include "scripting/ScriptKinds.h"

#include "records/DataHandler.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "scripting/DialogueTopics.h"
#include "scripting/RecordHandles.h"
#include "scripting/Script.h"
#include "scripting/ScriptLocals.h"
#include "world/VRK3ItemData.h"

namespace {
VRK3Form* MakeScript() {
    return new Script();
}
// Record handles must not outlive the records they stand for.
void ForgetHandles(DataHandler*) {
    ClearRecordHandles();
}
} // namespace

void RegisterScriptKinds() {
    RecordKind script;
    script.tag = MakeTag("SCPT");
    script.make = &MakeScript;
    RegisterRecordKind(script);
    RegisterDialogueKinds();
    RemoveDataHandlerStep(DataHandlerStep::ClearKinds, &ForgetHandles);
    AddDataHandlerStep(DataHandlerStep::ClearKinds, &ForgetHandles);
    // The variables of a placed item's script go with the item's data.
    SetScriptLocalsDeleter([](ScriptLocals* locals) { delete locals; });
}

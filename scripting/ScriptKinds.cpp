#include "scripting/ScriptKinds.h"

#include "records/DataHandler.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "scripting/DialogueTopics.h"
#include "scripting/RecordHandles.h"
#include "scripting/Script.h"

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
}

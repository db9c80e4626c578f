/*
 * Fits activators into the shared object-record code, which does the work of loading, saving,
 * dialog fields and text files. What is set here is the ACTI tag, the choice of name, model and
 * script controls, and the order of the steps around the shared calls.
 */
#include "objects/VRK3ObjectACTI.h"

#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectTextData.h"
#include "records/DataHandler.h"
#include "records/TextExportFile.h"
#include "records/VRK3File.h"

namespace {

constexpr uint32_t TagACTI = MakeTag("ACTI");
constexpr unsigned DialogControls =
    ObjectFields::ControlName | ObjectFields::ControlModel | ObjectFields::ControlScript;

const ObjectTextKind ActivatorText =
    MakeObjectTextKind<VRK3ObjectACTI>(TagACTI, "Activator Data Export Complete.");

} // namespace

VRK3ObjectACTI::VRK3ObjectACTI() : ObjectRecord(TagACTI, ObjectFields::Form::Heap) {}

bool VRK3ObjectACTI::Load(VRK3File* file) {
    // The callback accepts no tag, so an activator adds no sub-records of its own to the shared
    // ones.
    return LoadRecord(file, {TagACTI}, [](uint32_t) { return false; });
}

bool VRK3ObjectACTI::Save(VRK3File* file) {
    if (!file) return false;
    BeginSave(file, true);
    // The script has to be written between BeginSave and EndSave to belong to this record.
    fields_.WriteScript(file);
    return EndSave(file);
}

void VRK3ObjectACTI::CopyFrom(VRK3Object* source, bool) {
    // The tag test is what makes the cast below valid, as any object type can be passed in.
    if (!source || source == this || source->GetTag() != TagACTI) return;
    ReleaseModel(); // the next display loads the new model
    CopyRecord(*static_cast<VRK3ObjectACTI*>(source));
}

void VRK3ObjectACTI::FillDialog(win::HWND dialog) {
    fields_.FillDialog(this, dialog, DialogControls);
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectACTI::ReadDialog(win::HWND dialog) {
    fields_.ReadDialog(this, dialog, DialogControls);
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

void VRK3ObjectACTI::ExportFields(TextExportFile& file) {
    WriteIDAndName(file, this);
}

void ExportActivatorData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, ActivatorText);
}

void ImportActivatorData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, ActivatorText);
}

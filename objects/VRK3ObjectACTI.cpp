#include "objects/VRK3ObjectACTI.h"

#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectRecordText.h"
#include "objects/ObjectTextData.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/TextExportFile.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"

#include <string>

namespace {

constexpr uint32_t TagACTI = MakeTag("ACTI");
constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagMODL = MakeTag("MODL");
constexpr uint32_t TagFNAM = MakeTag("FNAM");
constexpr uint32_t TagSCRI = MakeTag("SCRI");
constexpr uint32_t TagDELE = MakeTag("DELE");

void ExportFieldsOf(VRK3Object* object, TextExportFile& file) {
    static_cast<VRK3ObjectACTI*>(object)->ExportFields(file);
}

const ObjectTextKind ActivatorText{TagACTI, "Activator Data Export Complete.", &ExportFieldsOf, nullptr};

} // namespace

VRK3ObjectACTI::VRK3ObjectACTI() {
    SetTag(TagACTI);
    SetFlag8(true);
}

VRK3ObjectACTI::~VRK3ObjectACTI() {
    AssignString(&model_, nullptr);
    AssignString(&name_, nullptr);
}

bool VRK3ObjectACTI::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagACTI) return false;
    SetFlags(file->GetFormFlags());
    SetFlag8(false);
    script_.SetID(nullptr);
    ObjectRecordText::Buffer text;
    do {
        switch (file->GetChunkTag()) {
        case TagNAME:
            ObjectRecordText::Read(file, text);
            SetID(text);
            break;
        case TagMODL:
            ObjectRecordText::Read(file, text);
            SetModel(text);
            break;
        case TagFNAM:
            ObjectRecordText::Read(file, text);
            SetName(text);
            break;
        case TagSCRI:
            script_.ReadID(file);
            break;
        case TagDELE:
            SetDeleted(true);
            break;
        default:
            break;
        }
    } while (file->NextChunk());
    return true;
}

bool VRK3ObjectACTI::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    ObjectRecordText::Write(file, TagNAME, GetID());
    ObjectRecordText::Write(file, TagMODL, model_);
    ObjectRecordText::Write(file, TagFNAM, name_);
    script_.Save(file);
    file->CloseForm();
    return true;
}

void VRK3ObjectACTI::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagACTI) return;
    auto* other = static_cast<VRK3ObjectACTI*>(source);
    SetID(other->GetID());
    script_.CopyFrom(other->script_);
    SetFlag8(other->IsResolved());
    ReleaseModel(); // the next display loads the new model
    SetModel(other->model_);
    SetName(other->name_);
    SetBlocked(other->IsBlocked());
}

const char* VRK3ObjectACTI::GetName() {
    return name_ ? name_ : EmptyRecordText;
}

const char* VRK3ObjectACTI::GetModel() {
    return model_ ? model_ : EmptyRecordText;
}

Script* VRK3ObjectACTI::GetScript() {
    return script_.GetScript();
}

void VRK3ObjectACTI::Resolve(DataHandler* handler) {
    script_.Resolve(handler, GetID());
    SetFlag8(true);
}

void VRK3ObjectACTI::SetModel(const char* path) {
    AssignString(&model_, path);
}

void VRK3ObjectACTI::SetName(const char* name) {
    AssignString(&name_, name);
}

void VRK3ObjectACTI::SetScriptID(const char* id) {
    script_.SetID(id);
    SetFlag8(false);
}

void VRK3ObjectACTI::SetScriptRecord(VRK3Form* script) {
    script_.SetScript(script);
    SetFlag8(true);
}

void VRK3ObjectACTI::FillDialog(win::HWND dialog) {
    DialogSetText(dialog, DialogControl::ID, GetID());
    DialogSetText(dialog, DialogControl::Name, GetName());
    DialogSetText(dialog, DialogControl::ArtFile, GetModel());
    DialogSelectComboString(dialog, DialogControl::Script, script_.GetScriptID());
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectACTI::ReadDialog(win::HWND dialog) {
    SetID(DialogGetText(dialog, DialogControl::ID).c_str());
    SetName(DialogGetText(dialog, DialogControl::Name).c_str());
    SetModel(DialogGetText(dialog, DialogControl::ArtFile).c_str());
    const std::string script = DialogGetText(dialog, DialogControl::Script);
    DataHandler* handler = DataHandler::Current();
    SetScriptRecord(handler && !script.empty() ? handler->FindScript(script.c_str()) : nullptr);
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

void VRK3ObjectACTI::ExportFields(TextExportFile& file) {
    file.WriteQuoted(GetID());
    file.WriteText(GetName());
}

void ExportActivatorData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, ActivatorText);
}

void ImportActivatorData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, ActivatorText);
}

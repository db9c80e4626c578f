/*
 * Loads, saves, copies and edits a static, which comes down to an ID and a model path. The path is
 * held in model_, a string the object owns and changes through AssignString. Load and ReadDialog
 * bring both values in through SetID and SetModel, and Save and FillDialog write them out again.
 */
#include "objects/VRK3ObjectSTAT.h"

#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectRecordText.h"
#include "records/DialogControls.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"

namespace {
constexpr uint32_t TagSTAT = MakeTag("STAT");
constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagMODL = MakeTag("MODL");
constexpr uint32_t TagDELE = MakeTag("DELE");
} // namespace

VRK3ObjectSTAT::VRK3ObjectSTAT() {
    SetTag(TagSTAT);
    // A static has no Resolve of its own, so it sets this flag at once; a weapon sets the same
    // flag at the end of its Resolve.
    SetFlag8(true);
}

VRK3ObjectSTAT::~VRK3ObjectSTAT() {
    AssignString(&model_, nullptr);
}

bool VRK3ObjectSTAT::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagSTAT) return false;
    // The flags come before the subrecords, so a DELE found in the loop marks the record after
    // this assignment and is not overwritten by it.
    SetFlags(file->GetFormFlags());
    ObjectRecordText::Buffer text;
    // The loop handles the current subrecord before it asks for the next, so the file must already
    // stand on the record's first one.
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
        case TagDELE:
            SetDeleted(true);
            break;
        default:
            break;
        }
    } while (file->NextChunk());
    return true;
}

bool VRK3ObjectSTAT::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    ObjectRecordText::Write(file, TagNAME, GetID());
    ObjectRecordText::Write(file, TagMODL, model_);
    file->CloseForm();
    return true;
}

void VRK3ObjectSTAT::CopyFrom(VRK3Object* source, bool) {
    // The tag test must come before the cast, since any kind of object can be passed in. The self
    // test keeps model_ from being both the source and the target of AssignString.
    if (!source || source == this || source->GetTag() != TagSTAT) return;
    auto* other = static_cast<VRK3ObjectSTAT*>(source);
    SetID(other->GetID());
    SetModel(other->model_);
    SetBlocked(other->IsBlocked());
}

const char* VRK3ObjectSTAT::GetModel() {
    return model_ ? model_ : EmptyRecordText;
}

void VRK3ObjectSTAT::SetModel(const char* path) {
    AssignString(&model_, path);
}

void VRK3ObjectSTAT::FillDialog(win::HWND dialog) {
    DialogSetText(dialog, DialogControl::ID, GetID());
    DialogSetText(dialog, DialogControl::ArtFile, GetModel());
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectSTAT::ReadDialog(win::HWND dialog) {
    SetID(DialogGetText(dialog, DialogControl::ID).c_str());
    SetModel(DialogGetText(dialog, DialogControl::ArtFile).c_str());
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

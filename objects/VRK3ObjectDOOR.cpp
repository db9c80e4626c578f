/*
 * Reads, writes, copies and edits door records, adding an opening and a closing sound to what
 * ObjectRecord already handles. Load and SetSoundIDs store sound IDs as text, and Resolve later
 * turns them into sound records, so GetOpenSound and GetCloseSound are meaningful after it has
 * run. The dialog skips that step and looks a sound up at once in the current DataHandler. Text
 * export and import go through the shared object-text code, which DoorText describes doors to.
 */
#include "objects/VRK3ObjectDOOR.h"

#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectRecordText.h"
#include "objects/ObjectTextData.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/TextExportFile.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <string>
#include <strings.h>

namespace {

constexpr uint32_t TagDOOR = MakeTag("DOOR");
constexpr uint32_t TagSNAM = MakeTag("SNAM");
constexpr uint32_t TagANAM = MakeTag("ANAM");
constexpr int OpenSoundButton = 1486;
constexpr int CloseSoundButton = 1452;
constexpr const char* OpenSoundText = "Open Sound ID";
constexpr const char* CloseSoundText = "Close Sound ID";
constexpr unsigned DialogControls =
    ObjectFields::ControlName | ObjectFields::ControlModel | ObjectFields::ControlScript;

const ObjectTextKind DoorText = MakeObjectTextKind<VRK3ObjectDOOR>(TagDOOR, "Door Data Export Complete.");

// A door's sounds are looked up once every file is read, so a sound defined
// after the door (later in its file, or in a later plug-in) is found; one
// that no file defines is reported and dropped.
void ResolveSound(ObjectLinkField& sound, DataHandler* handler, const char* door) {
    // The lambda tells the link field to search the store's sounds; the two words and the door's
    // ID describe the link.
    sound.Resolve(
        handler, [](DataHandler* store, const char* id) -> VRK3Form* { return store->GetSound(id); }, "sound",
        "door", door);
}

// A button that still shows its template text leaves the sound as it is, so
// the dialog never removes a sound.
void ReadSoundButton(win::HWND dialog, int button, const char* templateText, ObjectLinkField& sound) {
    const std::string id = DialogGetText(dialog, button);
    if (strcasecmp(id.c_str(), templateText) == 0) return;
    DataHandler* handler = DataHandler::Current();
    // Empty text, or no current handler, hands the field a null record instead of asking for a
    // sound without a name.
    sound.SetRecord(handler && !id.empty() ? handler->GetSound(id.c_str()) : nullptr);
}

} // namespace

VRK3ObjectDOOR::VRK3ObjectDOOR() : ObjectRecord(TagDOOR, ObjectFields::Form::Array) {}

bool VRK3ObjectDOOR::Load(VRK3File* file) {
    // Returning false tells LoadRecord that the chunk was not taken here, so a new door chunk
    // needs its own branch that ends in true.
    return LoadRecord(file, {TagDOOR}, [&](uint32_t tag) {
        if (tag == TagSNAM)
            openSound_.ReadID(file, ObjectRecordText::MaxLength);
        else if (tag == TagANAM)
            closeSound_.ReadID(file, ObjectRecordText::MaxLength);
        else
            return false;
        return true;
    });
}

bool VRK3ObjectDOOR::Save(VRK3File* file) {
    if (!file) return false;
    // BeginSave and EndSave frame the record, so the script and sound chunks have to be written
    // between them.
    BeginSave(file, false);
    fields_.WriteScript(file);
    openSound_.Write(file, TagSNAM);
    closeSound_.Write(file, TagANAM);
    return EndSave(file);
}

void VRK3ObjectDOOR::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagDOOR) return;
    auto* other = static_cast<VRK3ObjectDOOR*>(source);
    ReleaseModel(); // the next display loads the new model
    CopyRecord(*other);
    openSound_.CopyFrom(other->openSound_);
    closeSound_.CopyFrom(other->closeSound_);
}

void VRK3ObjectDOOR::Resolve(DataHandler* handler) {
    ResolveSound(openSound_, handler, GetID());
    ResolveSound(closeSound_, handler, GetID());
    ObjectRecord::Resolve(handler);
}

void VRK3ObjectDOOR::SetSoundIDs(const char* open, const char* close) {
    openSound_.SetID(open);
    closeSound_.SetID(close);
    // The new IDs have not been looked up yet; clearing flag 8 marks the record as waiting for
    // Resolve.
    SetFlag8(false);
}

void VRK3ObjectDOOR::FillDialog(win::HWND dialog) {
    fields_.FillDialog(this, dialog, DialogControls);
    // An unset sound leaves the button's template text alone. ReadSoundButton recognises that same
    // text, so a door without sounds stays that way when the dialog is accepted unchanged.
    if (openSound_.IsSet()) DialogSetText(dialog, OpenSoundButton, openSound_.GetID());
    if (closeSound_.IsSet()) DialogSetText(dialog, CloseSoundButton, closeSound_.GetID());
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectDOOR::ReadDialog(win::HWND dialog) {
    fields_.ReadDialog(this, dialog, DialogControls);
    ReadSoundButton(dialog, OpenSoundButton, OpenSoundText, openSound_);
    ReadSoundButton(dialog, CloseSoundButton, CloseSoundText, closeSound_);
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

void VRK3ObjectDOOR::ExportFields(TextExportFile& file) {
    WriteIDAndName(file, this);
}

void ExportDoorData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, DoorText);
}

void ImportDoorData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, DoorText);
}

/*
 * Keeps the model, name, icon and script that object kinds share, and carries them between files,
 * dialogs and other records. Texts are stored through Assign, which applies the length limit of
 * the chosen form. The ID and the deleted flag belong to the owner, so they are passed on to it.
 * Button captions stand in for empty paths in the dialog and are turned back into empty texts on
 * reading.
 */
#include "objects/ObjectFields.h"

#include "objects/ObjectRecordText.h"
#include "records/BoundObject.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/VRK3File.h"

#include <strings.h>

namespace {

constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagMODL = MakeTag("MODL");
constexpr uint32_t TagFNAM = MakeTag("FNAM");
constexpr uint32_t TagITEX = MakeTag("ITEX");
constexpr uint32_t TagSCRI = MakeTag("SCRI");
constexpr uint32_t TagDELE = MakeTag("DELE");

constexpr const char* IconButtonText = "Inventory Image";
constexpr const char* ModelButtonText = "Add Art File";

} // namespace

bool IsNoIcon(const char* icon) {
    // The caption is compared without regard to case, so a path spelled like it in any case counts
    // as no icon.
    return !icon || !*icon || strcasecmp(icon, IconButtonText) == 0;
}

const char* ObjectFields::Text(const std::string& text) {
    // A pointer into the string lasts only until that field is next changed.
    return text.empty() ? EmptyRecordText : text.c_str();
}

void ObjectFields::Assign(std::string& field, const char* text) const {
    field = text ? text : "";
    // Only the Array form is cut: with a limit of 31, a path of 40 characters keeps its first 31.
    // A null text has already become empty.
    if (form_ == Form::Array && field.size() > ObjectRecordText::MaxLength)
        field.resize(ObjectRecordText::MaxLength);
}

bool ObjectFields::Read(BoundObject* owner, VRK3File* file, uint32_t tag) {
    ObjectRecordText::Buffer text;
    switch (tag) {
    case TagNAME:
        ObjectRecordText::Read(file, text);
        owner->SetID(text);
        return true;
    case TagMODL:
        ObjectRecordText::Read(file, text);
        SetModel(text);
        return true;
    case TagFNAM:
        ObjectRecordText::Read(file, text);
        SetName(text);
        return true;
    case TagITEX:
        ObjectRecordText::Read(file, text);
        SetIcon(text);
        return true;
    case TagSCRI:
        script.ReadID(file);
        return true;
    case TagDELE:
        // The tag's presence alone marks the record deleted; its data is not read here.
        owner->SetDeleted(true);
        return true;
    default:
        // Tells the caller that the tag was not handled and nothing was read from the file.
        return false;
    }
}

void ObjectFields::WriteID(BoundObject* owner, VRK3File* file) {
    ObjectRecordText::Write(file, TagNAME, owner->GetID());
}

void ObjectFields::WriteModel(VRK3File* file) const {
    ObjectRecordText::Write(file, TagMODL, model_.c_str());
}

void ObjectFields::WriteName(VRK3File* file, bool always) const {
    if (always || !name_.empty()) ObjectRecordText::Write(file, TagFNAM, name_.c_str());
}

void ObjectFields::WriteIcon(VRK3File* file) const {
    if (!IsNoIcon(icon_.c_str())) ObjectRecordText::Write(file, TagITEX, icon_.c_str());
}

void ObjectFields::CopyFrom(const ObjectFields& other) {
    if (&other == this) return;
    // Going through the setters applies this object's own form, so a long text from a Heap source
    // is cut when the target is an Array.
    SetModel(other.model_.c_str());
    SetName(other.name_.c_str());
    SetIcon(other.icon_.c_str());
    script.CopyFrom(other.script);
}

void ObjectFields::FillDialog(BoundObject* owner, win::HWND dialog, unsigned controls) const {
    DialogSetText(dialog, DialogControl::ID, owner->GetID());
    if (controls & ControlName) DialogSetText(dialog, DialogControl::Name, Name());
    if (controls & ControlModel) {
        // Needs both the flag and an empty model; without the flag an empty model shows the shared
        // empty text.
        const bool placeholder = (controls & ControlModelPlaceholder) && model_.empty();
        DialogSetText(dialog, DialogControl::ArtFile, placeholder ? ModelButtonText : Model());
    }
    if (controls & ControlScript)
        DialogSelectComboString(dialog, DialogControl::Script, script.GetScriptID());
    if (controls & ControlIcon)
        DialogSetText(dialog, DialogControl::InventoryImage, icon_.empty() ? IconButtonText : Icon());
}

void ObjectFields::ReadDialog(BoundObject* owner, win::HWND dialog, unsigned controls) {
    owner->SetID(DialogGetText(dialog, DialogControl::ID).c_str());
    if (controls & ControlName) SetName(DialogGetText(dialog, DialogControl::Name).c_str());
    if (controls & ControlModel) {
        const std::string model = DialogGetText(dialog, DialogControl::ArtFile);
        const bool placeholder =
            (controls & ControlModelPlaceholder) && strcasecmp(model.c_str(), ModelButtonText) == 0;
        // The caption is dropped only for templates with the placeholder flag, since elsewhere the
        // same words would be the user's own text.
        SetModel(placeholder ? "" : model.c_str());
    }
    if (controls & ControlScript) {
        const std::string id = DialogGetText(dialog, DialogControl::Script);
        DataHandler* handler = DataHandler::Current();
        // An empty box, an ID that finds no script or the lack of a data handler replaces the
        // current script with none.
        script.SetScript(handler && !id.empty() ? handler->FindScript(id.c_str()) : nullptr);
    }
    if (controls & ControlIcon) {
        const std::string icon = DialogGetText(dialog, DialogControl::InventoryImage);
        // Undoes the caption that FillDialog shows for an empty icon, so it is not stored as a
        // path.
        SetIcon(IsNoIcon(icon.c_str()) ? "" : icon.c_str());
    }
}

#include "objects/VRK3ObjectBODY.h"

#include "engine/NiNode.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectRecordText.h"
#include "records/DialogControls.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstring>

namespace {

constexpr uint32_t TagBODY = MakeTag("BODY");
constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagMODL = MakeTag("MODL");
constexpr uint32_t TagFNAM = MakeTag("FNAM");
constexpr uint32_t TagBYDT = MakeTag("BYDT");
constexpr uint32_t TagDELE = MakeTag("DELE");

constexpr uint32_t OldDataSize = 16;

constexpr const char* PartNames[BodyPart::PartCount] = {
    "Head",      "Hair", "Neck",  "Chest", "Groin",     "Hand",     "Wrist", "Forearm",
    "Upper Arm", "Foot", "Ankle", "Knee",  "Upper Leg", "Clavicle", "Tail",
};
constexpr const char* TypeNames[] = {"Skin", "Clothing", "Armor"};

// The controls of the body-part template.
namespace BodyControl {
constexpr int Skin = 1436;
constexpr int Clothing = 1437;
constexpr int Armor = 1438;
constexpr int Race = 1083;
constexpr int Part = 1084;
constexpr int Kind = 1085;
constexpr int Female = 1086;
constexpr int Playable = 1010;
} // namespace BodyControl
constexpr int TypeButtons[] = {BodyControl::Skin, BodyControl::Clothing, BodyControl::Armor};

void SetFlag(uint8_t& flags, uint8_t flag, bool on) {
    flags = on ? static_cast<uint8_t>(flags | flag) : static_cast<uint8_t>(flags & ~flag);
}

// The item data of a combo box's selection, or the fallback when none is selected.
int SelectedData(win::HWND dialog, int control, int fallback) {
    const int selection = DialogGetListSelection(dialog, control);
    return selection < 0 ? fallback : static_cast<int>(DialogGetListData(dialog, control, selection));
}

} // namespace

namespace BodyPart {

const char* PartName(int part) {
    return part >= 0 && part < PartCount ? PartNames[part] : "";
}

const char* TypeName(int type) {
    return type >= 0 && type < 3 ? TypeNames[type] : "";
}

const char* KindName(int vampire) {
    return vampire ? "Vampire" : "Normal";
}

} // namespace BodyPart

VRK3ObjectBODY::VRK3ObjectBODY() {
    SetTag(TagBODY);
}

VRK3ObjectBODY::~VRK3ObjectBODY() {
    DropMirroredCopy();
    AssignString(&model_, nullptr);
    AssignString(&raceID_, nullptr);
}

void VRK3ObjectBODY::DropMirroredCopy() {
    if (!mirrored_) return;
    if (NiNode* parent = mirrored_->GetParent()) {
        parent->DetachChild(mirrored_);
        parent->Update(0.0f);
    }
    mirrored_.Reset();
}

bool VRK3ObjectBODY::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagBODY) return false;
    SetFlags(file->GetFormFlags());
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
            SetRaceID(text);
            break;
        case TagBYDT: {
            const uint32_t size = file->GetChunkSize();
            if (size == sizeof data_) {
                ObjectRecordText::ReadBlock(file, &data_, sizeof data_);
            } else if (size == OldDataSize) {
                uint32_t values[4] = {};
                ObjectRecordText::ReadBlock(file, values, sizeof values);
                data_.part = static_cast<int8_t>(values[0] & 0xFF);
                data_.vampire = static_cast<uint8_t>(values[1] & 0xFF);
                data_.flags = static_cast<uint8_t>(values[2] & 0xFF);
                data_.partType = static_cast<uint8_t>(values[3] & 0xFF);
            } else {
                ReportWarning("Unrecognized OBJ_BODY data struct in file '%s'!\r\n", file->GetName());
                break;
            }
            if (data_.vampire >= 2) data_.vampire = 1;
            break;
        }
        case TagDELE:
            SetDeleted(true);
            break;
        default:
            break;
        }
    } while (file->NextChunk());
    return true;
}

bool VRK3ObjectBODY::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    ObjectRecordText::Write(file, TagNAME, GetID());
    ObjectRecordText::Write(file, TagMODL, model_);
    ObjectRecordText::Write(file, TagFNAM, raceID_);
    file->WriteChunk(TagBYDT, &data_, sizeof data_);
    file->CloseForm();
    return true;
}

void VRK3ObjectBODY::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagBODY) return;
    auto* other = static_cast<VRK3ObjectBODY*>(source);
    SetRaceID(other->raceID_);
    SetModel(other->model_);
    data_ = other->data_;
    SetBlocked(other->IsBlocked());
}

const char* VRK3ObjectBODY::GetModel() {
    return model_ ? model_ : EmptyRecordText;
}

const char* VRK3ObjectBODY::GetRaceID() {
    return raceID_ ? raceID_ : EmptyRecordText;
}

const char* VRK3ObjectBODY::GetTypeName() {
    return BodyPart::TypeName(data_.partType);
}

void VRK3ObjectBODY::SetModel(const char* path) {
    AssignString(&model_, path);
}

void VRK3ObjectBODY::SetRaceID(const char* id) {
    AssignString(&raceID_, id);
}

void VRK3ObjectBODY::SetSceneNode(NiAVObject* node) {
    BoundObject::SetSceneNode(node);
    if (!node) DropMirroredCopy();
}

// ---------------------------------------------------------------------------
// The dialog (template "Body Part")

void VRK3ObjectBODY::FillDialog(win::HWND dialog) {
    DialogSetText(dialog, DialogControl::ID, GetID());
    DialogSetText(dialog, DialogControl::ArtFile, GetModel());
    // A type from a data file outside the three checks no button.
    for (int type = 0; type < 3; ++type)
        DialogSetChecked(dialog, TypeButtons[type], data_.partType == type);
    const bool skin = data_.partType == BodyPart::TypeSkin;
    DialogEnableControl(dialog, BodyControl::Race, skin);
    DialogEnableControl(dialog, BodyControl::Kind, skin);
    // An empty race would select the first entry, which reading would then take.
    if (raceID_) DialogSelectComboString(dialog, BodyControl::Race, raceID_);
    if (data_.part >= 0 && data_.part < BodyPart::PartCount)
        DialogSelectComboString(dialog, BodyControl::Part, BodyPart::PartName(data_.part));
    DialogSelectComboString(dialog, BodyControl::Kind, BodyPart::KindName(data_.vampire));
    DialogSetChecked(dialog, BodyControl::Female, IsFemale());
    DialogSetChecked(dialog, BodyControl::Playable, !(data_.flags & BodyPart::FlagNotPlayable));
    DialogEnableControl(dialog, BodyControl::Playable,
                        data_.part == BodyPart::Head || data_.part == BodyPart::Hair);
    ObjectDialogFlags::FillBlocked(this, dialog);
}

void VRK3ObjectBODY::ReadDialog(win::HWND dialog) {
    SetID(DialogGetText(dialog, DialogControl::ID).c_str());
    SetModel(DialogGetText(dialog, DialogControl::ArtFile).c_str());
    for (int type = 0; type < 3; ++type)
        if (DialogIsChecked(dialog, TypeButtons[type])) data_.partType = static_cast<uint8_t>(type);
    // No race entry selected leaves the race as it was.
    const int race = DialogGetListSelection(dialog, BodyControl::Race);
    if (race >= 0) SetRaceID(DialogGetListText(dialog, BodyControl::Race, race).c_str());
    data_.part = static_cast<int8_t>(SelectedData(dialog, BodyControl::Part, data_.part));
    data_.vampire = SelectedData(dialog, BodyControl::Kind, data_.vampire) ? 1 : 0;
    SetFlag(data_.flags, BodyPart::FlagFemale, DialogIsChecked(dialog, BodyControl::Female));
    SetFlag(data_.flags, BodyPart::FlagNotPlayable, !DialogIsChecked(dialog, BodyControl::Playable));
    ObjectDialogFlags::ReadBlocked(this, dialog);
    SetModified(true);
}

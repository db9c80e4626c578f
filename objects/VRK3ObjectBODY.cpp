/*
 * Loads and saves body parts and puts their models on an actor's skeleton. AttachToSkeleton takes
 * one of three paths: skinned geometry is bound to the actor's bones by BindSkin, a rigid
 * left-side part becomes a clone of a mirrored copy, and other parts are used as the instance
 * built from the model. The loaded model, the mirrored copy and a use count are shared by all uses
 * of a record, so an attached part has to be given back through ReleasePartMesh with the same side
 * and skin state. The dialog methods edit the same data block that is stored in the file.
 */
#include "objects/VRK3ObjectBODY.h"

#include "engine/NiGeometry.h"
#include "engine/NiNode.h"
#include "engine/NiSkinInstance.h"
#include "engine/ZVMirroredNode.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectRecordText.h"
#include "objects/RecordData.h"
#include "records/CloneList.h"
#include "records/DialogControls.h"
#include "records/ModelCollision.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstring>
#include <string>

namespace {

constexpr uint32_t TagBODY = MakeTag("BODY");
constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagMODL = MakeTag("MODL");
constexpr uint32_t TagFNAM = MakeTag("FNAM");
constexpr uint32_t TagBYDT = MakeTag("BYDT");
constexpr uint32_t TagDELE = MakeTag("DELE");

// Four 32-bit words: part, vampire, flags and part type.
constexpr uint32_t OldDataSize = 16;

// The position is the part number stored in the record. The names also go into the shape names
// that BindSkin looks for in the model, so changing one here would stop its geometry from being
// found.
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
// The order has to match the part type numbers, because the dialog methods use the index as the
// type.
constexpr int TypeButtons[] = {BodyControl::Skin, BodyControl::Clothing, BodyControl::Armor};

void SetFlag(uint8_t& flags, uint8_t flag, bool on) {
    // The casts bring the result back to a byte after the bit operators have widened it to int.
    flags = on ? static_cast<uint8_t>(flags | flag) : static_cast<uint8_t>(flags & ~flag);
}

// Whether geometry below the node, at any depth, is bound to bones.
bool HasSkinnedGeometry(NiAVObject* object) {
    // The search goes through the children, so an object that is not a node gives false even when
    // it is geometry itself.
    auto* node = NiDynamicCast<NiNode>(object);
    if (!node) return false;
    for (const RefPtr<NiAVObject>& child : node->GetChildren()) {
        auto* geometry = NiDynamicCast<NiGeometry>(child.Get());
        if ((geometry && geometry->GetSkinInstance()) || HasSkinnedGeometry(child)) return true;
    }
    return false;
}

// "Tri Hand", "Tri Right Hand" or "Tri Left Hand", and with " 0", " 1" ... after it.
std::string ShapeName(int part, int side, int number) {
    std::string name = side == BodyPart::RightSide  ? "Tri Right "
                       : side == BodyPart::LeftSide ? "Tri Left "
                                                    : "Tri ";
    name += BodyPart::PartName(part);
    // A negative number leaves the suffix out; BindSkin starts its search with -1 for that reason.
    if (number >= 0) name += " " + std::to_string(number);
    return name;
}

// The item data of a combo box's selection, or the fallback when none is selected.
int SelectedData(win::HWND dialog, int control, int fallback) {
    const int selection = DialogGetSelectedEntry(dialog, control);
    return selection < 0 ? fallback : static_cast<int>(DialogGetEntryData(dialog, control, selection));
}

} // namespace

namespace BodyPart {

const char* PartName(int part) {
    // A part number read from a file may lie outside the table and then gives an empty text.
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
    // The parent holds its own reference to the copy, so letting go of ours alone would leave it
    // in the scene.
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
            // The size of the chunk alone tells the two layouts apart.
            if (size == sizeof data_) {
                RecordData::ReadBlockOver(file, &data_, sizeof data_);
            } else if (size == OldDataSize) {
                uint32_t values[4] = {};
                RecordData::ReadBlockOver(file, values, sizeof values);
                // Just the low byte of each word is kept. The part is signed, so a word of
                // 0xFFFFFFFF becomes -1 here, not 255.
                data_.part = static_cast<int8_t>(values[0] & 0xFF);
                data_.vampire = static_cast<uint8_t>(values[1] & 0xFF);
                data_.flags = static_cast<uint8_t>(values[2] & 0xFF);
                data_.partType = static_cast<uint8_t>(values[3] & 0xFF);
            } else {
                ReportWarning("Unrecognized OBJ_BODY data struct in file '%s'!\r\n", file->GetName());
                // Leaves the data as it was and goes on with the next chunk; the record still
                // loads.
                break;
            }
            // Both layouts pass through here, so a stored 2 or more becomes 1 and the field holds
            // 0 or 1 afterwards.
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
    // The checks protect the cast below. The copy takes the race, model, data and blocked flag,
    // and this record keeps its own ID.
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
    // The mirrored copy is made from the model, so it must not outlive it.
    if (!node) DropMirroredCopy();
}

// ---------------------------------------------------------------------------
// On an actor's skeleton

RefPtr<NiNode> VRK3ObjectBODY::AttachToSkeleton(VRK3Object* reference, bool* hasSkin, int side,
                                                NiNode* skeletonRoot) {
    if (!model_) return nullptr; // the set leaves the slot empty
    RefPtr<NiNode> instance;
    // Without a loaded model, Build3D both loads it and returns the instance for this use. With
    // one, the choice is put off until it is known whether this use needs a plain instance.
    if (!SceneNodeField()) instance = Build3D(reference, false);
    // Read again because Build3D may have just filled the field; if it is still null, the model
    // could not be had.
    NiAVObject* model = SceneNodeField();
    if (!model) return nullptr;
    const bool skinned = HasSkinnedGeometry(model);
    if (hasSkin) *hasSkin = skinned;
    // Skinned models have left and right shapes of their own, told apart by name, so just a rigid
    // part on the left side is mirrored.
    const bool mirrored = !skinned && side == BodyPart::LeftSide;
    // The model was loaded already and this use shows it directly, so it needs an instance of its
    // own.
    if (!mirrored && !instance) instance = Build3D(reference, false);
    if (mirrored && !instance) {
        // Every use holds one clone of the part, so that the last release,
        // whichever it is, frees the model.
        if (CloneList* clones = MakeCloneList()) clones->AddClone(reference);
    }
    // Counted only once a model exists, so the early returns above leave the count alone.
    // ReleasePartMesh takes it down again.
    IncrementUseCount();
    // A skinned part without a skeleton root falls through and is returned as a plain instance.
    if (skinned && skeletonRoot) return BindSkin(instance, side, skeletonRoot);
    if (!mirrored) return instance;
    // Made at the first left-side use and kept as the pattern for later ones; each use gets a
    // clone of it, not the copy itself.
    if (!mirrored_) {
        mirrored_ = MakeRef<ZVMirroredNode>(model);
        mirrored_->SetName(std::string("COPY ") + GetID());
    }
    // A mirrored use shows the clone made below, so a plain instance from a first load is no
    // longer needed here.
    instance.Reset();
    RefPtr<NiObject> copy = mirrored_->Clone();
    RefPtr<NiNode> clone = NiDynamicCast<NiNode>(copy.Get());
    if (!clone) return nullptr;
    clone->SetName(std::string("CLONE ") + GetID());
    return clone;
}

// The instance carries the model's own copy of the skeleton: its geometry is
// moved under a new node beside the actor's skeleton and bound to the actor's
// bones, so it deforms with the actor's animation.
RefPtr<NiNode> VRK3ObjectBODY::BindSkin(RefPtr<NiNode> instance, int side, NiNode* skeletonRoot) {
    // Saved because the caller may already have silenced warnings; both ways out of this method
    // put it back.
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true; // a line for each bone goes to the log alone
    // The world transforms are read further down and have to be current first.
    skeletonRoot->Update(0.0f);
    // The model's skeleton is found by the name of the actor's root. If the names differ, nothing
    // can be bound and the instance goes back unchanged.
    NiNode* copy =
        NiDynamicCast<NiNode>(instance ? instance->GetObjectByName(skeletonRoot->GetName()) : nullptr);
    if (!copy) {
        WarningsQuiet = quiet;
        return instance;
    }
    // Sets the model's skeleton to the place and rotation of the actor's, so that the two sets of
    // bones line up before the geometry changes over.
    copy->SetTranslate(skeletonRoot->GetWorldTranslate());
    copy->SetRotate(skeletonRoot->GetWorldRotate());
    copy->Update(0.0f);
    RefPtr<NiNode> bound = MakeRef<NiNode>();
    // With no offset or rotation of its own, the new node adds nothing to the transform of its
    // parent.
    bound->SetTranslate(0.0f, 0.0f, 0.0f);
    bound->SetRotate(Matrix3::IDENTITY);
    if (NiNode* parent = skeletonRoot->GetParent()) parent->AttachChild(bound);

    const char* part = BodyPart::PartName(data_.part);
    bool found = false;
    bool boneMissing = false;
    // Tries the name without a number, then 0, 1 and so on until one is missing. "Tri Chest", "Tri
    // Chest 0" and "Tri Chest 1" are all bound and the search ends at 2. If the plain name is
    // missing the search still goes on at 0, but a gap in the numbers ends it.
    for (int number = -1;;) {
        NiGeometry* geometry = FindTriShape(copy, ShapeName(data_.part, side, number).c_str());
        if (!geometry) {
            if (number >= 0) break;
            number = 0;
            continue;
        }
        found = true;
        // A shape without bones stays where it is, yet it counts as found.
        if (NiSkinInstance* skin = geometry->GetSkinInstance()) {
            // Taken by reference, so the assignment below changes the skin's own bone list.
            for (NiNode*& bone : skin->m_bones) {
                const std::string name = bone ? bone->GetName() : std::string();
                if (auto* own = NiDynamicCast<NiNode>(skeletonRoot->GetObjectByName(name))) {
                    bone = own;
                } else {
                    // The entry keeps pointing at the model's bone, and the other bones are still
                    // bound.
                    ReportWarning("NiBone \"%s\" not found!\r\n", name.c_str());
                    boneMissing = true;
                }
            }
            // The skin has to refer to the node that now holds the geometry, not to the model's
            // old skeleton.
            skin->m_rootParent = bound;
            bound->AttachChild(geometry);
            // Properties and effects are passed down from parent nodes, so they are worked out
            // again under the new parent.
            geometry->UpdateProperties();
            geometry->UpdateEffects();
        }
        ++number;
    }
    if (!found) ReportWarning("Not able to find %s part in %s.\r\n", part, GetID());
    // Opened even if the caller had silenced warnings, so that the single summary is shown in
    // place of a line for each bone.
    WarningsQuiet = false;
    if (boneMissing)
        ReportWarning("NiBone problem with %s for \"%s\".\r\nView warnings.txt for bone problems.\r\n", part,
                      GetID());
    WarningsQuiet = quiet;
    // The bound node takes the place of the instance, so the instance must not stay in the scene
    // beside it.
    if (NiNode* parent = instance->GetParent()) parent->DetachChild(instance);
    return bound;
}

void VRK3ObjectBODY::ReleasePartMesh(VRK3Object* reference, int side, bool hasSkin) {
    const int32_t uses = DecrementUseCount();
    // With two rigid left-side uses, the first release brings the count to 1 and removes just its
    // own clone. The second brings it to 0 and goes on to release the clones and the mirrored
    // copy.
    if (side == BodyPart::LeftSide && !hasSkin && uses > 0) {
        // Other left-side uses still show the mirror image; this use's clone goes.
        if (CloneList* clones = GetCloneList()) clones->Remove(reference);
        return;
    }
    ReleaseClones(reference);
    DropMirroredCopy();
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
    // Race and kind can be edited just for skin parts, though both controls are still filled for
    // the other types.
    DialogEnableControl(dialog, BodyControl::Race, skin);
    DialogEnableControl(dialog, BodyControl::Kind, skin);
    // An empty race would select the first entry, which reading would then take.
    if (raceID_) DialogSelectComboString(dialog, BodyControl::Race, raceID_);
    // Outside this range PartName gives an empty text, which is no use for selecting an entry.
    if (data_.part >= 0 && data_.part < BodyPart::PartCount)
        DialogSelectComboString(dialog, BodyControl::Part, BodyPart::PartName(data_.part));
    DialogSelectComboString(dialog, BodyControl::Kind, BodyPart::KindName(data_.vampire));
    DialogSetChecked(dialog, BodyControl::Female, IsFemalePart());
    // The flag is stored the other way round: a ticked box means that the bit is clear. ReadDialog
    // turns it back in the same way.
    DialogSetChecked(dialog, BodyControl::Playable, !(data_.flags & BodyPart::FlagNotPlayable));
    // Just heads and hair offer the playable choice; for other parts the box shows the stored
    // state but is disabled.
    DialogEnableControl(dialog, BodyControl::Playable,
                        data_.part == BodyPart::Head || data_.part == BodyPart::Hair);
    ObjectDialogFlags::FillBlocked(this, dialog);
}

void VRK3ObjectBODY::ReadDialog(win::HWND dialog) {
    SetID(DialogGetText(dialog, DialogControl::ID).c_str());
    SetModel(DialogGetText(dialog, DialogControl::ArtFile).c_str());
    // With no button checked the stored type stays, which keeps a type outside the three intact
    // through the dialog.
    for (int type = 0; type < 3; ++type)
        if (DialogIsChecked(dialog, TypeButtons[type])) data_.partType = static_cast<uint8_t>(type);
    // No race entry selected leaves the race as it was.
    const int race = DialogGetSelectedEntry(dialog, BodyControl::Race);
    if (race >= 0) SetRaceID(DialogGetEntryText(dialog, BodyControl::Race, race).c_str());
    // With nothing selected the old part number is kept, including one that FillDialog could not
    // show.
    data_.part = static_cast<int8_t>(SelectedData(dialog, BodyControl::Part, data_.part));
    // Reduced to 0 or 1, the same range that Load enforces.
    data_.vampire = SelectedData(dialog, BodyControl::Kind, data_.vampire) ? 1 : 0;
    SetFlag(data_.flags, BodyPart::FlagFemale, DialogIsChecked(dialog, BodyControl::Female));
    SetFlag(data_.flags, BodyPart::FlagNotPlayable, !DialogIsChecked(dialog, BodyControl::Playable));
    ObjectDialogFlags::ReadBlocked(this, dialog);
    SetModified(true);
}

/*
 * Supplies what records share: neutral answers for the virtual operations a kind does not
 * override, and the real work on the scene node, the clone list and the stored scale. LoadModel
 * brings a model in, passing the loader's root to TakeLoadedModel and on to ReplaceSceneNode,
 * which changes node and collision root together. ReleaseClones and the destructor hand the model
 * back. A root taken from the loader is matched by one release, so code that changes the scene
 * node should go through these paths.
 */
#include "records/VRK3Object.h"

#include "platform/AsciiCase.h"
#include "records/CloneList.h"
#include "records/EditorHooks.h"
#include "records/ModelCollision.h"
#include "records/ModelLoader.h"
#include "records/ObjectList.h"
#include "records/ObjectTypes.h"
#include "records/RootCollisionNode.h"
#include "records/SceneHooks.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr uint32_t TagREFR = MakeTag("REFR");
constexpr uint32_t TagSTAT = MakeTag("STAT");
constexpr uint32_t TagDOOR = MakeTag("DOOR");
constexpr uint32_t TagLIGH = MakeTag("LIGH");
constexpr uint32_t TagACTI = MakeTag("ACTI");
constexpr uint32_t ActorBaseRecordFlag = 0x8;

// Gives a model root back to the model loader; geometry is no loader's root.
void ReleaseModel(NiAVObject* node) {
    if (!NiIsKindOf<NiNode>(node)) return;
    if (ModelLoader* loader = GetModelLoader()) loader->ReleaseNIF(node);
}

// Ignores case. "PrisonMarker" is left out because IsEditorMarker accepts it for doors as well as
// statics, while these five count for statics only.
bool IsBuiltInMarkerID(const char* id) {
    for (const char* marker : {"DoorMarker", "TravelMarker", "NorthMarker", "TempleMarker", "DivineMarker"})
        if (platform::EqualsNoCase(id, marker)) return true;
    return false;
}
} // namespace

VRK3Object::VRK3Object() = default;

VRK3Object::~VRK3Object() {
    if (ownerList_) ownerList_->Remove(this);
    // The clone list of a placed instance or a reference is not its own.
    if (!IsInstanceType() && GetTag() != TagREFR) DestroyCloneList();
    if (sceneNode_) {
        ReleaseModel(sceneNode_);
        if (NiNode* parent = sceneNode_->GetParent()) parent->DetachChild(sceneNode_);
        // Dropped last: the held reference keeps the node valid while the loader and the parent
        // let go of it.
        sceneNode_.Reset();
    }
    collisionRoot_.Reset();
}

uint32_t VRK3Object::GetCloneCount() const {
    return cloneList_ ? cloneList_->Count() : 0;
}

Point3 VRK3Object::GetPosition() {
    return Point3();
}
void VRK3Object::SetHighlight(bool) {}

// Creates the list on first need and returns the same one afterwards. The pointer is a plain
// owning one, so DestroyCloneList has to free it.
CloneList* VRK3Object::MakeCloneList() {
    if (!cloneList_) cloneList_ = new CloneList;
    return cloneList_;
}

void VRK3Object::DestroyCloneList() {
    delete cloneList_;
    cloneList_ = nullptr;
}

bool VRK3Object::IsInstanceType() {
    switch (GetTag()) {
    case MakeTag("CNTC"):
    case MakeTag("CREC"):
    case MakeTag("NPCC"):
        return true;
    case MakeTag("CONT"):
    case MakeTag("CREA"):
    case MakeTag("NPC_"):
        // These three tags serve both base records and placed instances, so the tag alone cannot
        // decide: flags 0x8 give false, flags 0x0 give true.
        return (GetActorFlags() & ActorBaseRecordFlag) == 0;
    default:
        return false;
    }
}

// The default has the base bit set, so a record whose class has no flag word is not taken for an
// instance by IsInstanceType.
uint32_t VRK3Object::GetActorFlags() {
    return ActorBaseRecordFlag;
}

VRK3Object* VRK3Object::GetBaseObject() {
    return nullptr;
}

void VRK3Object::CopyFrom(VRK3Object* source, bool) {
    // A negative index means the tag has no entry among the object types, so the name is not
    // looked up and the warning prints the empty text.
    const char* kind = GetObjectTypeIndex(GetTag()) >= 0 ? GetObjectTypeName(GetTag()) : nullptr;
    ReportWarning("Trying to copy object \"%s\".\r\nNo copy function for %s object types.\r\n",
                  source ? source->GetID() : EmptyRecordText, kind ? kind : EmptyRecordText);
}

void VRK3Object::SetID(const char*) {}
NiAVObject* VRK3Object::GetSceneNode() {
    return IsDeleted() ? nullptr : sceneNode_.Get();
}
bool VRK3Object::IsBoundObject() {
    return false;
}
bool VRK3Object::IsAnimatedObject() {
    return false;
}
const char* VRK3Object::GetName() {
    return EmptyRecordText;
}
const char* VRK3Object::GetIcon() {
    return EmptyRecordText;
}
const char* VRK3Object::GetKey() {
    return EmptyRecordText;
}
const char* VRK3Object::GetTrap() {
    return EmptyRecordText;
}
const char* VRK3Object::GetModel() {
    return EmptyRecordText;
}
Script* VRK3Object::GetScript() {
    return nullptr;
}
VRK3Sound* VRK3Object::GetSound() {
    return nullptr;
}
const char* VRK3Object::GetRaceID() {
    return EmptyRecordText;
}
const char* VRK3Object::GetClassID() {
    return EmptyRecordText;
}
const char* VRK3Object::GetFactionID() {
    return EmptyRecordText;
}
VRK3Race* VRK3Object::GetRace() {
    return nullptr;
}
VRK3Class* VRK3Object::GetClass() {
    return nullptr;
}
VRK3Faction* VRK3Object::GetFaction() {
    return nullptr;
}
// Neither 0 nor 1: callers must compare the value, since -1 tested as a bool counts as true.
int32_t VRK3Object::IsFemale() {
    return -1;
}
int32_t VRK3Object::GetRank() {
    return -1;
}
int32_t VRK3Object::GetLevel() {
    return -1;
}
int32_t VRK3Object::GetCurrentDisposition() {
    return 0;
}
void VRK3Object::SetDisposition(int32_t) {}
int32_t VRK3Object::ModifyDisposition(int32_t) {
    return 0;
}
int32_t VRK3Object::GetReputation() {
    return 0;
}
void VRK3Object::SetReputation(int32_t) {}
int32_t VRK3Object::GetDisposition() {
    return 0;
}
void VRK3Object::ModifyReputation(int32_t) {}
int32_t VRK3Object::GetTypeIndex() {
    return 0;
}
const char* VRK3Object::GetTypeName() {
    return EmptyRecordText;
}
float VRK3Object::GetWeight() {
    return 0.0f;
}
int32_t VRK3Object::GetValue() {
    return 0;
}
void VRK3Object::SetHealth(int32_t) {}
int32_t VRK3Object::GetHealth() {
    return 0;
}
int32_t VRK3Object::GetMana() {
    return 0;
}
int32_t VRK3Object::GetFatigue() {
    return 0;
}
float VRK3Object::GetQuality() {
    return 0.0f;
}
bool VRK3Object::IsLeftPart() {
    return false;
}
bool VRK3Object::IsEssential() {
    return false;
}
bool VRK3Object::IsRespawn() {
    return false;
}
bool VRK3Object::TestFlagBit9() {
    return false;
}
int32_t VRK3Object::GetUses() {
    return 0;
}
int32_t VRK3Object::GetEnchantPoints() {
    return 0;
}
VRK3ObjectENCH* VRK3Object::GetEnchantment() {
    return nullptr;
}
void VRK3Object::SetEnchantment(VRK3ObjectENCH*) {}
AIData* VRK3Object::GetAIData() {
    return nullptr;
}
LinkList* VRK3Object::GetAIPackList() {
    return nullptr;
}
void VRK3Object::Resolve(DataHandler*) {}
void VRK3Object::ReservedA(void*) {}
bool VRK3Object::IsAutoCalc() {
    return false;
}
void VRK3Object::SetAutoCalc(bool) {}
void VRK3Object::ReservedB() {}
RefPtr<NiNode> VRK3Object::Build3D(VRK3Object*, bool) {
    return nullptr;
}
void VRK3Object::SetModel(const char*) {}
void VRK3Object::FillDialog(win::HWND) {}
void VRK3Object::ReadDialog(win::HWND) {}
bool VRK3Object::IsEditorMarker() {
    const char* id = GetID();
    switch (GetTag()) {
    case TagSTAT:
        return IsBuiltInMarkerID(id) || platform::EqualsNoCase(id, "PrisonMarker");
    case TagDOOR:
        return platform::EqualsNoCase(id, "PrisonMarker");
    case TagLIGH:
        // A light without a model has nothing of its own to show. The first character is read with
        // no null check, so an override of GetModel must return a string, not null.
        return !*GetModel();
    case TagACTI:
        return platform::EqualsNoCase(GetModel(), "EditorMarker.NIF");
    default:
        return false;
    }
}
void VRK3Object::SetName(const char*) {}
void VRK3Object::EquipBestItems() {}
// Without a clone list only the path changes and no model is loaded. With one, the model and the
// clones are rebuilt as well. Both ways return true, so the result does not tell whether loading
// worked.
bool VRK3Object::ReplaceModel(const char* path) {
    if (!cloneList_) {
        SetModel(path);
        return true;
    }
    // The model loaded is the one the object names now; the path is taken last,
    // as a rebuild does.
    LoadModel();
    ProcessModelCollision(this, nullptr);
    if (sceneNode_) {
        sceneNode_->SetName(path ? path : "");
        sceneNode_->UpdateProperties();
        sceneNode_->UpdateEffects();
        sceneNode_->Update(0.0f);
    }
    cloneList_->Rebuild3D();
    SetModel(path);
    return true;
}
bool VRK3Object::ReservedC(void*) {
    return false;
}
int32_t VRK3Object::IncrementUseCount() {
    return 0;
}
int32_t VRK3Object::DecrementUseCount() {
    return 0;
}
bool VRK3Object::LoadModel() {
    ModelLoader* loader = GetModelLoader();
    // With no loader nothing can be read, so the answer is whether an earlier node is still held.
    if (!loader) return sceneNode_ != nullptr;
    // A model named "x\rock.nif" is asked for as "Meshes\x\rock.nif". The joined string lives
    // until the call ends, which keeps the pointer passed to LoadNIF valid.
    return TakeLoadedModel(loader->LoadNIF((std::string("Meshes\\") + GetModel()).c_str()));
}

// A null root, from a failed load, leaves the present node in place, and the result is then still
// true if there was one. True therefore means that a node is held, not that this load succeeded.
bool VRK3Object::TakeLoadedModel(NiNode* root) {
    if (root && root == sceneNode_) {
        ReleaseModel(root); // the object holds one user of it already
    } else if (root) {
        ReplaceSceneNode(root);
    }
    return sceneNode_ != nullptr;
}
void VRK3Object::OnCollisionBuilt(NiAVObject*, bool, void*) {}

// The model is shared by the clones, so it stays while the list still counts any and goes back to
// the loader once the count is 0. An object without a clone list releases its model at once.
void VRK3Object::ReleaseClones(VRK3Object* reference) {
    if (cloneList_) {
        // The door and travel markers count their clones without listing them.
        const char* id = GetID();
        if (platform::EqualsNoCase(id, "DoorMarker") || platform::EqualsNoCase(id, "TravelMarker"))
            reference = nullptr;
        cloneList_->Remove(reference);
        if (cloneList_->Count() > 0) return;
    }
    if (sceneNode_) ReleaseModel(sceneNode_);
    sceneNode_.Reset();
    collisionRoot_.Reset();
}

// Only forwards. TakeLoadedModel calls ReplaceSceneNode directly, so an override of this method
// does not see models that arrive through LoadModel.
void VRK3Object::SetSceneNode(NiAVObject* node) {
    ReplaceSceneNode(node);
}

void VRK3Object::ReplaceSceneNode(NiAVObject* node) {
    RefPtr<NiAVObject> keep = node; // the new node may hang below the old one
    if (sceneNode_) {
        sceneNode_->FreeWorldVertices();
        // Detach, release, then reset: sceneNode_ still holds the node during the first two steps,
        // so neither can destroy it while it is in use here.
        if (NiNode* parent = sceneNode_->GetParent()) parent->DetachChild(sceneNode_);
        ReleaseModel(sceneNode_);
        sceneNode_.Reset();
        collisionRoot_.Reset();
    }
    sceneNode_ = node;
    collisionRoot_ = FindRootCollisionNode(node);
}

// A stored 0 means that no scale was set and reads as 1.0, which is also the answer for an editor
// marker whatever its flags hold.
float VRK3Object::GetScale() {
    // Divided, not multiplied by 0.001: the nearest float to the stored
    // thousandths, so a scale of 1.5 is written back as exactly 1.5.
    if (StoredScale() != 0 && !IsEditorMarker()) return static_cast<float>(StoredScale()) / 1000.0f;
    return 1.0f;
}

// The scale is stored as printed with two decimals: "1.23" becomes 1230.
void VRK3Object::SetScale(float scale, bool clamp) {
    if (IsEditorMarker()) return;
    char text[64];
    // Going through text gives exactly the two decimals that would be printed: 1.234 becomes
    // "1.23". The largest float has 39 digits before the point, so 64 bytes are enough.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(scale));
    double value = std::strtod(text, nullptr);
    // Has to come before the clamps: NaN passes through std::clamp unchanged, and converting it to
    // an integer below would be undefined.
    if (std::isnan(value)) value = 1.0; // a damaged file's scale: no size at all
    // With clamp set, 3.0 becomes 2.0 and 0.1 becomes 0.5.
    if (clamp) value = std::clamp(value, 0.5, 2.0);
    std::snprintf(text, sizeof text, "%.2f", value);
    // Rounded because the product can fall just short: 1.15 * 100.0 gives 114.99999999999999,
    // which must count as 115 to be stored as 1150.
    const double hundredths = std::round(std::strtod(text, nullptr) * 100.0);
    // Keeps the value within 16 bits even without clamp: 70.0 would be 70000 and is stored as
    // 65535. A negative scale is stored as 0, which GetScale reads as 1.0.
    const uint32_t stored = static_cast<uint32_t>(std::clamp(hundredths * 10.0, 0.0, 65535.0));
    // The low 16 bits hold the record's other flags and must survive.
    SetFlags((GetFlags() & 0xFFFFu) | (stored << 16));
    // Read back rather than taken from the argument, so that the nodes get the rounded and limited
    // value.
    const float newScale = GetScale();
    if (GetTag() == TagREFR) {
        // A placed reference's node as it is: a new scale builds none (not
        // while a file is read, when references have none yet).
        NiAVObject* node = IsDeleted() ? nullptr : GetHeldSceneNode();
        VRK3Object* base = GetBaseObject();
        if (node && base) {
            // A node shows the product of both scales: a base of 1.5 with a reference of 0.5 gives
            // 0.75.
            node->SetScale(base->GetScale() * newScale);
            node->Update(0.0f);
        }
    } else if (cloneList_) {
        // The object is the base here, so each clone keeps its own scale and is multiplied by the
        // new one.
        for (VRK3Object* reference : cloneList_->GetClones()) {
            if (NiAVObject* node = reference ? reference->GetSceneNode() : nullptr) {
                node->SetScale(reference->GetScale() * newScale);
                node->Update(0.0f);
            }
        }
    }
    RedrawRenderWindow();
}

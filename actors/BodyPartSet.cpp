/*
 * Keeps a table of three layers by 27 slots that says which record fills each body part, and turns
 * it into meshes hung on a skeleton. The constructor reads the bone placement once; the setters
 * then change the table and drop old meshes, and new ones appear when BuildParts runs. Skin must
 * go in before worn items, because SetDefaultBodyParts wipes the skin layer along with the
 * Covered() marks that worn items leave there. A mesh is handed back using its old record and the
 * owner last given to BuildParts, so both must still be valid then.
 */
#include "actors/BodyPartSet.h"

#include "actors/VRK3ObjectNPC.h"
#include "engine/NiNode.h"
#include "engine/NiTimeController.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectCLOT.h"
#include "objects/VRK3Race.h"
#include "records/DataHandler.h"
#include "records/ModelHelperNodes.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr uint32_t TagBODY = MakeTag("BODY");
constexpr uint32_t TagARMO = MakeTag("ARMO");
constexpr uint32_t TagCLOT = MakeTag("CLOT");
constexpr uint32_t TagLIGH = MakeTag("LIGH");

// The row order is the bone number that kSlots refers to. A mirrored bone gets an extra half turn
// in the constructor and makes SideOfBone pick the left side.
struct BoneInfo {
    const char* name;
    bool mirrored;
};
const BoneInfo kBones[BodyBone::Count] = {
    {"Head", false},           {"Neck", false},         {"Chest", false},           {"Groin", false},
    {"Right Hand", false},     {"Left Hand", true},     {"Right Wrist", false},     {"Left Wrist", true},
    {"Right Forearm", false},  {"Left Forearm", true},  {"Right Upper Arm", false}, {"Left Upper Arm", true},
    {"Right Foot", false},     {"Left Foot", true},     {"Right Ankle", false},     {"Left Ankle", true},
    {"Right Knee", false},     {"Left Knee", true},     {"Right Upper Leg", false}, {"Left Upper Leg", true},
    {"Right Clavicle", false}, {"Left Clavicle", true}, {"Weapon Bone", false},     {"Shield Bone", false},
    {"Tail", false},
};

struct SlotInfo {
    const char* name;
    int bone;
};
// Slots and bones are numbered differently, so a slot must go through this table: slot 11, the
// right forearm, hangs on bone 8, because the shield sits at slot 10. Head and hair share bone 0.
const SlotInfo kSlots[BodySlot::Count] = {
    {"Head", 0},
    {"Hair", 0},
    {"Neck", 1},
    {"Chest", 2},
    {"Groin", 3},
    {"Skirt", 3},
    {"Right Hand", 4},
    {"Left Hand", 5},
    {"Right Wrist", 6},
    {"Left Wrist", 7},
    {"Shield", 23},
    {"Right Forearm", 8},
    {"Left Forearm", 9},
    {"Right Upper Arm", 10},
    {"Left Upper Arm", 11},
    {"Right Foot", 12},
    {"Left Foot", 13},
    {"Right Ankle", 14},
    {"Left Ankle", 15},
    {"Right Knee", 16},
    {"Left Knee", 17},
    {"Right Upper Leg", 18},
    {"Left Upper Leg", 19},
    {"Right Pauldron", 20},
    {"Left Pauldron", 21},
    {"Weapon", 22},
    {"Tail", 24},
};

// The race's skin part (by body-part type) for each slot of the default body.
const struct {
    // One part type can serve both sides: type 5 fills slots 6 and 7, the two hands. Slots without
    // a row, such as 0 and 25, get no default skin.
    int partType;
    int slot;
} kDefaultSkin[] = {
    {2, 2},  {3, 3},  {4, 4},  {5, 6},   {5, 7},   {6, 8},   {6, 9},   {7, 11},  {7, 12},  {8, 13},
    {8, 14}, {9, 15}, {9, 16}, {10, 17}, {10, 18}, {11, 19}, {11, 20}, {12, 21}, {12, 22}, {14, 26},
};

bool IsRobe(VRK3Object* object) {
    auto* clothing = object && object->GetTag() == TagCLOT ? dynamic_cast<VRK3ObjectCLOT*>(object) : nullptr;
    return clothing && clothing->GetTypeIndex() == VRK3ObjectCLOT::Robe;
}

int SideOfBone(int bone) {
    return IsMirroredBodyBone(bone) ? BodyPart::LeftSide : BodyPart::RightSide;
}

// The phase of the first time controller of every object below the node.
void SetControllerPhases(NiNode* node, float phase) {
    // The walk starts at the children, so the top node's own controller keeps its phase.
    for (const RefPtr<NiAVObject>& child : node->GetChildren()) {
        if (!child) continue;
        if (NiTimeController* controller = child->GetControllers()) controller->SetPhase(phase);
        if (auto* inner = NiDynamicCast<NiNode>(child.Get())) SetControllerPhases(inner, phase);
    }
}

} // namespace

const char* GetBodyBoneName(int bone) {
    return bone >= 0 && bone < BodyBone::Count ? kBones[bone].name : "";
}

bool IsMirroredBodyBone(int bone) {
    return bone >= 0 && bone < BodyBone::Count && kBones[bone].mirrored;
}

int GetBodySlotBone(int slot) {
    return slot >= 0 && slot < BodySlot::Count ? kSlots[slot].bone : -1;
}

BodyPartSet::BodyPartSet(NiNode* root) {
    bip01_ = FindNodeNoCase(root, "Bip01");
    RemoveHelperNodes(root, true);
    for (int bone = 0; bone < BodyBone::Count; ++bone) {
        NiAVObject* found = FindObjectNoCase(root, kBones[bone].name);
        if (!found) continue;
        Bone& slot = bones_[bone];
        // These two nodes stay in the skeleton and take the mesh as their own child, so no
        // placeholder transform is stored.
        if (bone == BodyBone::Weapon || bone == BodyBone::Shield) {
            if (auto* node = NiDynamicCast<NiNode>(found)) {
                slot.found = true;
                slot.attachNode = node;
            }
            continue;
        }
        NiNode* parent = found->GetParent();
        if (!parent) {
            ReportWarning("Parent bone for \"%s\" not found.\r\n", kBones[bone].name);
            continue;
        }
        slot.found = true;
        slot.attachNode = parent;
        slot.translate = found->GetTranslate();
        slot.rotate = found->GetRotate();
        if (kBones[bone].mirrored) slot.rotate = slot.rotate * Matrix3::XRotation(std::numbers::pi_v<float>);
        // The detach comes last, because it may drop the last reference to the placeholder whose
        // transform was just read.
        parent->DetachChild(found);
    }
}

BodyPartSet::~BodyPartSet() {
    RemoveAll();
}

// Undoes BuildParts for one slot: unhooks the mesh, tells the record that made it to release it
// for this owner, and clears the node. Cover and object stay, so BuildParts can make the mesh
// again. It reads part.object, so it must run before that field is overwritten.
void BodyPartSet::ReleaseMesh(int layer, int slot) {
    Part& part = parts_[layer][slot];
    if (!part.node) return;
    if (NiNode* parent = part.node->GetParent()) parent->DetachChild(part.node.Get());
    if (IsRecord(part.object)) {
        if (part.object->GetTag() == TagBODY)
            static_cast<VRK3ObjectBODY*>(part.object)
                ->ReleasePartMesh(owner_, SideOfBone(kSlots[slot].bone), part.skinned);
        else
            part.object->ReleaseClones(owner_);
    }
    part.node.Reset();
    part.skinned = false;
}

// With store false just the mesh goes and the record stays. A stored value starts with a null
// cover, so callers that have one write it afterwards.
void BodyPartSet::SetPart(int layer, int slot, bool store, VRK3Object* value) {
    if (layer < 0 || layer >= LayerCount || slot < 0 || slot >= BodySlot::Count) return;
    ReleaseMesh(layer, slot);
    if (!store) return;
    parts_[layer][slot].cover = nullptr;
    parts_[layer][slot].object = value;
}

void BodyPartSet::RemoveAll() {
    for (int layer = 0; layer < LayerCount; ++layer)
        for (int slot = 0; slot < BodySlot::Count; ++slot)
            SetPart(layer, slot, true, nullptr);
}

// Covered() marks in the skin layer survive this; SetDefaultBodyParts is what clears them.
void BodyPartSet::RemoveWorn() {
    for (int layer = ClothingLayer; layer < LayerCount; ++layer)
        for (int slot = 0; slot < BodySlot::Count; ++slot)
            SetPart(layer, slot, true, nullptr);
}

void BodyPartSet::SetDefaultBodyParts(VRK3Race* race, int sex, bool firstPerson) {
    for (int slot = 0; slot < BodySlot::Count; ++slot)
        SetPart(SkinLayer, slot, true, nullptr);
    if (!race) return;
    // The null cover matters: a race without a part for a slot leaves it empty, where a worn item
    // would mark it Covered().
    for (const auto& row : kDefaultSkin)
        if (bones_[kSlots[row.slot].bone].found)
            SetBodyPartRecord(nullptr, row.slot, race->GetBodyPart(sex, 0, row.partType), firstPerson);
}

// Armor and robes mark all three layers, other clothing marks skin and clothing, and anything else
// just the skin. The mark is stronger than an empty slot, since SetBodyPartRecord refuses to
// replace it. If armor has no mesh for slot 1, BuildParts then finds no record there and shows no
// hair. The cover must not be null.
void BodyPartSet::HidePart(VRK3Object* cover, int slot) {
    const bool armor = cover->GetTag() == TagARMO;
    const bool clothing = cover->GetTag() == TagCLOT;
    SetPart(SkinLayer, slot, true, Covered());
    if (armor || clothing) SetPart(ClothingLayer, slot, true, Covered());
    if (armor || IsRobe(cover)) SetPart(ArmorLayer, slot, true, Covered());
}

// The part record itself names its layer, not the caller. A missing part with a cover hides the
// slot; without a cover it changes nothing.
void BodyPartSet::SetBodyPartRecord(VRK3Object* cover, int slot, VRK3Object* part, bool firstPerson) {
    if (slot < 0 || slot >= BodySlot::Count) return;
    if (!IsRecord(part)) {
        if (cover) HidePart(cover, slot);
        return;
    }
    if (part->GetTag() != TagBODY) return;
    auto* body = static_cast<VRK3ObjectBODY*>(part);
    const int layer = body->GetPartType();
    if (layer < 0 || layer >= LayerCount || parts_[layer][slot].object == Covered()) return;
    // The slot is emptied before the first-person tests, so a part they reject still displaces the
    // earlier one.
    SetPart(layer, slot, true, nullptr);
    if (firstPerson) {
        // First person keeps slot 3 and slots 6 to 14, the chest, arms and shield; the others stay
        // empty.
        if (slot == BodySlot::Groin || slot == BodySlot::Skirt || slot < BodySlot::Chest || slot > 14) return;
        // Chest and hands need their own first-person record, found by ID: "glove" asks for
        // "glove.1st". Wrists and arms use the ordinary part.
        if (slot == BodySlot::Chest || slot == BodySlot::RightHand || slot == BodySlot::LeftHand) {
            const std::string id = std::string(body->GetID()) + ".1st";
            DataHandler* handler = DataHandler::Current();
            VRK3Object* variant = handler ? handler->FindObject(id.c_str()) : nullptr;
            if (!variant || variant->GetTag() != TagBODY) {
                const bool hand = slot != BodySlot::Chest;
                const bool warn =
                    (layer == SkinLayer && hand) || (layer == ClothingLayer && (hand || IsRobe(cover)));
                if (warn) ReportWarning("Missing first person body part '%s'.\r\n", id.c_str());
                return;
            }
            part = variant;
        }
    }
    parts_[layer][slot].cover = cover;
    parts_[layer][slot].object = part;
}

void BodyPartSet::SetBodyPartByID(VRK3Object* cover, int slot, const char* id, bool firstPerson) {
    DataHandler* handler = DataHandler::Current();
    SetBodyPartRecord(cover, slot, handler && id ? handler->FindObject(id) : nullptr, firstPerson);
}

// The weapon is both cover and object, so searches by item find it either way. Null is ignored;
// ClearWeapon empties the place.
void BodyPartSet::SetWeaponObject(VRK3Object* weapon) {
    if (!weapon) return;
    SetPart(ArmorLayer, BodySlot::Weapon, true, nullptr);
    parts_[ArmorLayer][BodySlot::Weapon].cover = weapon;
    parts_[ArmorLayer][BodySlot::Weapon].object = weapon;
}

void BodyPartSet::SetLightObject(VRK3Object* light) {
    if (!light || light->GetTag() != TagLIGH) return;
    SetPart(ArmorLayer, BodySlot::Shield, true, nullptr);
    parts_[ArmorLayer][BodySlot::Shield].cover = light;
    parts_[ArmorLayer][BodySlot::Shield].object = light;
}

// Lights and shields share this place, so the tag tells them apart and keeps RemoveLight from
// taking off a shield.
VRK3Object* BodyPartSet::GetLight() const {
    VRK3Object* object = parts_[ArmorLayer][BodySlot::Shield].object;
    return IsRecord(object) && object->GetTag() == TagLIGH ? object : nullptr;
}

NiAVObject* BodyPartSet::GetLightNode() const {
    return GetLight() ? parts_[ArmorLayer][BodySlot::Shield].node.Get() : nullptr;
}

void BodyPartSet::RemoveLight() {
    if (GetLight()) SetPart(ArmorLayer, BodySlot::Shield, true, nullptr);
}

// Shows one mesh per slot, from the highest layer that holds a record. With skin in layer 0, a
// shirt in layer 1 and nothing in layer 2, the shirt is built and the skin gets no mesh. The owner
// is stored because later releases pass it to the records.
void BodyPartSet::BuildParts(VRK3Object* owner) {
    owner_ = owner;
    for (int slot = 0; slot < BodySlot::Count; ++slot) {
        int top = -1;
        for (int layer = LayerCount - 1; layer >= 0 && top < 0; --layer)
            if (IsRecord(parts_[layer][slot].object)) top = layer;
        if (top < 0) continue;
        const int boneIndex = kSlots[slot].bone;
        const Bone& bone = bones_[boneIndex];
        if (!bone.found) continue;
        VRK3Object* object = parts_[top][slot].object;
        bool skinned = false;
        RefPtr<NiNode> mesh;
        if (object->GetTag() == TagBODY)
            mesh = static_cast<VRK3ObjectBODY*>(object)->AttachToSkeleton(owner, &skinned,
                                                                          SideOfBone(boneIndex), bip01_);
        else
            mesh = object->Build3D(owner, false);
        // A failed build leaves the slot's earlier meshes in place, since the release comes after
        // this test.
        if (!mesh) continue;
        for (int layer = 0; layer < LayerCount; ++layer)
            ReleaseMesh(layer, slot);
        mesh->SetName(kSlots[slot].name);
        if (skinned) {
            // The whole model is scaled by the race already; the skin must not be scaled twice.
            auto* npc = owner ? dynamic_cast<VRK3ObjectNPC*>(owner->GetBaseObject()) : nullptr;
            if (VRK3Race* race = npc ? npc->GetRace() : nullptr) {
                const int sex = npc->IsFemale();
                const float weight = race->GetWeight(sex), height = race->GetHeight(sex);
                if (weight != 1.0f || height != 1.0f) {
                    // The inverse scale is folded into the rotation matrix: weight 1.25 and height
                    // 0.8 put 0.8, 0.8 and 1.25 on the diagonal.
                    const Matrix3 scale(1.0f / weight, 0, 0, 0, 1.0f / weight, 0, 0, 0, 1.0f / height);
                    mesh->SetRotate(scale * mesh->GetRotate());
                }
            }
        } else {
            mesh->SetTranslate(bone.translate);
            if (object->GetTag() == TagLIGH) {
                // A light gets a further quarter turn, and its BoneOffset node, if present,
                // replaces the bone's translation.
                mesh->SetRotate(bone.rotate * Matrix3::XRotation(std::numbers::pi_v<float> / 2.0f));
                if (NiAVObject* offset = FindObjectNoCase(mesh.Get(), "BoneOffset"))
                    mesh->SetTranslate(offset->GetTranslate());
            } else {
                mesh->SetRotate(bone.rotate);
            }
            bone.attachNode->AttachChild(mesh.Get(), true);
        }
        parts_[top][slot].node = mesh.Get();
        parts_[top][slot].skinned = skinned;
    }
    if (owner)
        if (NiAVObject* node = owner->GetSceneNode()) {
            node->UpdateProperties();
            node->UpdateEffects();
        }
}

// A controller adds its phase to the running time, so at normal speed a phase of -12.5 makes the
// animation start at time 12.5. Phases reach just the mesh that exists now, so call this after
// BuildParts. Zero is stored but leaves the phases alone.
void BodyPartSet::SetWeaponTime(float time) {
    weaponTime_ = time;
    auto* weapon = NiDynamicCast<NiNode>(parts_[ArmorLayer][BodySlot::Weapon].node.Get());
    if (weapon && time != 0.0f) SetControllerPhases(weapon, -time);
}

NiAVObject* BodyPartSet::GetPartObjectNode(int layer, int slot) const {
    if (layer < 0 || layer >= LayerCount || slot < 0 || slot >= BodySlot::Count) return nullptr;
    VRK3Object* object = parts_[layer][slot].object;
    return IsRecord(object) ? object->GetSceneNode() : nullptr;
}

NiAVObject* BodyPartSet::GetPartNode(int layer, int slot) const {
    if (layer < 0 || layer >= LayerCount || slot < 0 || slot >= BodySlot::Count) return nullptr;
    return parts_[layer][slot].node.Get();
}

NiNode* BodyPartSet::GetBoneAttachNode(int bone) const {
    return bone >= 0 && bone < BodyBone::Count ? bones_[bone].attachNode : nullptr;
}

bool BodyPartSet::HasPartObject(const VRK3Object* object) const {
    return FindPartSlot(object) != nullptr;
}

// Looks through the worn layers, not the skin. Without the null test a null object would match the
// first empty entry. The result points into parts_, so its contents change with the slot.
const BodyPartSet::Part* BodyPartSet::FindPartSlot(const VRK3Object* object) const {
    for (int layer = ClothingLayer; layer < LayerCount; ++layer)
        for (const Part& part : parts_[layer])
            if (object && (part.cover == object || part.object == object)) return &part;
    return nullptr;
}

// Matches the top node of a part's mesh, not the nodes inside it.
VRK3Object* BodyPartSet::FindCoverOfNode(const NiAVObject* node) const {
    for (int layer = ClothingLayer; layer < LayerCount; ++layer)
        for (const Part& part : parts_[layer])
            if (node && part.node.Get() == node) return part.cover;
    return nullptr;
}

// One item can fill several slots, so the search goes on after a match.
void BodyPartSet::RemovePartsOf(const VRK3Object* cover) {
    for (int layer = ClothingLayer; layer < LayerCount; ++layer)
        for (int slot = 0; slot < BodySlot::Count; ++slot)
            if (cover && parts_[layer][slot].cover == cover) SetPart(layer, slot, true, nullptr);
}

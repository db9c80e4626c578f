#pragma once
// The body of a placed NPC: 27 body parts in three layers (0 skin, 1
// clothing, 2 armor) hung on the 25 bones of the skeleton model. Each part
// records which record supplies it (a body part, or for the weapon and
// shield places the weapon or light itself) and which worn item put it there;
// a worn item without a mesh for a part hides that part in the layers below
// it. BuildParts then makes the meshes of the top layer of every part and
// attaches them to the bones.
#include "engine/Matrix3.h"
#include "engine/Point3.h"
#include "engine/RefPtr.h"
#include "objects/BodyPartTarget.h"

#include <cstdint>

class NiAVObject;
class NiNode;
class VRK3Object;
class VRK3Race;

namespace BodyBone {
constexpr int Count = 25;
constexpr int Weapon = 22;
constexpr int Shield = 23;
} // namespace BodyBone

namespace BodySlot {
constexpr int Count = 27;
constexpr int Head = 0;
constexpr int Hair = 1;
constexpr int Chest = 3;
constexpr int Groin = 4;
constexpr int Skirt = 5;
constexpr int RightHand = 6;
constexpr int LeftHand = 7;
constexpr int Shield = 10;
constexpr int RightFoot = 15;
constexpr int LeftFoot = 16;
constexpr int Weapon = 25;
} // namespace BodySlot

// The bones "Head" ... "Tail" ("" outside), and the bone each of the 27 parts
// hangs on (the parts' names, which also name the attached meshes, are
// BipedParts::SlotName).
const char* GetBodyBoneName(int bone);
bool IsMirroredBodyBone(int bone);
int GetBodySlotBone(int slot);

class BodyPartSet : public BodyPartTarget {
public:
    static constexpr int LayerCount = 3;

    struct Bone {
        bool found = false;
        Point3 translate;
        Matrix3 rotate;
        NiNode* attachNode = nullptr;
    };
    struct Part {
        VRK3Object* cover = nullptr;
        VRK3Object* object = nullptr; // null, Covered() or a record
        RefPtr<NiAVObject> node;
        bool skinned = false;
    };

    // Finds the skeleton's bones under the root and takes their placeholders out.
    explicit BodyPartSet(NiNode* root);
    ~BodyPartSet() override;
    BodyPartSet(const BodyPartSet&) = delete;
    BodyPartSet& operator=(const BodyPartSet&) = delete;

    void SetPart(int layer, int slot, bool store, VRK3Object* value) override;
    void SetBodyPartRecord(VRK3Object* cover, int slot, VRK3Object* part, bool firstPerson) override;
    void SetBodyPartByID(VRK3Object* cover, int slot, const char* id, bool firstPerson);
    void RemoveAll();
    void RemoveWorn();
    void SetDefaultBodyParts(VRK3Race* race, int sex, bool firstPerson);

    void SetWeaponObject(VRK3Object* weapon);
    void ClearWeapon() { SetPart(ArmorLayer, BodySlot::Weapon, true, nullptr); }
    VRK3Object* GetWeapon() const { return parts_[ArmorLayer][BodySlot::Weapon].object; }
    void SetLightObject(VRK3Object* light);
    VRK3Object* GetLight() const;
    NiAVObject* GetLightNode() const;
    void RemoveLight();

    // Makes and attaches the meshes of every part for the reference.
    void BuildParts(VRK3Object* owner);
    void SetWeaponTime(float time);
    float GetWeaponTime() const { return weaponTime_; }

    NiAVObject* GetPartObjectNode(int layer, int slot) const;
    NiAVObject* GetPartNode(int layer, int slot) const;
    NiNode* GetBoneAttachNode(int bone) const;
    const Bone& GetBone(int bone) const { return bones_[bone]; }
    const Part& GetPart(int layer, int slot) const { return parts_[layer][slot]; }
    NiNode* GetBip01() const { return bip01_; }
    VRK3Object* GetOwner() const { return owner_; }

    bool HasPartObject(const VRK3Object* object) const;
    const Part* FindPartSlot(const VRK3Object* object) const;
    VRK3Object* FindCoverOfNode(const NiAVObject* node) const;
    void RemovePartsOf(const VRK3Object* cover);

private:
    static bool IsRecord(const VRK3Object* object) { return object && object != Covered(); }
    void ReleaseMesh(int layer, int slot);
    // Hides the part below a worn item that shows nothing there.
    void HidePart(VRK3Object* cover, int slot);

    NiNode* bip01_ = nullptr;
    Bone bones_[BodyBone::Count];
    Part parts_[LayerCount][BodySlot::Count];
    float weaponTime_ = 0.0f;
    VRK3Object* owner_ = nullptr;
};

#pragma once
// A body part (BODY): one model that covers one part of a character's body, a
// head, hair, a hand, a clavicle and so on. Skin parts make up the bodies of
// the races (the record names the race); clothing and armor parts are what
// clothing and armor show on the wearer. When an actor is shown, its body-part
// set asks each part for a scene instance that moves with the actor's
// skeleton: a skinned model is bound to the skeleton's bones by name, a rigid
// one is placed, and a rigid one on the left side is the mirror image of its
// model, through one mirrored copy that every left-side use shares.
#include "engine/RefPtr.h"
#include "records/BoundObject.h"

class NiNode;

// The BYDT sub-record, 4 bytes (an older form of four 32-bit values is read too).
struct BodyPartData {
    int8_t part = 0;      // 0 to 14, BodyPartNames
    uint8_t vampire = 0;  // 0 normal, 1 vampire
    uint8_t flags = 0;    // 0x1 female, 0x2 not playable
    uint8_t partType = 0; // 0 skin, 1 clothing, 2 armor
};
static_assert(sizeof(BodyPartData) == 4, "BYDT is 4 bytes");

namespace BodyPart {
constexpr int PartCount = 15;
constexpr int Head = 0;
constexpr int Hair = 1;
constexpr int Tail = 14;
constexpr int TypeSkin = 0;
constexpr int TypeClothing = 1;
constexpr int TypeArmor = 2;
constexpr uint8_t FlagFemale = 0x1;
constexpr uint8_t FlagNotPlayable = 0x2;
// The side of the body a slot is on, as the body-part set gives it.
constexpr int NoSide = -1;
constexpr int RightSide = 0;
constexpr int LeftSide = 1;

// "Head" ... "Tail"; the empty text outside 0 to 14.
const char* PartName(int part);
// "Skin", "Clothing", "Armor"; the empty text for another type.
const char* TypeName(int type);
// "Normal", "Vampire"; any value but 0 counts as vampire.
const char* KindName(int vampire);
} // namespace BodyPart

class VRK3ObjectBODY : public BoundObject {
public:
    VRK3ObjectBODY();
    ~VRK3ObjectBODY() override;

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    const char* GetModel() override;
    const char* GetRaceID() override;
    const char* GetTypeName() override;
    void SetModel(const char* path) override;
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;
    void SetSceneNode(NiAVObject* node) override;

    void SetRaceID(const char* id);
    const BodyPartData& GetPartData() const { return data_; }
    void SetPartData(const BodyPartData& data) { data_ = data; }
    int GetPart() const { return data_.part; }
    int GetPartType() const { return data_.partType; }
    bool IsFemalePart() const { return (data_.flags & BodyPart::FlagFemale) != 0; }
    bool IsVampirePart() const { return data_.vampire != 0; }
    // The shared mirror image of the part's model, null until a left-side rigid use.
    NiNode* GetMirroredCopy() const { return mirrored_.Get(); }

    // A scene instance of the part for an actor reference's body-part set, on
    // the given side of the body, that moves with the skeleton whose root bone
    // is given: a skinned model's geometry bound to the skeleton's bones (the
    // node returned hangs beside the skeleton root), a rigid model's clone, or
    // on the left side a clone of the mirror image. hasSkin tells which, for
    // the release. Null when the part has no model.
    RefPtr<NiNode> AttachToSkeleton(VRK3Object* reference, bool* hasSkin, int side, NiNode* skeletonRoot);
    // Gives back what one AttachToSkeleton made; the mirror image goes with
    // the last left-side use.
    void ReleasePartMesh(VRK3Object* reference, int side, bool hasSkin);

private:
    void DropMirroredCopy();
    RefPtr<NiNode> BindSkin(RefPtr<NiNode> instance, int side, NiNode* skeletonRoot);

    char* model_ = nullptr;
    char* raceID_ = nullptr;
    BodyPartData data_;
    RefPtr<NiNode> mirrored_;
};

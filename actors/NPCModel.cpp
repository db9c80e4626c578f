// An NPC's look: which model it shows, which of its items it puts on by
// itself, and how a placed NPC's skeleton gets its body parts.
#include "actors/ActorScene.h"
#include "actors/Animation.h"
#include "actors/BodyPartSet.h"
#include "actors/VRK3ObjectNPC.h"
#include "engine/NiNode.h"
#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectCLOT.h"
#include "objects/VRK3ObjectWEAP.h"
#include "objects/VRK3Race.h"
#include "platform/AsciiCase.h"
#include "records/BaseAnimations.h"
#include "records/DataHandler.h"
#include "records/ModelHelperNodes.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <algorithm>

namespace {

// Builds an NPC's appearance from its record, race and inventory. Load3D first lets
// ChooseDefaultItems fill an empty worn list, then builds the instance and hands a new BodyPartSet
// for its skeleton to the scene services. AttachBodyParts later fetches that set by reference and
// fills it from race, head, hair and worn items, so it does nothing until a set exists. The worn
// list is what the two steps share: choosing items changes it, attaching reads it.
constexpr uint32_t TagARMO = MakeTag("ARMO");
constexpr uint32_t TagCLOT = MakeTag("CLOT");
constexpr uint32_t TagLIGH = MakeTag("LIGH");
constexpr uint32_t TagWEAP = MakeTag("WEAP");
// An index into data_.skills, like the entries of kWeaponSkills.
constexpr int UnarmoredSkill = 17;

// The weapon skills in the order they win on equal values.
constexpr int kWeaponSkills[] = {5, 6, 7, 22, 23, 4};

// The skill a weapon type is used with; -1 for arrows and bolts.
int SkillOfWeaponType(int type) {
    // Indexed by weapon type: type 0 gives skill 22, type 9 gives 23. A result of -1, also given
    // for types out of range, matches no entry of kWeaponSkills, so ChooseDefaultItems passes over
    // such weapons.
    static const int skills[14] = {22, 5, 5, 4, 4, 4, 7, 6, 6, 23, 23, 23, -1, -1};
    return type >= 0 && type < 14 ? skills[type] : -1;
}

bool IsBeastRace(VRK3Race* race) {
    return race && (race->GetData().flags & RaceData::Beast);
}

bool CoversAFoot(BipedParts& parts) {
    for (int i = 0; i < BipedParts::EntryCount; ++i)
        if (parts[i].slot == BodySlot::RightFoot || parts[i].slot == BodySlot::LeftFoot) return true;
    return false;
}

int MaxDamage(VRK3ObjectWEAP* weapon) {
    const uint8_t* damage = weapon->GetData().damage;
    // Only the odd entries are compared: {1, 5, 2, 8, 0, 3} gives 8.
    return std::max({damage[1], damage[3], damage[5]});
}

} // namespace

bool VRK3ObjectNPC::IsFirstPersonBody() {
    return platform::EqualsNoCase(GetID(), "Player1stPerson");
}

const char* VRK3ObjectNPC::GetModel() {
    if (IsFirstPersonBody()) return IsFemale() ? "base_anim_female.1st.nif" : "base_anim.1st.nif";
    const char* own = ObjectRecord::GetModel();
    if (own && *own) return own;
    // The lookup below is given the sex but not the race, so beast races must be sorted out before
    // it.
    if (IsBeastRace(race_)) return "base_animKnA.nif";
    if (const char* base = BaseAnimations::GetBaseAnimFileName(IsFemale(), 0)) return base;
    return "man_size_test.nif";
}

void VRK3ObjectNPC::ChooseDefaultItems() {
    if (!GetInventory().IsResolved()) return;
    const float unarmoredSkill = data_.skills[UnarmoredSkill];
    // Skill squared times both settings: with skill 50 and settings of 0.1 and 0.065 it is 5 *
    // 3.25 = 16.25.
    const float unarmored = (unarmoredSkill * GetGameSettingFloat(GameSettingRow::UnarmoredBase1)) *
                            (unarmoredSkill * GetGameSettingFloat(GameSettingRow::UnarmoredBase2));
    const bool beast = IsBeastRace(race_);
    for (ContainerObject& entry : GetInventoryList()) {
        VRK3Object* item = entry.object;
        if (!item) continue;
        if (item->GetTag() == TagCLOT) {
            auto* clothing = static_cast<VRK3ObjectCLOT*>(item);
            if (beast && CoversAFoot(clothing->GetParts())) continue;
            WornObject* worn = GetWornClothing(clothing->GetTypeIndex());
            // The worn piece is looked up again for each item, so a dearer one found later is
            // equipped too. The comparison is strict: at equal value the piece already worn stays.
            if (!worn || !worn->object || worn->object->GetValue() < clothing->GetValue())
                EquipItem(item, nullptr);
        } else if (item->GetTag() == TagARMO) {
            auto* armor = static_cast<VRK3ObjectARMO*>(item);
            if (beast && CoversAFoot(armor->GetParts())) continue;
            const float rating = armor->GetArmorRating(this);
            WornObject* worn = GetWornArmor(armor->GetTypeIndex());
            auto* wornArmor = worn ? dynamic_cast<VRK3ObjectARMO*>(worn->object) : nullptr;
            const float wornRating = wornArmor ? wornArmor->GetArmorRating(this) : 0.0f;
            // An armor type with nothing worn counts as 0, but the piece must also beat the
            // unarmored rating. At 16.25 unarmored, armor rated 12 is left off even when nothing
            // is worn there.
            if (rating > wornRating && rating > unarmored) EquipItem(item, nullptr);
        }
    }
    bool tried[std::size(kWeaponSkills)] = {};
    // Each round takes the highest skill not yet tried, the earlier entry winning a tie. With
    // skill 5 at 30 and skills 6 and 7 at 40, the order is 6, 7, 5.
    for (size_t round = 0; round < std::size(kWeaponSkills); ++round) {
        int best = -1;
        int bestValue = 0;
        for (size_t i = 0; i < std::size(kWeaponSkills); ++i) {
            const int value = data_.skills[kWeaponSkills[i]];
            if (!tried[i] && value > bestValue) {
                best = static_cast<int>(i);
                bestValue = value;
            }
        }
        // bestValue starts at 0, so a skill of 0 is not picked; with none left above 0 the NPC
        // gets no weapon.
        if (best < 0) return;
        VRK3ObjectWEAP* choice = nullptr;
        int choiceDamage = -1;
        for (ContainerObject& entry : GetInventoryList()) {
            auto* weapon = entry.object && entry.object->GetTag() == TagWEAP
                               ? static_cast<VRK3ObjectWEAP*>(entry.object)
                               : nullptr;
            if (!weapon || SkillOfWeaponType(weapon->GetTypeIndex()) != kWeaponSkills[best]) continue;
            // Starting from -1 lets a weapon with 0 damage qualify. Unlike the clothing test,
            // equal damage favors the later entry in the inventory.
            if (MaxDamage(weapon) >= choiceDamage) {
                choice = weapon;
                choiceDamage = MaxDamage(weapon);
            }
        }
        if (choice) {
            EquipItem(choice, nullptr);
            return;
        }
        // No carried weapon uses this skill, so the next round must leave it out or it would be
        // picked again.
        tried[best] = true;
    }
}

void VRK3ObjectNPC::EquipDefaultItems() {
    // ChooseDefaultItems makes the same test; here it also keeps Refresh3D from running when
    // nothing could be chosen.
    if (!GetInventory().IsResolved()) return;
    ChooseDefaultItems();
    Refresh3D();
}

RefPtr<NiNode> VRK3ObjectNPC::Load3D(VRK3Object* reference) {
    // Only the choice: rebuilding the model here would undo the instance
    // being built (and come back here when nothing could be put on).
    if (!GetWornObjects().Head() && GetInventory().HasWearables(false)) ChooseDefaultItems();
    // This comes after the item choice, so items put on above stay on even when the reference is
    // refused.
    if (GetReferenceBodyParts(reference)) {
        ReportWarning("This npc \"%s\" has already been used.\r\nOnly the first reference will be used.\r\n",
                      GetID());
        return nullptr;
    }
    RefPtr<NiNode> instance = Build3D(reference, false);
    if (!instance) return nullptr;
    if (FindObjectNoCase(instance.Get(), "Bip01")) {
        // The set is created only when there is a hook to take it, since no pointer to it is kept
        // here. An instance without "Bip01" gets no set, yet is still returned.
        if (GetActorSceneServices().setBodyParts)
            GetActorSceneServices().setBodyParts(reference, new BodyPartSet(instance.Get()));
        instance->UpdateProperties();
        instance->UpdateEffects();
        instance->Update(0.0f);
    }
    return instance;
}

bool VRK3ObjectNPC::AttachBodyParts(VRK3Object* reference) {
    BodyPartSet* set = GetReferenceBodyParts(reference);
    if (!set) return false;
    const bool firstPerson = IsFirstPersonBody();
    const int sex = IsFemale();
    set->SetDefaultBodyParts(race_, sex, firstPerson);
    set->SetBodyPartRecord(nullptr, BodySlot::Head, head_, firstPerson);
    set->SetBodyPartRecord(nullptr, BodySlot::Hair, hair_, firstPerson);
    // Worn parts from an earlier call are cleared before the list is walked, so items since taken
    // off do not linger.
    set->RemoveWorn();
    LinkList& worn = GetWornObjects();
    for (LinkListNode* node = worn.Head(); node; node = node->next) {
        auto* entry = node->As<WornObject>();
        VRK3Object* object = entry ? entry->object : nullptr;
        if (!object) continue;
        if (object->GetTag() == TagCLOT)
            static_cast<VRK3ObjectCLOT*>(object)->AttachBodyParts(*set, sex, firstPerson);
        else if (object->GetTag() == TagARMO)
            static_cast<VRK3ObjectARMO*>(object)->AttachBodyParts(*set, sex, firstPerson);
        else if (object->GetTag() == TagWEAP)
            set->SetWeaponObject(object);
        else if (object->GetTag() == TagLIGH)
            set->SetLightObject(object);
    }
    // Parts are built once the set holds the defaults, head, hair and worn items; anything set
    // later would miss this build.
    set->BuildParts(reference);
    if (NiAVObject* node = reference->GetSceneNode()) {
        node->UpdateProperties();
        node->UpdateEffects();
        Matrix3 rotation;
        if (GetActorSceneServices().getRotation && GetActorSceneServices().getRotation(reference, &rotation))
            node->SetRotate(rotation);
        // Update comes after SetRotate so that the new rotation reaches the world transforms of
        // the node and its children.
        node->Update(0.0f);
    }
    // Only this reference's animation plays this set's head: another
    // reference's would point into a set it does not own.
    if (Animation* animation = GetReferenceAnimation(reference))
        animation->SetupHeadAnimation(set->GetPartObjectNode(BodyPartTarget::SkinLayer, BodySlot::Head));
    // True means the set was filled, even if the reference has no scene node or animation yet.
    return true;
}

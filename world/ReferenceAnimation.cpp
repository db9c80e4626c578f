/*
 * Gives placed references their animation and moves actors by it. SetupReferenceAnimation builds
 * an Animation from the keyframes of the base object, adding shared base sets for NPCs and biped
 * creatures, and hands it to the reference; UpdateAnimation then shifts the scene node by the
 * movement the animation reports. InstallReferenceAnimation passes these functions to the
 * reference and actor scene code as hooks, so it has to run before they are needed. The actorsMove
 * switch is shared by all references.
 */
#include "world/ReferenceAnimation.h"

#include "actors/ActorScene.h"
#include "actors/Animation.h"
#include "actors/BodyPartSet.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "engine/NiNode.h"
#include "objects/VRK3ObjectWEAP.h"
#include "objects/VRK3Race.h"
#include "platform/AsciiCase.h"
#include "records/BaseAnimations.h"
#include "records/DataHandler.h"
#include "records/ModelLoader.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/VRK3Reference.h"

#include <memory>

namespace {

bool actorsMove = false;

constexpr uint32_t TagCREA = MakeTag("CREA");
constexpr uint32_t TagNPC_ = MakeTag("NPC_");

VRK3Reference* AsReference(VRK3Object* object) {
    return object && object->GetTag() == MakeTag("REFR") ? static_cast<VRK3Reference*>(object) : nullptr;
}

bool HasGroups(KeyframeEntry* entry) {
    return entry && entry->groups;
}

VRK3AnimGroup* GroupsOf(KeyframeEntry* entry) {
    return entry ? entry->groups : nullptr;
}

// Adds the groups only once the keyframes have been accepted, so no group is left without its
// keys. A missing set is skipped without failing the setup.
void AddSet(Animation& animation, KeyframeEntry* keyframes, int kind) {
    if (keyframes && animation.AddKeyframes(keyframes, kind, true))
        animation.AddAnimGroup(keyframes->groups, kind);
}

// A placed NPC: its own skeleton with the base animations added, or the base skeleton itself.
bool SetupNPC(VRK3Reference* reference, VRK3ObjectNPC* npc, NiNode* node, Animation& animation) {
    // An empty set stands in when no base animations are found, so the lookups below need no null
    // check on the handler.
    BaseAnimations none(nullptr);
    BaseAnimations* found = FindBaseAnimations(DataHandler::Current());
    BaseAnimations* handler = found ? found : &none;
    BodyPartSet* parts = reference->GetBodyParts();
    if (!parts) return false;
    const bool firstPerson = npc->IsFirstPersonBody();
    const int view = firstPerson ? 1 : 0;
    VRK3Race* race = npc->GetRace();
    const bool beast = race && (race->GetData().flags & RaceData::Beast);
    const bool heskari = race && platform::EqualsNoCase(race->GetID(), "Heskari");
    KeyframeEntry* own = npc->GetAnimation();
    KeyframeEntry* male = handler->GetBaseAnimKF(0, view);
    // Either source of keyframes is enough to go on; with neither there is nothing to attach.
    if (!own && !male) {
        ReportWarning("Animation problem with npc \"%s\".\r\nQuenlith will crash!\r\n", npc->GetID());
        return false;
    }
    const char* model = npc->GetModel();
    // Decides whose skeleton is used. First-person bodies count as base whatever their model, and
    // so does a model that is itself one of the base animation files.
    const bool baseSkeleton = firstPerson ||
                              platform::EqualsNoCase(model, BaseAnimations::GetBaseAnimFileName(0, view)) ||
                              platform::EqualsNoCase(model, BaseAnimations::GetBaseAnimFileName(1, view)) ||
                              platform::EqualsNoCase(model, "base_animKnA.nif");
    // The parts come off before the skeleton is set up; SyncWeaponAnimation puts them back through
    // AttachBodyParts after a successful setup.
    parts->RemoveAll();
    const bool female = npc->IsFemale();
    // The NPC's own keyframes are attached as the special kind, and the base sets join them in
    // their own slots. A beast race takes its sets from GetKnAKF instead, and Heskari get a second
    // one in the female slot.
    if (!baseSkeleton) {
        if (!animation.Attach(own, node, true, AnimKind::Special)) return false;
        if (beast) {
            AddSet(animation, handler->GetKnAKF(0), AnimKind::MaleBase);
            if (heskari) AddSet(animation, handler->GetKnAKF(2), AnimKind::FemaleBase);
        } else {
            AddSet(animation, male, AnimKind::MaleBase);
            if (female) AddSet(animation, handler->GetBaseAnimKF(1, view), AnimKind::FemaleBase);
        }
        animation.AddAnimGroup(GroupsOf(own), AnimKind::Special);
    } else if (!beast) {
        // Females are attached to the male set too; the female set is added over it as a further
        // kind.
        if (!animation.Attach(male, node, true, AnimKind::MaleBase)) return false;
        animation.AddAnimGroup(GroupsOf(male), AnimKind::MaleBase);
        if (female) AddSet(animation, handler->GetBaseAnimKF(1, view), AnimKind::FemaleBase);
    } else if (firstPerson) {
        // The beast set takes the female slot here, which leaves the male slot free for the
        // ordinary first-person set.
        KeyframeEntry* beastSet = handler->GetKnAKF(1);
        if (!animation.Attach(beastSet, node, true, AnimKind::FemaleBase)) return false;
        AddSet(animation, male, AnimKind::MaleBase);
        animation.AddAnimGroup(GroupsOf(beastSet), AnimKind::FemaleBase);
    } else {
        KeyframeEntry* beastSet = handler->GetKnAKF(0);
        if (!beastSet || !animation.Attach(beastSet, node, true, AnimKind::MaleBase)) return false;
        animation.AddAnimGroup(GroupsOf(beastSet), AnimKind::MaleBase);
        if (heskari) AddSet(animation, handler->GetKnAKF(2), AnimKind::FemaleBase);
    }
    return true;
}

// Matches the drawn weapon to the actor's pose. It needs the reference's animation in place, so it
// runs after SetAnimation and the first Update.
void SyncWeaponAnimation(VRK3Reference* reference) {
    auto* npc = dynamic_cast<VRK3ObjectNPC*>(reference->GetBase());
    BodyPartSet* parts = reference->GetBodyParts();
    if (!npc || !parts) return;
    npc->AttachBodyParts(reference);
    auto* weapon = dynamic_cast<VRK3ObjectWEAP*>(parts->GetWeapon());
    Animation* animation = reference->GetAnimation();
    if (!weapon || !animation) return;
    const int type = weapon->GetTypeIndex();
    if (type < 9 || type > 11) return; // bows, crossbows and thrown weapons
    const uint8_t group = GetWeaponHoldGroup(type);
    // Action 0 of the hold group gives the time. An actor without that group leaves the weapon's
    // time alone.
    if (animation->HasAnimGroup(group)) parts->SetWeaponTime(animation->GetGroupActionTime(group, 0));
}

void SetupReferenceAnimation(VRK3Reference* reference) {
    auto* node = dynamic_cast<NiNode*>(reference->GetSceneNodeIfAny());
    BoundObject* base = reference->GetBase();
    auto* animated = dynamic_cast<AnimatedObject*>(base);
    if (!node || !animated) return;
    // Held here until the setup has succeeded: an early return frees it and leaves the reference's
    // present animation untouched. After release, the reference holds it.
    auto animation = std::make_unique<Animation>();
    const uint32_t tag = base->GetTag();
    KeyframeEntry* own = animated->GetAnimation();
    bool built = false;
    if (tag == TagNPC_) {
        auto* npc = dynamic_cast<VRK3ObjectNPC*>(base);
        if (!npc || !reference->GetBodyParts()) return;
        built = SetupNPC(reference, npc, node, *animation);
        if (!built) return;
        reference->SetAnimation(animation.release());
        reference->GetAnimation()->Update(reference, -1.0f, 0.0f, true);
        SyncWeaponAnimation(reference);
        return;
    }
    if (tag == TagCREA) {
        auto* creature = dynamic_cast<VRK3ObjectCREA*>(base);
        const bool biped = creature && (creature->GetActorFlags() & VRK3ObjectCREA::BipedFlag);
        // Bipeds can borrow the male base set, so their own keyframes are not checked for groups
        // as those of other creatures are.
        if (biped) {
            if (!animation->Attach(own, node, true, AnimKind::Special)) return;
            BaseAnimations* bases = FindBaseAnimations(DataHandler::Current());
            if (KeyframeEntry* male = bases ? bases->GetBaseAnimKF(0, 0) : nullptr)
                AddSet(*animation, male, AnimKind::MaleBase);
            animation->AddAnimGroup(GroupsOf(own), AnimKind::Special);
        } else {
            if (!HasGroups(own)) {
                ReportWarning("Creature \"%s\" has no animation groups.\r\nQuenlith will crash!\r\n",
                              base->GetID());
                return;
            }
            if (!animation->Attach(own, node, false, AnimKind::Special)) return;
            animation->AddAnimGroup(GroupsOf(own), AnimKind::Special);
        }
        built = true;
    } else if (HasGroups(own)) {
        // Other animated objects are set up only when their keyframes have groups; without them
        // the reference stays without an animation and no warning is given.
        if (!animation->Attach(own, node, false, AnimKind::Special)) return;
        animation->AddAnimGroup(GroupsOf(own), AnimKind::Special);
        built = true;
    }
    if (!built) return;
    reference->SetAnimation(animation.release());
    reference->GetAnimation()->Update(reference, -1.0f, 0.0f, true);
}

void DeleteAnimation(Animation* animation) {
    delete animation;
}

void DeleteBodyParts(BodyPartSet* parts) {
    delete parts;
}

BodyPartSet* BodyPartsOf(VRK3Object* object) {
    VRK3Reference* reference = AsReference(object);
    return reference ? reference->GetBodyParts() : nullptr;
}

// Takes over the parts in either case: an object that is not a reference cannot hold them, so they
// are deleted here. The caller must not use them after handing them to such an object.
void GiveBodyParts(VRK3Object* object, BodyPartSet* parts) {
    if (VRK3Reference* reference = AsReference(object))
        reference->SetBodyParts(parts);
    else
        delete parts;
}

Animation* AnimationOf(VRK3Object* object) {
    VRK3Reference* reference = AsReference(object);
    return reference ? reference->GetAnimation() : nullptr;
}

// On false the rotation is left unwritten, so the caller must check the result before using it.
bool RotationOf(VRK3Object* object, Matrix3* rotation) {
    VRK3Reference* reference = AsReference(object);
    if (!reference) return false;
    *rotation = reference->GetRotationMatrix();
    return true;
}

} // namespace

bool ActorsMove() {
    return actorsMove;
}

void SetActorsMove(bool on) {
    actorsMove = on;
}

void InstallReferenceAnimation() {
    // Both tables start out new rather than from the current services, so a hook added elsewhere
    // is not carried over.
    ReferenceRuntimeServices runtime;
    runtime.deleteAnimation = &DeleteAnimation;
    runtime.deleteBodyParts = &DeleteBodyParts;
    runtime.setupAnimation = &SetupReferenceAnimation;
    SetReferenceRuntimeServices(runtime);
    ActorSceneServices scene;
    scene.getBodyParts = &BodyPartsOf;
    scene.setBodyParts = &GiveBodyParts;
    scene.getAnimation = &AnimationOf;
    scene.getRotation = &RotationOf;
    SetActorSceneServices(scene);
}

// Each render tick: the actor walks by what its movement root moved.
void VRK3Reference::UpdateAnimation() {
    if (IsDeleted() || HasFlag(Flag800) || !animation_) return;
    NiAVObject* node = SceneNodeField();
    BoundObject* base = placement_.baseObject;
    // A node without a parent is not part of a scene, so there is nothing to move.
    if (!node || !node->GetParent() || !base) return;
    const char* id = base->GetID();
    // The player's own bodies are left out, whatever the case of their ID, so this tick never
    // moves them.
    for (const char* player : {"Player", "PlayerSaveGame", "Player1stPerson"})
        if (platform::EqualsNoCase(id, player)) return;
    Point3 movement;
    // The movement is asked for before the switch is tested, so GetMovement runs on each tick even
    // while actors are kept in place.
    if (animation_->GetMovement(movement, true, true) && ActorsMove() &&
        (movement.x != 0.0f || movement.y != 0.0f || movement.z != 0.0f))
        node->SetTranslate(node->GetTranslate() + movement);
}

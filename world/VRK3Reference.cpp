// The reference's placement, numbers, attachments, resolution after loading
// and lifetime.
#include "world/VRK3Reference.h"

#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/Prefetch.h"
#include "records/VRK3File.h"
#include "records/WorldGrid.h"
#include "world/BuiltInObjects.h"
#include "world/ItemTraits.h"
#include "world/VRK3Cell.h"

namespace {

// Holds the state of a placed reference and keeps its links to other records consistent. A loader
// or an edit sets the base object and placement, Resolve later settles what needs other records,
// and the destructor undoes the links. The use count of the base object follows countedBase_,
// which remembers whose count was raised even after the placement has changed. A door and its
// marker point at each other, through door_->marker and marker_, so whichever goes first has to
// clear the other's pointer. Animations and body parts are freed through the installed runtime
// services.
constexpr uint32_t TagREFR = MakeTag("REFR");

ReferenceRuntimeServices runtimeServices;

// Leveled creatures, creatures and NPCs carry no lock.
bool CanHaveLock(VRK3Object* base) {
    return !(ItemTraits::HasTag(base, "LEVC") || ItemTraits::HasTag(base, "CREA") ||
             ItemTraits::HasTag(base, "NPC_"));
}

// The tag is checked before the cast because marker_ can also hold an actor record, on a travel
// marker; that gives null here, as a null object does.
VRK3Reference* AsReference(VRK3Object* object) {
    return object && object->GetTag() == TagREFR ? static_cast<VRK3Reference*>(object) : nullptr;
}

} // namespace

void SetReferenceRuntimeServices(const ReferenceRuntimeServices& services) {
    runtimeServices = services;
}

const ReferenceRuntimeServices& GetReferenceRuntimeServices() {
    return runtimeServices;
}

VRK3Reference::VRK3Reference() {
    SetTag(TagREFR);
    // The same flag Resolve sets when it finishes.
    SetFlag8(true);
}

VRK3Reference::~VRK3Reference() {
    // Set first: on a deleted reference GetSceneNode builds no node and CountUse counts no use, so
    // the teardown below cannot bring either back.
    SetDeleted(true);
    DataHandler* handler = DataHandler::Current();
    // The moved-reference record in the home cell points at this object, so it goes too, except
    // while the handler is clearing its data.
    if (HasFlag(Flag40) && handler && !handler->IsClearing())
        if (auto* home = static_cast<VRK3Cell*>(handler->FindMovedReferenceCell(this)))
            if (VRK3MovedRef* record = home->FindMovedRef(this)) home->RemoveMovedRef(record);
    ReleaseLight();
    actionFlags_.reset();
    RemoveAnimation();
    RemoveBodyParts();
    if (NiAVObject* node = SceneNodeField()) {
        if (NiNode* parent = node->GetParent()) parent->DetachChild(node);
        // Needs the base object, so it runs while placement_.baseObject is still set.
        if (placement_.baseObject) placement_.baseObject->ReleaseClones(this);
    }
    ReleaseUse();
    SceneNodeField().Reset();
    SetCollisionRoot(nullptr);
    boundLines_.Reset();
    itemData_.reset();
    // A door marker forgets its door; a door lets its marker go (it stays in
    // its cell, or goes with the door when it never joined one).
    if (VRK3Reference* door = AsReference(marker_))
        if (door->door_ && door->door_->marker == this) door->door_->marker = nullptr;
    marker_ = nullptr;
    ForgetDoorDestination();
    lock_.reset();
}

// ---------------------------------------------------------------------------
// Shared slots

void VRK3Reference::SetModified(bool modified) {
    VRK3Object::SetModified(modified);
}

const char* VRK3Reference::GetID() {
    return placement_.baseObject ? placement_.baseObject->GetID() : EmptyRecordText;
}

// Ignored: a reference has no ID of its own, and GetID answers with that of its base object.
void VRK3Reference::SetID(const char*) {}

bool VRK3Reference::IsRespawn() {
    return placement_.baseObject && placement_.baseObject->IsRespawn();
}

AIData* VRK3Reference::GetAIData() {
    return placement_.baseObject ? placement_.baseObject->GetAIData() : nullptr;
}

bool VRK3Reference::IsEditorMarker() {
    return placement_.baseObject && placement_.baseObject->IsEditorMarker();
}

VRK3Object* VRK3Reference::GetBaseObject() {
    return placement_.baseObject;
}

// ---------------------------------------------------------------------------
// Placement and uses

void VRK3Reference::CountUse() {
    // Compares with countedBase_, not with an earlier placement, so it also works after the base
    // was changed in place through GetPlacement. If A was counted and the block now names B, A
    // loses one use and B gains one; a second call does nothing. A null base returns early without
    // releasing, so whoever clears the base calls ReleaseUse first.
    BoundObject* base = placement_.baseObject;
    if (countedBase_ == base || !base || IsDeleted()) return;
    ReleaseUse();
    base->IncrementUseCount();
    countedBase_ = base;
}

void VRK3Reference::ReleaseUse() {
    if (countedBase_) countedBase_->DecrementUseCount();
    countedBase_ = nullptr;
}

void VRK3Reference::SetBaseObject(const Placement* block) {
    // Passing the reference's own block means it was edited in place: nothing is copied and only
    // the use is brought up to date.
    if (block != &placement_) {
        if (placement_.baseObject) {
            ReleaseUse();
            // Must come before the base is replaced, because SetSceneNode(nullptr) releases the
            // clones of the base object it finds in the placement.
            if (SceneNodeField()) SetSceneNode(nullptr);
        }
        if (block) {
            placement_.baseObject = block->baseObject;
            placement_.rotation = block->rotation;
            placement_.position = block->position;
            SetOrientation(block->appliedRotation.x, block->appliedRotation.y, block->appliedRotation.z);
            SetPosition(block->appliedPosition.x, block->appliedPosition.y, block->appliedPosition.z);
        } else {
            placement_.baseObject = nullptr;
        }
    }
    CountUse();
}

void VRK3Reference::SetBaseObjectForLoad(BoundObject* base, bool counted) {
    if (BoundObject* owed = SetBaseObjectForLoadOwingUse(base, counted)) owed->IncrementUseCount();
}

// Sets countedBase_ at once although the count is not raised yet. If the caller forgot the
// increment, a later ReleaseUse would take away a use that was never added.
BoundObject* VRK3Reference::SetBaseObjectForLoadOwingUse(BoundObject* base, bool counted) {
    ReleaseUse();
    placement_.baseObject = base;
    // What CountUse does once the use is released: nothing counted, so a
    // use is counted unless there is no base or the reference is deleted.
    if (!counted || !base || IsDeleted()) return nullptr;
    countedBase_ = base;
    return base;
}

void VRK3Reference::PrefetchForPlacing() const {
    const char* from = reinterpret_cast<const char*>(this);
    const char* to = reinterpret_cast<const char*>(&placement_.baseObject + 1);
    // The object need not start on a 64-byte boundary, so the steps can miss its last line. With a
    // start 48 bytes into a line and 100 bytes to cover, the loop touches offsets 48 and 112,
    // while the last byte, at 147, lies in the line from 128; the final call fetches that one.
    for (const char* line = from; line < to; line += 64)
        Prefetch::ForWrite(line);
    Prefetch::ForWrite(to - 1);
}

void VRK3Reference::SetPlacement(const Point3& position, const Point3& rotation) {
    placement_.position = position;
    placement_.rotation = rotation;
    SetPosition(position.x, position.y, position.z);
    SetOrientation(rotation.x, rotation.y, rotation.z);
}

Point3 VRK3Reference::SetOrientation(float x, float y, float z) {
    placement_.appliedRotation = Point3(x, y, z);
    return placement_.appliedRotation;
}

Point3 VRK3Reference::SetPosition(float x, float y, float z) {
    placement_.appliedPosition = Point3(x, y, z);
    return placement_.appliedPosition;
}

// The cell is not stored here but follows from the list that owns the reference, so a marker not
// yet added to a cell gives null.
VRK3Cell* VRK3Reference::GetCell() const {
    ObjectList* list = GetOwnerList();
    return list ? list->GetOwner() : nullptr;
}

void VRK3Reference::MarkModified() {
    SetModified(true);
    BoundObject* base = placement_.baseObject;
    if (!base) return;
    base->SetFlag80(true);
    // A marker passes the change on to its owner instead of its cell, and to nothing when it has
    // no owner.
    if (IsDoorOrTravelMarker(base)) {
        if (marker_) marker_->SetModified(true);
    } else if (VRK3Cell* cell = GetCell()) {
        cell->SetModified(true);
    }
}

// ---------------------------------------------------------------------------
// After loading

bool VRK3DoorDestination::ResolveCell(DataHandler* handler) {
    if (!marker || !handler) return false;
    // The name is used once and cleared, whether or not the cell is found. Without a name the
    // marker's stored position picks the exterior grid square, so the position must be set before
    // this runs.
    if (hasCellName) {
        cell = static_cast<VRK3Cell*>(handler->FindCell(cellName.c_str()));
        cellName.clear();
        hasCellName = false;
    } else {
        const Point3& at = marker->GetStoredPosition();
        cell = static_cast<VRK3Cell*>(handler->FindExteriorCell(CellGridOf(at.x), CellGridOf(at.y)));
    }
    if (!cell) return false;
    // From here the cell's list holds the marker, which is what RemoveDoorDestination and
    // ForgetDoorDestination look at.
    cell->AddReference(marker);
    return true;
}

void VRK3Reference::Resolve(DataHandler* handler) {
    // Runs once per reference, so a marker is not added to its cell twice.
    if (IsResolved()) return;
    if (placement_.baseObject && placement_.baseObject->IsDeleted()) SetDeleted(true);
    if (lock_ && lock_->key) ItemTraits::MarkAsKey(lock_->key);
    // A destination without a marker or a cell leads nowhere, so the door loses it, and the marker
    // is destroyed with it.
    if (door_ && !door_->ResolveCell(handler)) RemoveDoorDestination();
    SetFlag8(true);
}

// ---------------------------------------------------------------------------
// Attachments

void VRK3Reference::SetAnimation(Animation* animation) {
    // The reference owns its animation. Setting the same pointer again must return early, or
    // RemoveAnimation would free the object about to be kept.
    if (animation_ == animation) return;
    RemoveAnimation();
    animation_ = animation;
}

void VRK3Reference::RemoveAnimation() {
    if (animation_ && runtimeServices.deleteAnimation) runtimeServices.deleteAnimation(animation_);
    animation_ = nullptr;
}

void VRK3Reference::SetBodyParts(BodyPartSet* parts) {
    if (bodyParts_ == parts) return;
    RemoveBodyParts();
    bodyParts_ = parts;
}

void VRK3Reference::RemoveBodyParts() {
    if (bodyParts_ && runtimeServices.deleteBodyParts) runtimeServices.deleteBodyParts(bodyParts_);
    bodyParts_ = nullptr;
}

void VRK3Reference::ReplaceLight(NiPointLight* light) {
    if (!light_) light_.emplace();
    if (light_->light.Get() != light) light_->light = light;
    light_->factor = 1.0f;
}

void VRK3Reference::SetLight(const VRK3ReferenceLight& block) {
    light_ = block;
}

// Drops the slot without taking the light off the nodes it lights; ReleaseLight does both.
void VRK3Reference::RemoveLight() {
    light_.reset();
}

void VRK3Reference::ReleaseLight() {
    if (!light_) return;
    // Detaching needs the light pointer, so it comes before the reset.
    DetachLights();
    light_.reset();
}

void VRK3Reference::DetachLights() {
    if (light_ && light_->light) ItemTraits::DetachLight(light_->light);
}

VRK3LockData* VRK3Reference::GetOrCreateLockData() {
    if (!CanHaveLock(placement_.baseObject)) return nullptr;
    if (!lock_) lock_ = std::make_unique<VRK3LockData>();
    return lock_.get();
}

void VRK3Reference::RemoveLockData() {
    if (CanHaveLock(placement_.baseObject)) lock_.reset();
}

void VRK3Reference::SetDoorDestination(std::unique_ptr<VRK3DoorDestination> destination) {
    if (door_.get() == destination.get()) return;
    RemoveDoorDestination();
    door_ = std::move(destination);
}

void VRK3Reference::RemoveDoorDestination() {
    if (!door_) return;
    // The block is moved out of door_ and both pointers between door and marker are cleared before
    // the delete, so the marker's destructor finds no door to reach back into.
    std::unique_ptr<VRK3DoorDestination> destination = std::move(door_);
    if (VRK3Reference* marker = destination->marker) {
        destination->marker = nullptr;
        marker->marker_ = nullptr;
        // Out of the list first, or the cell would keep a pointer to a destroyed reference.
        if (ObjectList* list = marker->GetOwnerList()) list->Remove(marker);
        delete marker;
    }
}

void VRK3Reference::ForgetDoorDestination() {
    if (!door_) return;
    std::unique_ptr<VRK3DoorDestination> destination = std::move(door_);
    if (VRK3Reference* marker = destination->marker) {
        if (marker->marker_ == this) marker->marker_ = nullptr;
        // A marker listed in a cell is owned by that cell and stays; one that never joined a list
        // has no other owner and is deleted here.
        if (!marker->GetOwnerList()) delete marker;
    }
}

VRK3DoorDestination* VRK3Reference::LoadDoorDestination(const Point3& position, const Point3& rotation) {
    SetDoorDestination(std::make_unique<VRK3DoorDestination>());
    auto* marker = static_cast<BoundObject*>(GetDoorMarker());
    // Without a usable marker object the destination is returned with no marker, and Resolve later
    // removes it.
    if (!marker || !marker->IsBoundObject()) return door_.get();
    auto* reference = new VRK3Reference();
    Placement block;
    block.baseObject = marker;
    block.position = position;
    block.rotation = rotation;
    block.appliedPosition = position;
    block.appliedRotation = rotation;
    reference->SetBaseObject(&block);
    reference->SetMarker(this);
    door_->marker = reference;
    return door_.get();
}

VRK3ItemData* VRK3Reference::GetOrCreateItemData() {
    if (!itemData_) itemData_ = std::make_unique<VRK3ItemData>();
    return itemData_.get();
}

VRK3ItemData* VRK3Reference::ResetItemData() {
    // Without a base object there are no defaults to take, so existing item data is returned
    // unchanged.
    if (!placement_.baseObject) return itemData_.get();
    itemData_.reset(MakeDefaultItemData(placement_.baseObject));
    return itemData_.get();
}

void VRK3Reference::SetItemData(const VRK3ItemData& data) {
    GetOrCreateItemData()->CopyFrom(data);
}

void VRK3Reference::RemoveItemData() {
    itemData_.reset();
}

void VRK3Reference::ClearAttachments() {
    actionFlags_.reset();
    marker_ = nullptr;
    itemData_.reset();
    lock_.reset();
    ReleaseLight();
    RemoveDoorDestination();
    RemoveAnimation();
    RemoveBodyParts();
}

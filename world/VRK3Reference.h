#pragma once
// A reference (REFR): one placed instance of an object in a cell. It holds its
// base object, its placement, two reference numbers and the data only some
// references need: an actor's animation and body parts, a light's scene light,
// lock data, a door's destination, per-instance item data, the owner of a
// marker. The cell that lists a reference owns it; it is read and written as a
// group of sub-records inside its cell's record (VRK3Cell_Load.cpp,
// VRK3Cell_Save.cpp). Its scene node is built on demand (VRK3Reference_Scene.cpp).
#include "engine/Matrix3.h"
#include "engine/NiLines.h"
#include "engine/NiPointLight.h"
#include "engine/Point3.h"
#include "records/BoundObject.h"
#include "world/VRK3ItemData.h"

#include <cstdint>
#include <memory>
#include <optional>

class Animation;
class BodyPartSet;
class DataHandler;
class VRK3Cell;
class VRK3Reference;

// The lock of a door or container.
struct VRK3LockData {
    static constexpr uint32_t LockedFlag = 0x1;
    int32_t level = 0;
    VRK3Object* key = nullptr;
    VRK3Object* trap = nullptr; // a spell
    uint32_t flags = 0;
    bool IsLocked() const { return flags & LockedFlag; }
    void SetLocked(bool on) { flags = on ? flags | LockedFlag : flags & ~LockedFlag; }
};

// Where a teleport door leads: the destination cell and the "DoorMarker"
// reference whose placement is the arrival position and rotation.
struct VRK3DoorDestination {
    VRK3Cell* cell = nullptr;
    // The destination cell's ID as read (DNAM), until the door is resolved.
    std::string cellName;
    bool hasCellName = false;
    VRK3Reference* marker = nullptr;

    // Finds the cell (by name, else the exterior cell under the marker) and
    // puts the marker into it; false without a marker or a cell.
    bool ResolveCell(DataHandler* handler);
};

// A light reference's engine light and its factor (1.0 whenever replaced).
struct VRK3ReferenceLight {
    RefPtr<NiPointLight> light;
    float factor = 1.0f;
};

// What the reference's runtime scene data needs from the animation library,
// which builds it: freeing an animation state and emptying a body-part set.
// Until that library installs them a reference has neither.
struct ReferenceRuntimeServices {
    void (*deleteAnimation)(Animation* animation) = nullptr;
    void (*deleteBodyParts)(BodyPartSet* parts) = nullptr;
    // Builds the animation of a reference whose node is an NiNode (SetupAnimation).
    void (*setupAnimation)(VRK3Reference* reference) = nullptr;
};
void SetReferenceRuntimeServices(const ReferenceRuntimeServices& services);
const ReferenceRuntimeServices& GetReferenceRuntimeServices();

// The reference whose scene node holds the node (the node itself or one of
// its parents carries the reference's extra data), or null: what a pick hit leads to.
VRK3Reference* ReferenceOfNode(NiAVObject* node);

class VRK3Reference : public VRK3Object {
public:
    // The placement the render window and the reference panel edit through its address.
    struct Placement {
        BoundObject* baseObject = nullptr;
        Point3 rotation; // radians about x, y and z; saved and displayed
        Point3 position; // saved and displayed
        Point3 appliedRotation;
        Point3 appliedPosition;
        Point3 dragStart;
    };

    VRK3Reference();
    ~VRK3Reference() override;

    void SetModified(bool modified) override;
    const char* GetID() override;
    void SetID(const char* id) override;
    NiAVObject* GetSceneNode() override;
    bool IsRespawn() override;
    AIData* GetAIData() override;
    void Resolve(DataHandler* handler) override;
    // Whether Resolve changes nothing but the reference itself: it has no
    // door destination (whose cell is looked up and given the marker) and
    // no lock naming a key (which is marked as one).
    bool ResolvesAlone() const { return !door_ && !(lock_ && lock_->key); }
    void ReleaseClones(VRK3Object* reference) override;
    bool IsEditorMarker() override;
    void SetSceneNode(NiAVObject* node) override;
    VRK3Object* GetBaseObject() override;
    // The scene node as it is, without building one.
    NiAVObject* GetSceneNodeIfAny() { return SceneNodeField(); }

    // Placement.
    BoundObject* GetBase() const { return placement_.baseObject; }
    // The base object, rotation and position of the block (applied ones too);
    // null block: no base object. Moves the base object's use to the new one.
    void SetBaseObject(const Placement* block);
    Placement* GetPlacement() { return &placement_; }
    const Point3& GetRotation() const { return placement_.rotation; }
    const Point3& GetStoredPosition() const { return placement_.position; }
    void SetPlacement(const Point3& position, const Point3& rotation);
    Point3 SetOrientation(float x, float y, float z);
    Point3 SetPosition(float x, float y, float z);
    // The applied position (the selection's centre reads it).
    Point3 GetPosition() override { return placement_.appliedPosition; }
    void ApplyOrientation() { placement_.appliedRotation = placement_.rotation; }
    void ApplyPosition() { placement_.appliedPosition = placement_.position; }
    // The rotation about x, then y, then z; for an NPC scaled by its race's
    // weight (x, y) and height (z).
    Matrix3 GetRotationMatrix();

    // Numbers: the reference number (top byte the load position of the master
    // it comes from) and the local number inside its own file.
    uint32_t GetReferenceNumber() const { return referenceNumber_; }
    void SetReferenceNumber(uint32_t number) { referenceNumber_ = number; }
    uint32_t GetLocalNumber() const { return localNumber_; }
    void SetLocalNumber(uint32_t number) { localNumber_ = number; }

    // The cell whose list holds the reference, or null.
    VRK3Cell* GetCell() const;
    // Modified, flag 0x80 on the base object, and its cell (a marker: its owner) modified.
    void MarkModified();

    // Attachments. Every setter replaces an earlier value of its kind.
    Animation* GetAnimation() const { return animation_; }
    void SetAnimation(Animation* animation);
    void RemoveAnimation();
    BodyPartSet* GetBodyParts() const { return bodyParts_; }
    void SetBodyParts(BodyPartSet* parts);
    void RemoveBodyParts();

    VRK3ReferenceLight* GetLight() { return light_ ? &*light_ : nullptr; }
    void ReplaceLight(NiPointLight* light);
    void SetLight(const VRK3ReferenceLight& block);
    void RemoveLight();
    // Takes the light off every node it lights, then releases it and its slot.
    void ReleaseLight();
    // Takes the light off every node it lights and keeps it.
    void DetachLights();
    // A light reference's scene light lights the references (and land) of the
    // cell, unless the reference is deleted or flagged 0x800.
    void AttachLightTo(VRK3Form* cell, bool priority = false);

    VRK3LockData* GetLockData() const { return lock_.get(); }
    // Null (and nothing attached) for leveled creatures, creatures and NPCs.
    VRK3LockData* GetOrCreateLockData();
    void RemoveLockData();

    VRK3DoorDestination* GetDoorDestination() const { return door_.get(); }
    void SetDoorDestination(std::unique_ptr<VRK3DoorDestination> destination);
    // Takes the marker out of its cell and destroys it with the destination.
    void RemoveDoorDestination();
    // The destination read from a door's DODT: a new marker of the
    // "DoorMarker" object at the place (it joins a cell when the door resolves).
    VRK3DoorDestination* LoadDoorDestination(const Point3& position, const Point3& rotation);

    VRK3ItemData* GetItemData() const { return itemData_.get(); }
    VRK3ItemData* GetOrCreateItemData();
    // The base object's defaults; nothing without a base object.
    VRK3ItemData* ResetItemData();
    void SetItemData(const VRK3ItemData& data);
    void RemoveItemData();
    // Gives the item data to the caller, who frees it.
    VRK3ItemData* ReleaseItemData() { return itemData_.release(); }

    // On a door marker the door reference, on a travel marker the actor
    // record that offers the travel.
    VRK3Object* GetMarker() const { return marker_; }
    void SetMarker(VRK3Object* owner) { marker_ = owner; }
    void RemoveMarker() { marker_ = nullptr; }

    // Read from ACTN; kept, never written.
    std::optional<uint32_t> GetActionFlags() const { return actionFlags_; }
    void SetActionFlags(uint32_t flags) { actionFlags_ = flags; }
    VRK3Object* GetMobileObject() const { return nullptr; }

    // Everything above, in the order a cell re-reading the reference needs.
    void ClearAttachments();

    VRK3Object* GetOwner() const { return itemData_ ? dynamic_cast<VRK3Object*>(itemData_->owner) : nullptr; }
    VRK3Form* GetScriptRecord() const { return itemData_ ? itemData_->script : nullptr; }
    ScriptLocals* GetScriptVariables() const { return itemData_ ? itemData_->scriptVariables : nullptr; }

    // Scene display (VRK3Reference_Scene.cpp).
    // The bound-box lines shown while selected; built once.
    bool SetBound(const Point3& min, const Point3& max);
    void SetHighlight(bool on) override;
    NiLines* GetBoundLines() const { return boundLines_; }
    void SetupAnimation();
    void UpdateAnimation();
    // For a door reference: creates or moves its destination marker.
    VRK3DoorDestination* CreateDoorMarker(VRK3Cell* cell, const Point3* position, const Point3* rotation);

    // The loader sets the base object as read (null too); counted: the
    // reference counts one use of it.
    void SetBaseObjectForLoad(BoundObject* base, bool counted);
    // The same, except that the use it counts is owed: it gives the object
    // whose use count the caller must raise (IncrementUseCount) before
    // anything reads that count, or null when no use is counted. A loader
    // placing many references raises the counts together, so that it need
    // not wait for each object's memory in turn.
    BoundObject* SetBaseObjectForLoadOwingUse(BoundObject* base, bool counted);
    // Asks the processor to bring in the members a loader writes when it
    // places a new reference (from the start through its base object), a
    // little before it does.
    void PrefetchForPlacing() const;
    // The one use of its base object a placed reference counts.
    void CountUse();
    void ReleaseUse();

private:
    void ReleaseRuntimeData();
    // Frees a door's destination block, leaving a marker in a cell there.
    void ForgetDoorDestination();

    // What a loader writes when it places a new reference made on another
    // thread comes right after the object's own members, up to the base
    // object at the start of the placement, so that it spans few cache lines
    // (PrefetchForPlacing); the placement's values were written with the
    // reference.
    // The object whose use count this reference raised, or null.
    BoundObject* countedBase_ = nullptr;
    uint32_t referenceNumber_ = 0;
    uint32_t localNumber_ = 0;
    Placement placement_;
    RefPtr<NiLines> boundLines_;

    Animation* animation_ = nullptr;
    BodyPartSet* bodyParts_ = nullptr;
    std::optional<VRK3ReferenceLight> light_;
    std::unique_ptr<VRK3LockData> lock_;
    std::unique_ptr<VRK3DoorDestination> door_;
    std::unique_ptr<VRK3ItemData> itemData_;
    VRK3Object* marker_ = nullptr;
    std::optional<uint32_t> actionFlags_;
};

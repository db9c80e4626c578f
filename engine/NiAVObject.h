#pragma once
// An object placed in the scene: local transform, world transform and bound,
// flag word, properties, collision volume and parent.
//
// Update(time, runControllers, updateChildren) runs the downward pass (the
// object's controllers, world data, world bound, then its children) and then
// the upward pass that regrows the bounds of its ancestors. After attaching
// properties or effects, call UpdateProperties / UpdateEffects on the subtree.

#include <cstdint>
#include <memory>

#include "engine/BoundingSphere.h"
#include "engine/NiObjectNET.h"
#include "engine/NiPropertyList.h"
#include "engine/NiTransform.h"

class NiNode;
class NiPick;
class NiCullingProcess;
class NiBoundingVolume;
class NiPropertyState;
class NiDynamicEffectState;

class NiAVObject : public NiObjectNET {
    NI_DECLARE_RTTI
public:
    // Flag word bits (saved with the object in model files).
    enum : uint16_t {
        APP_CULLED = 0x0001,       // hidden: not drawn, not picked
        COLLISION_MASK = 0x0006,   // collision mode, bits 1-2
        DISPLAYED = 0x0010,        // set by the display pass of a node
    };
    ~NiAVObject() override;

    uint16_t GetFlags() const { return m_flags; }
    void SetFlags(uint16_t flags) { m_flags = flags; }
    void SetFlagBits(uint16_t bits, bool on) { m_flags = on ? uint16_t(m_flags | bits) : uint16_t(m_flags & ~bits); }
    bool GetAppCulled() const { return (m_flags & APP_CULLED) != 0; }
    void SetAppCulled(bool culled) { SetFlagBits(APP_CULLED, culled); }
    // The editor's name for the hidden flag.
    bool GetCulled() const { return GetAppCulled(); }
    virtual void SetCulled(bool culled) { SetAppCulled(culled); }

    // Local transform.
    const Point3& GetTranslate() const { return m_local.translate; }
    void SetTranslate(const Point3& t) { m_local.translate = t; }
    void SetTranslate(float x, float y, float z) { m_local.translate = {x, y, z}; }
    const Matrix3& GetRotate() const { return m_local.rotate; }
    void SetRotate(const Matrix3& r) { m_local.rotate = r; }
    float GetScale() const { return m_local.scale; }
    void SetScale(float s) { m_local.scale = s; }
    const NiTransform& GetLocalTransform() const { return m_local; }
    void SetLocalTransform(const NiTransform& t) { m_local = t; }
    // Kept from model files; the engine does not move objects by it.
    const Point3& GetVelocity() const { return m_velocity; }
    void SetVelocity(const Point3& v) { m_velocity = v; }
    // Empty entries of the property list a model file held; the model writer
    // writes them back after the properties so such a file saves as it was read.
    uint32_t m_emptyPropertyLinks = 0;

    // World data, valid after Update.
    const Point3& GetWorldTranslate() const { return m_world.translate; }
    const Matrix3& GetWorldRotate() const { return m_world.rotate; }
    float GetWorldScale() const { return m_world.scale; }
    const NiTransform& GetWorldTransform() const { return m_world; }
    void SetWorldTransform(const NiTransform& t) { m_world = t; }
    const Point3& GetWorldVelocity() const { return m_worldVelocity; }
    virtual const BoundingSphere& GetWorldBound() const { return m_worldBound; }
    void SetWorldBound(const BoundingSphere& b) { m_worldBound = b; }

    NiNode* GetParent() const { return m_parent; }

    // Properties (shared between clones; several objects may hold one).
    NiPropertyList& GetPropertyList() { return m_properties; }
    const NiPropertyList& GetPropertyList() const { return m_properties; }
    // Replaces a property of the same type, so each type appears at most once.
    void AttachProperty(NiProperty* prop);
    bool DetachProperty(NiProperty* prop);
    void DetachAllProperties() { m_properties.RemoveAll(); }
    // By property type number (NiProperty::ALPHA ...); null when none.
    NiProperty* GetProperty(int type) const { return m_properties.FindType(type); }
    RefPtr<NiProperty> RemoveProperty(int type);

    // Collision volume in model space and its world-space copy (after Update).
    NiBoundingVolume* GetModelCollisionVolume() const { return m_modelCollision.get(); }
    NiBoundingVolume* GetWorldCollisionVolume() const { return m_worldCollision.get(); }
    void SetCollisionVolume(std::unique_ptr<NiBoundingVolume> volume);

    // Scene update (see the header comment).
    void Update(float time, bool runControllers = true, bool updateChildren = true);
    virtual void UpdateDownwardPass(float time, bool runControllers, bool updateChildren);
    virtual void UpdateUpwardPass();
    virtual void UpdateControllers(float time);
    virtual void UpdateWorldData();
    virtual void UpdateWorldBound() {}
    // Recomputes the properties and lights in force below this object.
    void UpdateProperties();
    void UpdateEffects();
    virtual void UpdatePropertiesDownward(const NiPropertyState& parentState);
    virtual void UpdateEffectsDownward(const NiDynamicEffectState& parentState);

    // Draw pass: Display tests the hidden flag and the frustum, then OnDisplay
    // (nodes mark themselves displayed and visit their children, geometry
    // adds itself to the culling process's visible list).
    void Display(NiCullingProcess& culler);
    virtual void OnDisplay(NiCullingProcess& culler);

    // Picking: adds this object's hits along the pick's ray; true when any.
    virtual bool TestRay(NiPick& pick);

    // World-space vertex arrays of the geometry in this subtree, kept until
    // freed (callers may hold pointers into them until the next update).
    virtual void UpdateWorldVertices() {}
    virtual void FreeWorldVertices() {}

    // Finds an object in this subtree by name (this object first).
    virtual NiAVObject* GetObjectByName(const std::string& name);

    void CopyMembers(NiAVObject* dest) const;
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

protected:
    NiAVObject();
    NiAVObject& operator=(const NiAVObject&) { return *this; }
    // The properties and effects in force at this object, from its ancestors.
    void GatherParentStates(NiPropertyState& props, NiDynamicEffectState& effects) const;

    uint16_t m_flags = 0;
    NiTransform m_local;
    Point3 m_velocity;
    NiTransform m_world;
    Point3 m_worldVelocity;
    BoundingSphere m_worldBound;
    NiPropertyList m_properties;
    std::unique_ptr<NiBoundingVolume> m_modelCollision;
    std::unique_ptr<NiBoundingVolume> m_worldCollision;

private:
    friend class NiNode;
    NiNode* m_parent = nullptr;
};

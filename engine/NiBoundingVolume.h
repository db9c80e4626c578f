#pragma once
// Collision volumes of objects: sphere, box, capsule, union and half-space.
// An object keeps its volume in model space; Update writes the world-space copy
// (NiAVObject::GetWorldCollisionVolume). Volumes are plain values owned by their
// object, not engine objects.

#include <memory>

#include "engine/NiColor.h"
#include "engine/NiTransform.h"
#include "engine/RefPtr.h"

class NiNode;

class NiBoundingVolume {
public:
    // Type numbers as model files store them.
    enum Type { SPHERE_BV = 0, BOX_BV = 1, CAPSULE_BV = 2, UNION_BV = 4, HALFSPACE_BV = 5 };
    virtual ~NiBoundingVolume() = default;
    virtual Type GetType() const = 0;
    virtual std::unique_ptr<NiBoundingVolume> Clone() const = 0;
    // This volume (model space) moved by a world transform into `world`, which
    // must be of the same type (Clone() gives one).
    virtual void UpdateWorldData(const NiBoundingVolume& model, const NiTransform& world) = 0;
    virtual bool Contains(const Point3& p) const = 0;
    virtual bool IsEqualTo(const NiBoundingVolume& other) const = 0;
    // Line geometry outlining the volume, for the editor's collision display.
    virtual RefPtr<NiNode> CreateWireframe(const NiColor& color) const = 0;

    // Whether two world-space volumes overlap.
    static bool TestIntersect(const NiBoundingVolume& a, const NiBoundingVolume& b);
    // Exact test between two volume types; false when the pair is not handled
    // (TestIntersect then tries the pair the other way round).
    static bool TestPair(const NiBoundingVolume& a, const NiBoundingVolume& b, bool& result);

protected:
    NiBoundingVolume() = default;
    NiBoundingVolume(const NiBoundingVolume&) = default;
    NiBoundingVolume& operator=(const NiBoundingVolume&) = default;
};

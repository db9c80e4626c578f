/*
 * Gives an object its model tree, its bounding box and the instances made from it. Build3D loads
 * the model on first use, sets up collision, measures the bounds and then returns a clone or a
 * copy with a neutral root transform; Load3D is the clone case. ComputeBounds measures a node
 * named "Bounding Box" or, without one, all geometry. Rebuild3D replaces the loaded tree, measures
 * again and has the clone list rebuild; Refresh3D does so with the current model path.
 */
#include "records/BoundObject.h"

#include "engine/NiBoxBV.h"
#include "engine/NiGeometry.h"
#include "engine/NiGeometryData.h"
#include "engine/NiTransform.h"
#include "records/CloneList.h"
#include "records/EditorHooks.h"
#include "records/ModelCollision.h"
#include "records/SceneHooks.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <strings.h>

namespace {

// The comparison is exact because all-zero bounds serve ComputeBounds as the mark for "not
// measured yet".
bool IsZero(const Point3& p) {
    return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f;
}

bool IsBuiltInMarker(const char* id) {
    return strcasecmp(id, "DoorMarker") == 0 || strcasecmp(id, "TravelMarker") == 0;
}

// Searches depth first, the object itself included; the first match in child order wins.
NiAVObject* FindNamed(NiAVObject* object, const char* name) {
    if (!object) return nullptr;
    if (object->GetName() == name) return object;
    if (auto* node = dynamic_cast<NiNode*>(object))
        for (const RefPtr<NiAVObject>& child : node->GetChildren())
            if (NiAVObject* found = FindNamed(child, name)) return found;
    return nullptr;
}

// Grows min/max by the box of every geometry below object, whose own frame is
// given. The walk starts at the root with identity: clones of the model are
// placed with the root's transform reset, so the root's own one never counts.
void GrowByGeometry(NiAVObject* object, const NiTransform& frame, Point3& min, Point3& max) {
    if (!object) return;
    if (auto* geometry = dynamic_cast<NiGeometry*>(object)) {
        const NiGeometryData* data = geometry->GetModelData();
        // Geometry without vertices must leave the box alone: the start values below would stretch
        // it to the whole float range.
        if (!data || !data->GetVertices() || data->GetVertexCount() == 0) return;
        Point3 low(FLT_MAX, FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        const Point3* vertices = data->GetVertices();
        for (unsigned i = 0; i < data->GetVertexCount(); ++i)
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], vertices[i][axis]);
                high[axis] = std::max(high[axis], vertices[i][axis]);
            }
        const Point3 a = frame * low;
        const Point3 b = frame * high;
        for (int axis = 0; axis < 3; ++axis) {
            // Both corners count for both limits, since a rotation can swap them: a half turn
            // about z takes x from 1 and 3 to -1 and -3, so the new minimum comes from the high
            // corner.
            min[axis] = std::min({min[axis], a[axis], b[axis]});
            max[axis] = std::max({max[axis], a[axis], b[axis]});
        }
        return;
    }
    if (auto* node = dynamic_cast<NiNode*>(object))
        for (const RefPtr<NiAVObject>& child : node->GetChildren())
            if (child) GrowByGeometry(child, frame * child->GetLocalTransform(), min, max);
}

} // namespace

BoundObject::BoundObject() = default;
BoundObject::~BoundObject() = default;

int32_t BoundObject::GetUseCount() {
    return useCount_;
}
const char* BoundObject::GetID() {
    return id_.c_str();
}
bool BoundObject::IsBoundObject() {
    return true;
}
int32_t BoundObject::IncrementUseCount() {
    return ++useCount_;
}
int32_t BoundObject::DecrementUseCount() {
    return --useCount_;
}

void BoundObject::SetID(const char* id) {
    const char* text = id ? id : "";
    // An id that differs only in case keeps the old spelling: "DOOR" set over "Door" leaves
    // "Door".
    if (strcasecmp(text, id_.c_str()) == 0) return;
    id_ = text;
}

void BoundObject::GetBoundMin(Point3* out) const {
    if (out) *out = boundMin_;
}

void BoundObject::GetBoundMax(Point3* out) const {
    if (out) *out = boundMax_;
}

// Bounds set here stay in force, since ComputeBounds measures only while both corners are zero.
void BoundObject::SetBounds(const Point3& min, const Point3& max) {
    boundMin_ = min;
    boundMax_ = max;
}

// One parent node shared by all objects, made at the first call.
NiNode* BoundObject::GetCopyHolder() {
    static const RefPtr<NiNode> holder = MakeRef<NiNode>();
    return holder;
}

void BoundObject::ComputeBounds() {
    NiAVObject* model = SceneNodeField();
    if (!model) return;
    NiAVObject* box = FindNamed(model, "Bounding Box");
    // Done before the early return, so the box is hidden even when the bounds are already known.
    if (box) box->SetAppCulled(true);
    if (!IsZero(boundMin_) || !IsZero(boundMax_)) return;
    // The limits start inverted, so the first vertex measured replaces both.
    boundMin_ = Point3(FLT_MAX, FLT_MAX, FLT_MAX);
    boundMax_ = Point3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    if (!box) {
        GrowByGeometry(model, NiTransform(), boundMin_, boundMax_);
        return;
    }
    if (auto* volume = dynamic_cast<NiBoxBV*>(box->GetModelCollisionVolume())) {
        const Point3 extents(volume->m_extent[0], volume->m_extent[1], volume->m_extent[2]);
        // Centre (0, 0, 10) with extents (5, 5, 10) gives the corners (-5, -5, 0) and (5, 5, 20).
        boundMin_ = volume->m_center - extents;
        boundMax_ = volume->m_center + extents;
        return;
    }
    // The box node's own geometry becomes its box collision volume.
    GrowByGeometry(box, NiTransform(), boundMin_, boundMax_);
    // Once measured, the children are dropped, so clones made from the model afterwards do not
    // carry them.
    if (auto* node = dynamic_cast<NiNode*>(box)) node->RemoveAllChildren();
    // False when no vertex was found: the limits are then still inverted and no volume is made.
    if (boundMin_.x <= boundMax_.x) {
        const Point3 center = (boundMin_ + boundMax_) * 0.5f;
        const Point3 half = (boundMax_ - boundMin_) * 0.5f;
        const Point3 axes[3] = {Point3::UNIT_X, Point3::UNIT_Y, Point3::UNIT_Z};
        const float extents[3] = {half.x, half.y, half.z};
        box->SetCollisionVolume(std::make_unique<NiBoxBV>(center, axes, extents));
    }
}

RefPtr<NiNode> BoundObject::Build3D(VRK3Object* reference, bool copy) {
    // Without the reference, built-in markers skip the collision flags below, and the clone list
    // is handed null.
    if (IsBuiltInMarker(GetID())) reference = nullptr;
    if (!IsInstanceType()) MakeCloneList();
    if (!SceneNodeField()) {
        LoadModel();
        if (NiAVObject* model = SceneNodeField()) {
            // Held only by this object and the model loader: a fresh load.
            if (model->GetRefCount() <= 2) model->SetName(std::string("BASE ") + GetID());
            ProcessModelCollision(this, nullptr);
            ComputeBounds();
        }
    }
    NiAVObject* model = SceneNodeField();
    if (!model) return nullptr;
    // The camera flag counts only together with the no-collision flag.
    if (HasFlag(FlagNoCollision) && reference) {
        reference->SetFlag10(true);
        if (HasFlag(FlagNoCameraCollision)) reference->SetFlag8000(true);
    }
    // Instance types skip MakeCloneList above, so there may be no list.
    if (CloneList* clones = GetCloneList()) clones->AddClone(reference);
    RefPtr<NiNode> result;
    if (copy) {
        RefPtr<NiAVObject> tree = CloneModelTree(model);
        // The caller gets a node in either branch: a model whose root is something else is wrapped
        // in a new one.
        if (auto* node = dynamic_cast<NiNode*>(tree.Get())) {
            GetCopyHolder()->AttachChild(node, true);
            result = node;
        } else {
            result = MakeRef<NiNode>();
            if (tree) result->AttachChild(tree, true);
        }
        result->SetName(std::string("COPY ") + GetID());
    } else {
        RefPtr<NiObject> clone = model->Clone();
        result = dynamic_cast<NiNode*>(clone.Get());
        if (!result) {
            result = MakeRef<NiNode>();
            if (auto* object = dynamic_cast<NiAVObject*>(clone.Get())) result->AttachChild(object, true);
        }
        result->SetName(std::string("CLONE ") + GetID());
    }
    // Clears whatever transform and hidden state the model's root passed on, so the result starts
    // visible at the origin. GrowByGeometry relies on this when it leaves out the root's
    // transform.
    result->SetScale(1.0f);
    result->SetRotate(Matrix3::IDENTITY);
    result->SetTranslate(0.0f, 0.0f, 0.0f);
    result->SetAppCulled(false);
    return result;
}

RefPtr<NiNode> BoundObject::Load3D(VRK3Object* reference) {
    return Build3D(reference, false);
}

bool BoundObject::Rebuild3D(const char* modelPath) {
    if (IsInstanceType()) return false;
    CloneList* clones = GetCloneList();
    // Build3D makes the list before it clones, so without one there are no clones to renew and the
    // path is all that changes.
    if (!clones) {
        SetModel(modelPath);
        return true;
    }
    ReplaceSceneNode(nullptr);
    LoadModel();
    // Has to be zeroed, or ComputeBounds would keep the bounds of the old tree.
    boundMin_ = Point3();
    boundMax_ = Point3();
    ProcessModelCollision(this, nullptr);
    ComputeBounds();
    if (NiAVObject* model = SceneNodeField()) {
        model->SetName(modelPath ? modelPath : "");
        model->UpdateProperties();
        model->UpdateEffects();
        model->Update(0.0f);
    }
    // Comes after loading, measuring and updating, so the clones are rebuilt with the new tree in
    // place.
    clones->Rebuild3D();
    SetModel(modelPath);
    RedrawRenderWindow();
    return true;
}

bool BoundObject::Refresh3D() {
    return Rebuild3D(GetModel());
}

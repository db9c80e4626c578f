// A reference in the scene: its node, built from its base object on demand and
// placed by its placement; the bound-box lines of a selected reference; the
// door marker of a teleport door.
#include "world/VRK3Reference.h"

#include "engine/NiAlphaProperty.h"
#include "engine/NiStringExtraData.h"
#include "engine/NiVertexColorProperty.h"
#include "objects/VRK3ObjectLIGH.h"
#include "records/CloneList.h"
#include "records/DataHandler.h"
#include "records/ModelCollision.h"
#include "records/RootCollisionNode.h"
#include "records/VRK3File.h"
#include "records/VRK3ObjectExtraData.h"
#include "records/WorldGrid.h"
#include "world/BuiltInObjects.h"
#include "world/VRK3Cell.h"
#include "world/WorldPlacement.h"
#include "world/WorldServices.h"

#include <cmath>

namespace {

// Eight vertices of each axis: the four box edges along it, each fading out
// towards the upper corner's side.
RefPtr<NiLines> MakeBoundLines(const Point3& low, const Point3& high, const char* name) {
    // The 24 vertices are 12 separate pairs. Vertices 0 to 7 are the edges along x, 8 to 15 along
    // y and 16 to 23 along z, so i / 8 gives the axis. Vertex 10, for example, has axis 1 and is
    // the start of the edge from (x1, y0, z0) to (x1, y1, z0).
    const float x0 = low.x, y0 = low.y, z0 = low.z, x1 = high.x, y1 = high.y, z1 = high.z;
    const Point3 vertices[24] = {
        {x0, y0, z0}, {x1, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x0, y0, z1}, {x1, y0, z1},
        {x0, y1, z1}, {x1, y1, z1}, {x0, y0, z0}, {x0, y1, z0}, {x1, y0, z0}, {x1, y1, z0},
        {x0, y0, z1}, {x0, y1, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y0, z0}, {x0, y0, z1},
        {x1, y0, z0}, {x1, y0, z1}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z0}, {x1, y1, z1},
    };
    NiColorA colors[24];
    bool connect[24];
    for (int i = 0; i < 24; ++i) {
        const int axis = i / 8;
        // The axis picks the colour: red for x, green for y, blue for z. Alpha is 1 at the start
        // of a pair and 0 at its end.
        colors[i] = NiColorA{axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f,
                             i % 2 == 0 ? 1.0f : 0.0f};
        // Joins a vertex to the next one only from an even index. Joining from odd ones too would
        // draw stray lines between the end of one edge and the start of the next.
        connect[i] = i % 2 == 0;
    }
    RefPtr<NiLines> lines = new NiLines(24, vertices, colors, connect);
    lines->SetName(name ? name : "");
    RefPtr<NiAlphaProperty> alpha = new NiAlphaProperty();
    alpha->SetName("bound alphaProperty");
    // Blending by source alpha is what makes the fade visible; without it the vertex alpha would
    // have no effect.
    alpha->SetAlphaBlending(true);
    alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    lines->AttachProperty(alpha);
    RefPtr<NiVertexColorProperty> vertexColors = new NiVertexColorProperty();
    vertexColors->SetName("bound vertexColorProperty");
    // The vertex colours act as emissive light and lighting is emissive only, so the lines keep
    // their colours whatever lights reach the node.
    vertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    vertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    lines->AttachProperty(vertexColors);
    return lines;
}

bool IsSelected(VRK3Reference* reference) {
    const WorldServices& services = GetWorldServices();
    // While no selection service is installed, nothing counts as selected.
    return services.isSelected && services.isSelected(reference);
}

// An NPC's reference is as wide and as tall as its race makes it.
bool ReferenceBodyScale(BoundObject*, float*, float*) {
    return false;
}

// The node's extra data: first what picking finds the reference by, then the
// first text the model's own extra data held; the rest is dropped.
void AttachReferenceExtraData(VRK3Reference* reference, NiAVObject* node) {
    // The counted pointer keeps the text alive through RemoveAllExtraData, which may drop the last
    // other reference to it. ReferenceOfNode depends on the VRK3ObjectExtraData added here.
    RefPtr<NiExtraData> text = node->GetExtraDataOfType(&NiStringExtraData::ms_RTTI);
    node->RemoveAllExtraData();
    node->AppendExtraData(new VRK3ObjectExtraData(reference));
    if (text) node->AppendExtraData(text);
}

// Properties and effects are inherited from parents and world transforms are computed from them,
// so a node needs this after it is attached somewhere new.
void RefreshNode(NiAVObject* node) {
    node->UpdateProperties();
    node->UpdateEffects();
    node->Update(0.0f);
}

} // namespace

// Built from the stored rotation, not the applied one: a call to SetOrientation alone does not
// change the result. Rotations do not commute, so the order of the factors matters.
Matrix3 VRK3Reference::GetRotationMatrix() {
    Matrix3 x, y, z;
    x.MakeXRotation(placement_.rotation.x);
    y.MakeYRotation(placement_.rotation.y);
    z.MakeZRotation(placement_.rotation.z);
    Matrix3 rotation = Matrix3() * x * y * z;
    float width = 1.0f, height = 1.0f;
    if (ReferenceBodyScale(placement_.baseObject, &width, &height)) {
        Matrix3 scale(width, 0, 0, 0, width, 0, 0, 0, height);
        rotation = rotation * scale;
    }
    return rotation;
}

// Builds the node at the first call and returns the same one afterwards. A deleted reference gives
// null even if it still has a node. When there is no base object, or its model gives no node, the
// result is null and the next call tries again.
NiAVObject* VRK3Reference::GetSceneNode() {
    if (IsDeleted()) return nullptr;
    BoundObject* base = placement_.baseObject;
    if (!SceneNodeField() && base) {
        RefPtr<NiNode> node = base->Load3D(this);
        if (node) {
            // Stored before the steps below, because SetupAnimation reads the field and does
            // nothing while it is empty.
            SceneNodeField() = node;
            node->SetTranslate(placement_.position);
            node->SetRotate(GetRotationMatrix());
            AttachReferenceExtraData(this, node);
            Point3 low, high;
            base->GetBoundMin(&low);
            base->GetBoundMax(&high);
            SetBound(low, high);
            SetupAnimation();
            ProcessModelCollision(this, nullptr);
            SetCollisionRoot(FindRootCollisionNode(node));
            // The two scales multiply and the sign is dropped: -1.5 on the reference and 2 on the
            // base give 3.
            node->SetScale(std::fabs(GetScale() * base->GetScale()));
        }
    }
    // Gives a selected reference its lines back when they hang on no node, as after a fresh build.
    // SetHighlight reads the node field directly, so this does not call back into GetSceneNode.
    if (boundLines_ && !boundLines_->GetParent() && IsSelected(this)) SetHighlight(true);
    return SceneNodeField();
}

// Replaces the node, or drops it when given null. A new node takes over the parent, position and
// rotation of the old one, but only if the old one was attached; otherwise it is stored as it is.
void VRK3Reference::SetSceneNode(NiAVObject* node) {
    Point3 translate;
    Matrix3 rotate;
    RefPtr<NiNode> parent;
    if (NiAVObject* current = SceneNodeField()) {
        translate = current->GetTranslate();
        rotate = current->GetRotate();
        // A counted pointer, so the parent lasts until the new node is attached to it.
        parent = current->GetParent();
        if (parent) parent->DetachChild(current);
    }
    if (!node) {
        if (animation_) {
            ReleaseRuntimeData();
            RemoveAnimation();
            RemoveBodyParts();
        }
        if (placement_.baseObject) placement_.baseObject->ReleaseClones(this);
    }
    SceneNodeField().Reset();
    // SetBound keeps lines that already exist, so they must go here for the new node to get its
    // own.
    boundLines_.Reset();
    // Only the light pointer is dropped; the slot and its factor stay.
    if (light_) light_->light.Reset();
    SceneNodeField() = node;
    if (!node) {
        SetCollisionRoot(nullptr);
        return;
    }
    if (parent) {
        if (BoundObject* base = placement_.baseObject) {
            Point3 low, high;
            base->GetBoundMin(&low);
            base->GetBoundMax(&high);
            SetBound(low, high);
        }
        if (IsSelected(this)) SetHighlight(true);
        node->SetTranslate(translate);
        node->SetRotate(rotate);
        parent->AttachChild(node, true);
        RefreshNode(node);
    }
}

void VRK3Reference::ReleaseRuntimeData() {
    ReleaseLight();
}

// Lights and body parts go before the base class releases the clones. The bound lines stay as long
// as the clone list still has an entry.
void VRK3Reference::ReleaseClones(VRK3Object* reference) {
    ReleaseRuntimeData();
    RemoveBodyParts();
    VRK3Object::ReleaseClones(reference);
    CloneList* clones = GetCloneList();
    if (!clones || clones->Count() == 0) boundLines_.Reset();
}

bool VRK3Reference::SetBound(const Point3& min, const Point3& max) {
    // Existing lines are kept even when the corners differ. To change the box, boundLines_ has to
    // be reset first.
    if (boundLines_) return true;
    boundLines_ = MakeBoundLines(min, max, placement_.baseObject ? placement_.baseObject->GetModel() : "");
    return true;
}

void VRK3Reference::SetHighlight(bool on) {
    // Only an NiNode can have children, so any other kind of scene object gets no lines. Checking
    // the lines' parent makes repeated calls with the same value harmless.
    auto* node = dynamic_cast<NiNode*>(SceneNodeField().Get());
    if (!node || !boundLines_) return;
    if (on) {
        if (boundLines_->GetParent() != node) {
            node->AttachChild(boundLines_, true);
            RefreshNode(boundLines_);
        }
    } else if (boundLines_->GetParent() == node) {
        node->DetachChild(boundLines_);
    }
}

void VRK3Reference::SetupAnimation() {
    // Comes before the checks, so an old animation is gone even when no new one can be built.
    RemoveAnimation();
    if (IsDeleted() || !dynamic_cast<NiNode*>(SceneNodeField().Get())) return;
    if (GetReferenceRuntimeServices().setupAnimation) GetReferenceRuntimeServices().setupAnimation(this);
}


void VRK3Reference::AttachLightTo(VRK3Form* cell, bool priority) {
    if (!cell || IsDeleted() || HasFlag(Flag800) || !light_ || !light_->light) return;
    BoundObject* base = placement_.baseObject;
    // Both the tag and the type must match, so a scene light on a reference whose base is not a
    // light record does nothing.
    auto* light = base && base->GetTag() == MakeTag("LIGH") ? dynamic_cast<VRK3ObjectLIGH*>(base) : nullptr;
    if (light) light->AttachToCell(light_->light, cell, priority);
}

VRK3Reference* ReferenceOfNode(NiAVObject* node) {
    // Searches from the node upwards, so the nearest tagged node wins. For a hit on a mesh two
    // levels below a reference's node, the mesh, its parent and then that node are looked at.
    for (NiAVObject* at = node; at; at = at->GetParent())
        for (const RefPtr<NiExtraData>& extra : at->GetExtraDataList())
            if (auto* tie = NiDynamicCast<VRK3ObjectExtraData>(extra.Get()))
                if (VRK3Object* object = tie->GetObject(); object && object->GetTag() == MakeTag("REFR"))
                    return static_cast<VRK3Reference*>(object);
    return nullptr;
}

VRK3DoorDestination* VRK3Reference::CreateDoorMarker(VRK3Cell* cell, const Point3* position,
                                                     const Point3* rotation) {
    const Point3 at = position ? *position : Point3();
    const Point3 turn = rotation ? *rotation : Point3();
    // A door keeps one marker: if it has one, it is moved, with stored and applied values both
    // updated, and no new reference is made.
    if (door_ && door_->marker) {
        VRK3Reference* marker = door_->marker;
        marker->placement_.position = at;
        marker->placement_.rotation = turn;
        marker->ApplyOrientation();
        marker->ApplyPosition();
        if (NiAVObject* node = marker->SceneNodeField()) {
            node->SetTranslate(at);
            node->SetRotate(marker->GetRotationMatrix());
        }
        return door_.get();
    }
    if (!door_) SetDoorDestination(std::make_unique<VRK3DoorDestination>());
    auto* markerObject = dynamic_cast<BoundObject*>(GetDoorMarker());
    DataHandler* handler = DataHandler::Current();
    // The door keeps its destination block even when no marker can be made, so callers must check
    // the marker for null.
    if (!markerObject || !handler) return door_.get();
    VRK3Cell* destination = cell;
    // With no cell given, the marker's position decides the exterior cell, which is created if
    // needed.
    if (!destination) {
        bool created = false;
        destination = static_cast<VRK3Cell*>(handler->GetOrCreateExteriorCell(at.x, at.y, at.z, &created));
    }
    auto* marker = new VRK3Reference();
    marker->placement_.position = at;
    marker->placement_.rotation = turn;
    // Changeable copies, because at and turn are const and CreateReference takes plain pointers.
    Point3 place = at, vector = turn;
    if (!CreateReference(handler, markerObject, &place, &vector, nullptr, marker, destination)) {
        // The marker has joined no list and the door does not point at it yet, so deleting it is
        // all the cleanup needed.
        delete marker;
        return door_.get();
    }
    // In the cell's list like the markers of loaded doors (it is never
    // written as a reference: the door's DODT holds it).
    if (destination) destination->AddReference(marker);
    // Links both ways: MarkModified on the marker reaches the door through this pointer, and the
    // destructor on either side uses the pair to clear the other.
    marker->SetMarker(this);
    door_->marker = marker;
    door_->cell = destination;
    if (NiAVObject* node = marker->SceneNodeField()) {
        node->UpdateProperties();
        node->UpdateEffects();
    }
    return door_.get();
}

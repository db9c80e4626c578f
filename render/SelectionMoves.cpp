/*
 * Moves, turns and scales the selected references by mouse amounts, with optional snapping to a
 * grid or an angle. Dragging and turning add each small step to unsnapped working values, the
 * placement's applied fields and the two group angles, and derive the snapped result from them, so
 * slow drags are not lost. The group angles live on between calls until ResetRotationAccumulators
 * clears them. Selected objects that are not references are passed over.
 */
#include "render/SelectionMoves.h"

#include "engine/Matrix3.h"
#include "engine/NiNode.h"
#include "objects/SceneLightAttachment.h"
#include "objects/VRK3ObjectLIGH.h"
#include "records/EditorSettingValues.h"
#include "records/VRK3File.h"
#include "render/RenderView.h"
#include "world/BuiltInObjects.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDegree = 0.017453292f;
constexpr std::uint32_t TagREFR = MakeTag("REFR");
constexpr std::uint32_t TagLIGH = MakeTag("LIGH");
constexpr std::uint32_t TagNPC_ = MakeTag("NPC_");
constexpr std::uint32_t TagCREA = MakeTag("CREA");
constexpr std::uint32_t TagLEVC = MakeTag("LEVC");

// The group turn: the angles accumulated over the drag and those already applied.
Point3 groupAngles;
Point3 appliedGroupAngles;

VRK3Reference* AsReference(VRK3Object* object) {
    return object && object->GetTag() == TagREFR ? static_cast<VRK3Reference*>(object) : nullptr;
}

bool GridSnapOn() {
    return (ViewFlags & ViewFlag::SnapToGrid) != 0 && SnapGrid > 0;
}

bool AngleSnapOn() {
    return (ViewFlags & ViewFlag::SnapToAngle) != 0 && SnapAngle > 0;
}

Point3 SnapPoint(const Point3& p) {
    return {SnapToGrid(p.x, SnapGrid), SnapToGrid(p.y, SnapGrid), SnapToGrid(p.z, SnapGrid)};
}

// Modified, flag 0x80 on its base object, and its cell modified.
void MarkChanged(VRK3Reference* reference) {
    reference->SetModified(true);
    if (VRK3Object* base = reference->GetBaseObject()) base->SetFlag80(true);
    reference->MarkModified();
}

// Actors and the north marker only ever turn about z.
bool TurnsUprightOnly(VRK3Reference* reference) {
    VRK3Object* base = reference->GetBaseObject();
    if (!base) return false;
    const std::uint32_t tag = base->GetTag();
    if (tag == TagNPC_ || tag == TagCREA || tag == TagLEVC) return true;
    return IsMarkerObject(base) && std::strcmp(base->GetID(), "NorthMarker") == 0;
}

void UpdateNode(NiAVObject* node) {
    node->Update(0.0f, true, true);
}

// A moved reference's light follows it; true when the exterior grid must be
// relit as a whole.
bool Relight(VRK3Reference* reference, bool gridRelightNoted) {
    VRK* world = VRK::Current();
    if (!world) return false;
    VRK3ReferenceLight* light = reference->GetLight();
    VRK3Object* base = reference->GetBaseObject();
    if (light && light->light && base && base->GetTag() == TagLIGH) {
        // Outside, a moved light is only reported, so that the caller relights the grid once after
        // its loop and not once per light. In an interior the light is taken off everything and
        // attached to the cell again, to fit its new position.
        if (!world->GetCurrentInterior()) return true;
        DetachAllLights(light->light);
        static_cast<VRK3ObjectLIGH*>(base)->AttachToCell(light->light, world->GetCurrentInterior(), false);
        return false;
    }
    // Skipped once a relight of the whole grid is due.
    if (!gridRelightNoted) world->UpdateLightReference(reference);
    return false;
}

} // namespace

float SnapToGrid(float value, int grid) {
    if (grid <= 0) return value;
    const float g = static_cast<float>(grid);
    // Half a cell is added away from zero before truncating, so both signs round alike: with grid
    // 16, 10 gives 18/16, cut to 1, so 16, and -10 gives -16.
    const float n = value > 0 ? std::trunc((value + g / 2) / g) : std::trunc((value - g / 2) / g);
    return n * g;
}

float WrapAngle(float angle) {
    // Infinity would never leave the loops below, since subtracting a turn does not change it. A
    // finite -0.5 becomes about 5.783.
    if (!std::isfinite(angle)) return 0.0f;
    while (angle >= kTwoPi)
        angle -= kTwoPi;
    while (angle < 0.0f)
        angle += kTwoPi;
    return angle;
}

float SnapToAngle(float angle, float step) {
    if (!(step > 0.0f)) return angle;
    // With a step of 45 degrees, 22 degrees falls to 0 and 23 rises to 45.
    return std::trunc((angle + step / 2) / step) * step;
}

MoveFrame ComputeMoveFrame(RenderView* view, const Point3& at) {
    MoveFrame frame;
    if (!view || !view->cameraNode) return frame;
    const Matrix3& rotation = view->cameraNode->GetRotate();
    // The first column of the rotation is the camera node's x axis. Its horizontal part, scaled to
    // length 1, gives c and s; when the axis is almost vertical there is no usable direction and
    // the frame keeps its defaults.
    const float x = rotation.GetEntry(0, 0), y = rotation.GetEntry(1, 0);
    const float length = std::sqrt(x * x + y * y);
    if (length > 0.000001f) {
        frame.c = x / length;
        frame.s = y / length;
    }
    // The move per mouse unit grows with the distance from the camera: 600 units away at speed 1,
    // k is 2.
    frame.k = (view->cameraNode->GetTranslate() - at).Length() * ObjectMoveSpeed / 300.0f;
    return frame;
}

void ApplyMove(Point3& p, const MoveFrame& f, int a, int b, bool lockY, bool lockX, bool vertical) {
    const float fa = static_cast<float>(a), fb = static_cast<float>(b);
    // Each lock leaves movement along the axis it names only; lockY wins over lockX, and both win
    // over vertical.
    if (lockY) {
        p.y += fb * f.k;
    } else if (lockX) {
        p.x += fa * f.k;
    } else if (vertical) {
        p.z += fa * f.k;
    } else {
        // b moves along (c, s) and a at a right angle to it, along (-s, c). With c = 1 and s = 0,
        // b changes x and a changes y.
        p.x += fb * f.c * f.k - fa * f.s * f.k;
        p.y += fb * f.s * f.k + fa * f.c * f.k;
    }
}

// The first reference leads: the frame is measured once, at its position, and serves the whole
// selection. With snapping the others take over its snapped step and are not snapped themselves,
// which keeps their offsets: on a grid of 16, a leader going from 0 to 16 takes one at 3 to 19.
bool DragSelection(RenderView* view, const std::list<VRK3Object*>& selection, int a, int b, bool lockY,
                   bool lockX, bool vertical) {
    VRK3Reference* first = nullptr;
    for (VRK3Object* object : selection)
        if ((first = AsReference(object))) break;
    if (!first) return true;
    NiAVObject* firstNode = first->GetSceneNodeIfAny();
    const MoveFrame frame =
        ComputeMoveFrame(view, firstNode ? firstNode->GetTranslate() : first->GetStoredPosition());
    const bool snap = GridSnapOn();
    Point3 snappedStep;
    bool gridRelight = false;
    for (VRK3Object* object : selection) {
        VRK3Reference* reference = AsReference(object);
        if (!reference) continue;
        MarkChanged(reference);
        VRK3Reference::Placement* placement = reference->GetPlacement();
        const Point3 old = placement->position;
        if (reference != first && snap)
            placement->appliedPosition = placement->appliedPosition + snappedStep;
        else
            ApplyMove(placement->appliedPosition, frame, a, b, lockY, lockX, vertical);
        placement->position = placement->appliedPosition;
        if (reference == first && snap) {
            // Small steps add up in the working position until the snapped one changes.
            placement->position = SnapPoint(placement->position);
            snappedStep = placement->position - old;
            // The leader comes before the other references in the loop, so none of them has moved
            // yet. Its working position keeps the small step for the next call.
            if (snappedStep.x == 0 && snappedStep.y == 0 && snappedStep.z == 0) return true;
        }
        if (NiAVObject* node = reference->GetSceneNodeIfAny()) {
            node->SetTranslate(placement->position);
            UpdateNode(node);
        }
        gridRelight |= Relight(reference, gridRelight);
    }
    if (gridRelight && VRK::Current()) VRK::Current()->RelightGrid();
    return true;
}

bool RotateSelection(RenderView*, const std::list<VRK3Object*>& selection, int amount, int axis) {
    if (amount == 0) return false;
    std::vector<VRK3Reference*> references;
    Point3 centre;
    for (VRK3Object* object : selection)
        if (VRK3Reference* reference = AsReference(object)) {
            references.push_back(reference);
            centre = centre + reference->GetPlacement()->appliedPosition;
        }
    if (references.empty()) return false;
    centre = centre * (1.0f / static_cast<float>(references.size()));
    const bool group = references.size() > 1;
    const bool snap = AngleSnapOn();
    const float q = static_cast<float>(SnapAngle) * kDegree;

    const float step = static_cast<float>(amount) * ObjectRotateSpeed * 0.1f;
    if (axis == 1)
        groupAngles.x += step;
    else if (axis == 2)
        groupAngles.y += step;
    else
        groupAngles.z += step;
    groupAngles = {WrapAngle(groupAngles.x), WrapAngle(groupAngles.y), WrapAngle(groupAngles.z)};
    Point3 delta = groupAngles - appliedGroupAngles;
    if (snap) delta = {SnapToAngle(delta.x, q), SnapToAngle(delta.y, q), SnapToAngle(delta.z, q)};
    const Matrix3 turn =
        Matrix3::XRotation(delta.x) * Matrix3::YRotation(delta.y) * Matrix3::ZRotation(delta.z);
    // A snapped group stays untouched until the gathered turn rounds to a step. At 45 degrees and
    // 10 per call, totals of 10 and 20 round to 0, and 30 rounds to 45.
    if (group && snap && delta.x == 0 && delta.y == 0 && delta.z == 0) return false;

    for (VRK3Reference* reference : references) {
        MarkChanged(reference);
        VRK3Reference::Placement* placement = reference->GetPlacement();
        Point3& angles = placement->appliedRotation;
        const bool upright = TurnsUprightOnly(reference);
        if (group && snap) {
            if (!upright)
                angles = angles + delta;
            else if (axis == 3)
                angles.z += delta.z;
        } else {
            // Here an upright reference turns about z whatever axis was asked for; in a snapped
            // group, above, it turns only when that axis is z.
            const int turnAxis = upright ? 3 : axis;
            (turnAxis == 1 ? angles.x : turnAxis == 2 ? angles.y : angles.z) += step;
        }
        angles = {WrapAngle(angles.x), WrapAngle(angles.y), WrapAngle(angles.z)};
        placement->rotation = angles;
        // Only the resulting rotation is snapped; the working angles stay exact, so that the next
        // small step adds to them.
        if (!group && snap) {
            // Snapping can round up to a full turn: that is 0 again.
            placement->rotation = {WrapAngle(SnapToAngle(angles.x, q)), WrapAngle(SnapToAngle(angles.y, q)),
                                   WrapAngle(SnapToAngle(angles.z, q))};
        }
        NiAVObject* node = reference->GetSceneNodeIfAny();
        if (NiIsKindOf<NiNode>(node)) {
            node->SetRotate(reference->GetRotationMatrix());
            if (group) {
                // Later references still get the same turn, because delta and turn were computed
                // before the loop. Besides turning in place, each node is carried around the
                // group's centre.
                appliedGroupAngles = groupAngles;
                Point3& p = placement->appliedPosition;
                p = centre + turn * (p - centre);
                node->SetTranslate(p);
            }
            UpdateNode(node);
        }
    }
    return true;
}

void ScaleSelection(RenderView*, const std::list<VRK3Object*>& selection, int amount) {
    for (VRK3Object* object : selection) {
        VRK3Reference* reference = AsReference(object);
        if (!reference) continue;
        const float old = reference->GetScale();
        // One unit of amount is a hundredth: from a scale of 1, an amount of 25 asks for 1.25.
        reference->SetScale(old + static_cast<float>(amount) * 0.01f, true);
        if (reference->GetScale() != old) MarkChanged(reference);
    }
}

// Works on the node alone: no reference is marked modified and no light is updated. Snapping needs
// both the caller's flag and the editor's own grid setting.
bool DragMarkerNode(RenderView* view, RefPtr<NiAVObject> node, int a, int b, bool lockY, bool lockX,
                    bool vertical, bool snap) {
    if (!node) return true;
    Point3 p = node->GetWorldTranslate();
    ApplyMove(p, ComputeMoveFrame(view, p), a, b, lockY, lockX, vertical);
    if (snap && GridSnapOn()) p = SnapPoint(p);
    node->SetTranslate(p);
    return true;
}

// Clears both totals together so that their difference starts at zero; a turn gathered but not yet
// applied is dropped.
void ResetRotationAccumulators() {
    groupAngles = Point3();
    appliedGroupAngles = Point3();
}

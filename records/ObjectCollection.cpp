/*
 * Keeps a list for the order of adding and a set for quick membership tests, both holding the same
 * objects. Add and Remove change the two together and then recompute centre and radius from the
 * whole list, counting references only.
 */
#include "records/ObjectCollection.h"

#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>

ObjectCollection* objectCollection = nullptr;
ObjectCollection* clipboardCollection = nullptr;

namespace {

constexpr uint32_t TagREFR = MakeTag("REFR");

bool IsReference(const VRK3Object* object) {
    return object->GetTag() == TagREFR;
}

} // namespace

void ObjectCollection::Add(VRK3Object* object, bool highlight) {
    if (!object) {
        ReportWarning("Program tried to add null object to group.\r\n(safe to continue)");
        return;
    }
    if (highlight && IsReference(object)) object->SetHighlight(true);
    // A duplicate stops here, after its highlight was set, so the list holds an object once.
    if (!members_.insert(object).second) return;
    objects_.push_back(object);
    // The centre goes first, since the radius is measured from it.
    UpdateCentre();
    UpdateRadius();
}

bool ObjectCollection::Remove(VRK3Object* object, bool unhighlight) {
    // The set answers first; the list is searched only for an object known to be in it.
    if (!members_.erase(object)) return false;
    objects_.erase(std::find(objects_.begin(), objects_.end(), object));
    if (unhighlight && IsReference(object)) object->SetHighlight(false);
    UpdateCentre();
    UpdateRadius();
    return true;
}

void ObjectCollection::Clear(bool unhighlight) {
    // Must run before FreeNodes empties the list it walks.
    if (unhighlight)
        for (VRK3Object* object : objects_)
            if (IsReference(object)) object->SetHighlight(false);
    FreeNodes();
    referenceCount_ = 0;
    centre_ = Point3();
    // An empty collection has no extent: no stale radius survives into the next selection.
    radius_ = 0.0f;
}

void ObjectCollection::FreeNodes() {
    objects_.clear();
    members_.clear();
}

// References at x 0 and 10 plus one other record give a count of 2 and a centre at x 5.
void ObjectCollection::UpdateCentre() {
    Point3 sum;
    uint32_t count = 0;
    for (VRK3Object* object : objects_) {
        if (!IsReference(object)) continue;
        sum += object->GetPosition();
        ++count;
    }
    referenceCount_ = count;
    // Without references the centre stays at the origin.
    centre_ = count ? sum * (1.0f / float(count)) : Point3();
}

void ObjectCollection::UpdateRadius() {
    float radius = 0.0f;
    for (VRK3Object* object : objects_) {
        if (!IsReference(object)) continue;
        NiAVObject* node = object->GetHeldSceneNode();
        if (!node) continue;
        // With the centre at 5, references at 0 and 10 with bounds of 2 and 4 reach 7 and 9, so
        // the radius is 9. One without a scene node still counts for the centre.
        const float extent = (object->GetPosition() - centre_).Length() + node->GetWorldBound().radius;
        if (extent > radius) radius = extent;
    }
    radius_ = radius;
}

#pragma once
// A set of records with the centre and radius of the placed references among
// them: the render window's selection and the clipboard (one each for the
// program's run), and the rubber band's selection while it is drawn. Objects
// keep the order they were added in; the collection never owns them.
#include "engine/Point3.h"

#include <cstdint>
#include <list>
#include <unordered_set>

class VRK3Object;

class ObjectCollection {
public:
    ObjectCollection() = default;
    ObjectCollection(const ObjectCollection&) = delete;
    ObjectCollection& operator=(const ObjectCollection&) = delete;

    // Adds the object unless it is there; a reference is highlighted when
    // asked, even when it was there already. A null object is reported.
    void Add(VRK3Object* object, bool highlight);
    // False when the object is not there.
    bool Remove(VRK3Object* object, bool unhighlight);
    // Empties the collection: no references, the centre at the origin, radius 0.
    void Clear(bool unhighlight);
    // Forgets every object without touching their highlight, the count, the
    // centre or the radius.
    void FreeNodes();

    bool Contains(const VRK3Object* object) const { return members_.count(object) != 0; }
    bool IsEmpty() const { return objects_.empty(); }
    // The number of placed references, as the last centre update counted them.
    uint32_t GetCount() const { return referenceCount_; }
    Point3 GetCentre() const { return centre_; }
    float GetRadius() const { return radius_; }

    // The objects in the order they were added.
    const std::list<VRK3Object*>& GetObjects() const { return objects_; }
    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

private:
    void UpdateCentre();
    void UpdateRadius();

    std::list<VRK3Object*> objects_;
    std::unordered_set<const VRK3Object*> members_;
    uint32_t referenceCount_ = 0;
    Point3 centre_;
    float radius_ = 0.0f;
};

// The render window's selection ("objectCollection") and the clipboard
// ("clipboardCollection"): made by the main window with the world at start-up
// and destroyed at shutdown, null before and after.
extern ObjectCollection* objectCollection;
extern ObjectCollection* clipboardCollection;

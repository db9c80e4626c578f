#pragma once
// Ray picking under a target object. Pick(origin, dir) walks the target's
// subtree (skipping hidden objects when asked), tests bounds and then the
// triangles of tri-based geometry, and keeps the hits: one per geometry object
// (its nearest triangle), or only the nearest of all with FIND_FIRST, sorted
// nearest first when asked (equal distances keep traversal order). Each hit
// names the geometry, the world point, the distance along the ray and, when
// asked, the world normal. World bounds must be current (Update first).

#include <vector>

#include "engine/NiAVObject.h"

class NiPick {
public:
    enum PickType { FIND_ALL, FIND_FIRST };
    enum SortType { SORT, NO_SORT };
    enum IntersectType { BOUND_INTERSECT, TRIANGLE_INTERSECT };
    enum CoordinateType { MODEL_COORDINATES, WORLD_COORDINATES };

    struct Record {
        RefPtr<NiAVObject> m_object;  // the geometry hit (or the object, for bounds)
        Point3 m_intersect;           // world point
        Point3 m_normal;              // world normal when asked, else zero
        float m_distance = 0.0f;      // along the ray (units of the direction given)
        unsigned m_triangle = 0;
        uint16_t m_vertices[3] = {0, 0, 0};
        NiAVObject* GetAVObject() const { return m_object; }
        const Point3& GetIntersection() const { return m_intersect; }
        const Point3& GetNormal() const { return m_normal; }
        float GetDistance() const { return m_distance; }
    };

    NiPick() = default;

    void SetTarget(NiAVObject* target) { m_target = target; }
    NiAVObject* GetTarget() const { return m_target; }
    void SetPickType(PickType t) { m_pickType = t; }
    void SetSortType(SortType t) { m_sortType = t; }
    void SetIntersectType(IntersectType t) { m_intersectType = t; }
    void SetCoordinateType(CoordinateType t) { m_coordinateType = t; }
    void SetFrontOnly(bool on) { m_frontOnly = on; }
    void SetObserveAppCullFlag(bool on) { m_observeAppCull = on; }
    void SetReturnNormal(bool on) { m_returnNormal = on; }
    void SetReturnTexture(bool on) { m_returnTexture = on; }
    void SetReturnColor(bool on) { m_returnColor = on; }
    // Engine-wide option for skinned geometry: pick it at its bind pose (the
    // only pose this engine keeps) or not at all.
    static void SetPickSkinned(bool on) { s_pickSkinned = on; }
    static bool GetPickSkinned() { return s_pickSkinned; }

    // Casts the ray; maxDistance 0 means none. Without append the previous
    // results go first. True when anything was hit.
    bool Pick(const Point3& origin, const Point3& dir, bool append = false, float maxDistance = 0.0f);
    const std::vector<Record>& GetResults() const { return m_results; }
    size_t GetSize() const { return m_results.size(); }
    const Record* GetFirst() const { return m_results.empty() ? nullptr : &m_results.front(); }
    void ClearResults() { m_results.clear(); }

    // For TestRay overrides: the ray and options of the running pick.
    const Point3& GetOrigin() const { return m_origin; }
    const Point3& GetDirection() const { return m_dir; }
    bool ObservesAppCull() const { return m_observeAppCull; }
    bool FrontOnly() const { return m_frontOnly; }
    bool WantsTriangles() const { return m_intersectType == TRIANGLE_INTERSECT; }
    bool WantsNormal() const { return m_returnNormal; }
    // Whether a bound can hold a hit nearer than what FIND_FIRST already has.
    bool RayHitsBound(const BoundingSphere& bound) const;
    // Records a hit (FIND_FIRST keeps only the nearest).
    void AddHit(const Record& record);

private:
    RefPtr<NiAVObject> m_target;
    PickType m_pickType = FIND_ALL;
    SortType m_sortType = SORT;
    IntersectType m_intersectType = TRIANGLE_INTERSECT;
    CoordinateType m_coordinateType = WORLD_COORDINATES;
    bool m_frontOnly = true;
    bool m_observeAppCull = true;
    bool m_returnNormal = true;
    bool m_returnTexture = false;
    bool m_returnColor = false;
    Point3 m_origin, m_dir;
    float m_maxDistance = 0.0f;
    std::vector<Record> m_results;
    size_t m_firstOfPick = 0;  // results before this index came from earlier picks
    static inline bool s_pickSkinned = true;
};

// The editor's name for a pick query.
using PickQuery = NiPick;

#pragma once
// One draw pass through a camera: Display walks the tree from a root, skips
// hidden objects and those whose world bound lies outside the camera's
// frustum, calls OnDisplay on the rest (nodes set their displayed flag) and
// collects the visible geometry. The renderer keeps one and reuses its array
// each frame.

#include <vector>

#include "engine/BoundingSphere.h"

class NiCamera;
class NiAVObject;
class NiGeometry;

class NiCullingProcess {
public:
    NiCullingProcess() = default;
    virtual ~NiCullingProcess() = default;

    // Clears the visible list, takes the camera's planes and walks the root.
    void Process(const NiCamera& camera, NiAVObject& root);
    // Without a camera: every object not hidden is visible.
    void ProcessAll(NiAVObject& root);

    bool IsVisible(const BoundingSphere& bound) const;
    virtual void Append(NiGeometry& geometry) { m_visible.push_back(&geometry); }
    const std::vector<NiGeometry*>& GetVisible() const { return m_visible; }
    void Clear() { m_visible.clear(); }
    const NiCamera* GetCamera() const { return m_camera; }

private:
    const NiCamera* m_camera = nullptr;
    bool m_testPlanes = false;
    Point3 m_normals[6];
    float m_constants[6] = {};
    std::vector<NiGeometry*> m_visible;
};

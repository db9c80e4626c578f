/*
 * Gathers visible geometry by clearing the last pass's list, setting up or switching off the plane
 * tests, and starting Display at the root.
 */
#include "engine/NiCullingProcess.h"

#include "engine/NiAVObject.h"
#include "engine/NiCamera.h"

void NiCullingProcess::Process(const NiCamera& camera, NiAVObject& root) {
    m_visible.clear();
    m_camera = &camera;
    m_testPlanes = true;
    camera.GetWorldPlanes(m_normals, m_constants);
    root.Display(*this);
}

void NiCullingProcess::ProcessAll(NiAVObject& root) {
    m_visible.clear();
    m_camera = nullptr;
    m_testPlanes = false;
    root.Display(*this);
}

bool NiCullingProcess::IsVisible(const BoundingSphere& bound) const {
    if (!m_testPlanes) return true;
    // A sphere straddling a plane is kept; one wholly beyond it is dropped.
    for (int i = 0; i < 6; ++i)
        if (m_normals[i].Dot(bound.center) - m_constants[i] < -bound.radius) return false;
    return true;
}

#pragma once
// Camera: looks along its world x axis (first column of its world rotation),
// with its y axis up and its z axis to the right. Window pixels are counted from
// the top-left of the render target, whose size the renderer sets.

#include "engine/NiAVObject.h"
#include "engine/NiFrustum.h"

class NiCamera : public NiAVObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiCamera)
public:
    NiCamera() = default;
    ~NiCamera() override;

    const NiFrustum& GetViewFrustum() const { return m_frustum; }
    void SetViewFrustum(const NiFrustum& f) { m_frustum = f; }
    const NiViewport& GetViewPort() const { return m_viewport; }
    void SetViewPort(const NiViewport& v) { m_viewport = v; }
    float GetLODAdjust() const { return m_lodAdjust; }
    void SetLODAdjust(float v) { m_lodAdjust = v; }
    NiAVObject* GetScene() const { return m_scene; }
    // The scene the camera draws; clear it before dropping the scene, since the
    // camera usually sits inside it.
    void SetScene(NiAVObject* scene) { m_scene = scene; }

    // Render-target size in pixels, set by the renderer drawing through it.
    void SetRenderTargetSize(unsigned width, unsigned height) { m_width = width; m_height = height; }
    unsigned GetRenderTargetWidth() const { return m_width; }
    unsigned GetRenderTargetHeight() const { return m_height; }

    Point3 GetWorldDirection() const { return GetWorldRotate().GetCol(0); }
    Point3 GetWorldUpVector() const { return GetWorldRotate().GetCol(1); }
    Point3 GetWorldRightVector() const { return GetWorldRotate().GetCol(2); }
    Point3 GetWorldLocation() const { return GetWorldTranslate(); }

    // The world ray through a window pixel (centre of the viewport for the
    // centre pixel): origin on the eye (on the near plane when orthographic)
    // and unit direction. False when the render-target size is unknown.
    bool WindowPointToRay(long x, long y, Point3& origin, Point3& dir) const;
    // Window pixel of a world point; false when it lies behind the eye.
    bool WorldPtToScreenPt(const Point3& p, float& x, float& y) const;
    // Six world-space planes (normal inward, n.p >= d inside): left, right,
    // top, bottom, near, far.
    void GetWorldPlanes(Point3 normals[6], float constants[6]) const;

    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

    NiFrustum m_frustum;
    NiViewport m_viewport;
    float m_lodAdjust = 1.0f;
    uint32_t m_screenPolygons = 0;  // obsolete model-file count, always 0

private:
    RefPtr<NiAVObject> m_scene;
    unsigned m_width = 0, m_height = 0;
};

/*
 * Turns window pixels into world rays and world points back into pixels, builds the six culling
 * planes, and copies, compares and describes cameras. The target size and viewport give a fraction
 * across the picture, which the frustum turns into offsets along the camera's right and up axes.
 * Those offsets are slopes at distance 1 in perspective but plain distances when orthographic, so
 * the methods branch on m_bOrtho. The target size must be set before either pixel conversion can
 * succeed.
 */
#include "engine/NiCamera.h"

NI_IMPLEMENT_RTTI(NiCamera, NiAVObject)

NiCamera::~NiCamera() = default;

NiObject* NiCamera::CreateClone() const {
    auto* copy = new NiCamera;
    CopyMembers(copy);
    return copy;
}

// The assignment also carries m_scene and the target size, so a clone refers to the source's scene
// object.
void NiCamera::CopyMembers(NiCamera* dest) const {
    NiAVObject::CopyMembers(dest);
    *dest = *this;
}

bool NiCamera::WindowPointToRay(long x, long y, Point3& origin, Point3& dir) const {
    if (m_width == 0 || m_height == 0) return false;
    // Pixel centre to viewport fractions (0 at left/bottom, 1 at right/top).
    float fx = (float(x) + 0.5f) / float(m_width);
    // Window y grows downward and frustum y upward, hence the flip: in a target 4 pixels high, row
    // 0 gives 1 - 0.5 / 4 = 0.875.
    float fy = 1.0f - (float(y) + 0.5f) / float(m_height);
    float vw = m_viewport.m_right - m_viewport.m_left, vh = m_viewport.m_top - m_viewport.m_bottom;
    // A viewport without width falls back to its middle instead of dividing by zero.
    float u = vw != 0.0f ? (fx - m_viewport.m_left) / vw : 0.5f;
    float v = vh != 0.0f ? (fy - m_viewport.m_bottom) / vh : 0.5f;
    float px = m_frustum.m_fLeft + u * (m_frustum.m_fRight - m_frustum.m_fLeft);
    float py = m_frustum.m_fBottom + v * (m_frustum.m_fTop - m_frustum.m_fBottom);
    Point3 look = GetWorldDirection(), up = GetWorldUpVector(), right = GetWorldRightVector();
    if (m_frustum.m_bOrtho) {
        origin = GetWorldTranslate() + right * px + up * py + look * m_frustum.m_fNear;
        dir = look;
    } else {
        origin = GetWorldTranslate();
        dir = look + right * px + up * py;
    }
    dir.Unitize();
    return true;
}

bool NiCamera::WorldPtToScreenPt(const Point3& p, float& x, float& y) const {
    if (m_width == 0 || m_height == 0) return false;
    Point3 d = p - GetWorldTranslate();
    float depth = d.Dot(GetWorldDirection());
    float px = d.Dot(GetWorldRightVector()), py = d.Dot(GetWorldUpVector());
    if (!m_frustum.m_bOrtho) {
        // At or behind the eye, the division would fail or mirror the point.
        if (depth <= 1e-6f) return false;
        px /= depth;
        py /= depth;
    }
    float fw = m_frustum.m_fRight - m_frustum.m_fLeft, fh = m_frustum.m_fTop - m_frustum.m_fBottom;
    if (fw == 0.0f || fh == 0.0f) return false;
    float u = (px - m_frustum.m_fLeft) / fw, v = (py - m_frustum.m_fBottom) / fh;
    float fx = m_viewport.m_left + u * (m_viewport.m_right - m_viewport.m_left);
    float fy = m_viewport.m_bottom + v * (m_viewport.m_top - m_viewport.m_bottom);
    // Undoes the half-pixel shift of WindowPointToRay: fraction 0.5 of 5 pixels gives 2, the
    // middle one. Points outside the viewport still return true.
    x = fx * float(m_width) - 0.5f;
    y = (1.0f - fy) * float(m_height) - 0.5f;
    return true;
}

void NiCamera::GetWorldPlanes(Point3 normals[6], float constants[6]) const {
    Point3 eye = GetWorldTranslate(), look = GetWorldDirection(), up = GetWorldUpVector(),
           right = GetWorldRightVector();
    const NiFrustum& f = m_frustum;
    if (f.m_bOrtho) {
        normals[0] = right;   constants[0] = right.Dot(eye) + f.m_fLeft;
        normals[1] = -right;  constants[1] = -right.Dot(eye) - f.m_fRight;
        normals[2] = -up;     constants[2] = -up.Dot(eye) - f.m_fTop;
        normals[3] = up;      constants[3] = up.Dot(eye) + f.m_fBottom;
    } else {
        // Each side plane holds the eye and one edge of the view plane at distance 1.
        normals[0] = (look * -f.m_fLeft + right).UnitVector();
        normals[1] = (look * f.m_fRight - right).UnitVector();
        normals[2] = (look * f.m_fTop - up).UnitVector();
        normals[3] = (look * -f.m_fBottom + up).UnitVector();
        // These planes pass through the eye, so its dot product with the normal is the constant.
        for (int i = 0; i < 4; ++i) constants[i] = normals[i].Dot(eye);
    }
    normals[4] = look;   constants[4] = look.Dot(eye) + f.m_fNear;
    normals[5] = -look;  constants[5] = -look.Dot(eye) - f.m_fFar;
}

bool NiCamera::IsEqualTo(const NiObject* other) const {
    if (!NiAVObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiCamera*>(other);
    // Only the presence of a scene is compared, and the render-target size is left out.
    if (!(m_frustum == o->m_frustum) || !(m_viewport == o->m_viewport) || m_lodAdjust != o->m_lodAdjust ||
        m_screenPolygons != o->m_screenPolygons || bool(m_scene) != bool(o->m_scene))
        return false;
    return true;  // the scene is a link back up the tree; not compared deeply
}

void NiCamera::GetViewerStrings(std::vector<std::string>& lines) const {
    NiAVObject::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiCamera"));
    lines.push_back(NiViewerLine("m_fNear", m_frustum.m_fNear));
    lines.push_back(NiViewerLine("m_fFar", m_frustum.m_fFar));
}

#pragma once
// View volume of a camera. Left, right, top and bottom are the extents of the
// view plane at distance 1 from the eye (so the near plane's extents are these
// times near); near and far are distances along the view direction.

struct NiFrustum {
    float m_fLeft = -0.63707f, m_fRight = 0.63707f;
    float m_fTop = 0.385714f, m_fBottom = -0.385714f;
    float m_fNear = 1.0f, m_fFar = 5000.0f;
    bool m_bOrtho = false;
    bool operator==(const NiFrustum& o) const {
        return m_fLeft == o.m_fLeft && m_fRight == o.m_fRight && m_fTop == o.m_fTop &&
               m_fBottom == o.m_fBottom && m_fNear == o.m_fNear && m_fFar == o.m_fFar &&
               m_bOrtho == o.m_bOrtho;
    }
};

// Viewport as fractions of the render target: left 0 and right 1 across, bottom
// 0 and top 1 from the bottom edge up.
struct NiViewport {
    float m_left = 0.0f, m_right = 1.0f, m_top = 1.0f, m_bottom = 0.0f;
    bool operator==(const NiViewport& o) const {
        return m_left == o.m_left && m_right == o.m_right && m_top == o.m_top && m_bottom == o.m_bottom;
    }
};

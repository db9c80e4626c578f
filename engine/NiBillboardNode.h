#pragma once
// Node turned toward the camera; the mode is in flag bits 5-6.

#include "engine/NiNode.h"

class NiBillboardNode : public NiNode {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiBillboardNode)
public:
    NiBillboardNode() = default;
    bool IsEqualTo(const NiObject* other) const override;
    enum Mode { ALWAYS_FACE_CAMERA = 0, ROTATE_ABOUT_UP = 1, RIGID_FACE_CAMERA = 2, ALWAYS_FACE_CENTER = 3 };
    Mode GetMode() const { return Mode((GetFlags() >> 5) & 3); }
};

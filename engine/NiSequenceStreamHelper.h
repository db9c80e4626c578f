#pragma once
// Root object of keyframe files: its extra data names the animated objects
// and its controllers animate them, in the same order.

#include "engine/NiObjectNET.h"

class NiSequenceStreamHelper : public NiObjectNET {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiSequenceStreamHelper)
public:
    NiSequenceStreamHelper() = default;
};

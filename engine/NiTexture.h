#pragma once
// Base of textures.

#include "engine/NiObjectNET.h"

class NiTexture : public NiObjectNET {
    NI_DECLARE_RTTI
protected:
    NiTexture() = default;
};

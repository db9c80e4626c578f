#pragma once
// Binds a skinned shape to its bone nodes (not counted: they sit in the
// same scene as the shape).

#include <vector>

#include "engine/NiSkinData.h"

class NiNode;

class NiSkinInstance : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiSkinInstance)
public:
    NiSkinInstance() = default;
    bool IsEqualTo(const NiObject* other) const override;
    void FinishClone() const override;

    RefPtr<NiSkinData> m_data;
    NiNode* m_rootParent = nullptr;
    std::vector<NiNode*> m_bones;
};

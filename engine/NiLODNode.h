#pragma once
// Switch node that picks its child by distance from the camera.

#include <vector>

#include "engine/NiSwitchNode.h"
#include "engine/Point3.h"

class NiLODNode : public NiSwitchNode {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiLODNode)
public:
    NiLODNode() = default;
    bool IsEqualTo(const NiObject* other) const override;
    struct Range {
        float nearExtent = 0.0f, farExtent = 0.0f;
        bool operator==(const Range& o) const { return nearExtent == o.nearExtent && farExtent == o.farExtent; }
    };
    void OnDisplay(NiCullingProcess& culler) override;

    Point3 m_lodCenter;
    std::vector<Range> m_ranges;  // one per child
};

#pragma once
// The renderer's sorter for blended geometry: with one set, geometry whose alpha
// property blends is drawn after all opaque geometry, farthest first by the
// centre of its world bound. Its one switch makes it honour the alpha
// property's "no sorter" flag (such geometry is drawn after the opaque geometry
// in scene order, unsorted).
#include "engine/NiRefObject.h"

class NiAlphaAccumulator : public NiRefObject {
public:
    explicit NiAlphaAccumulator(bool observeNoSortHint = true) : m_observeNoSortHint(observeNoSortHint) {}

    bool GetObserveNoSortHint() const { return m_observeNoSortHint; }
    void SetObserveNoSortHint(bool on) { m_observeNoSortHint = on; }

private:
    bool m_observeNoSortHint;
};

/*
 * Maps application time to key time and keeps the controller's target and the target's controller
 * list in step. ComputeScaledTime reads only the timing fields and flags, so it gives the same
 * answer whether or not the controller is active.
 */
#include "engine/NiTimeController.h"

#include <cmath>

#include "engine/NiObjectNET.h"

NI_IMPLEMENT_RTTI(NiTimeController, NiObject)

NiTimeController::~NiTimeController() = default;

void NiTimeController::SetTarget(NiObjectNET* target) {
    if (target == m_target) return;
    // Leaving the old list may drop the last reference; this one keeps the object alive until the
    // new target has taken it.
    RefPtr<NiTimeController> hold = this;
    if (m_target) m_target->RemoveController(this);
    m_target = target;
    if (target) target->PrependController(this);
}

float NiTimeController::ComputeScaledTime(float time) const {
    float t = time * m_frequency + m_phase;
    float span = m_stopTime - m_startTime;
    // Written as a negation so that a NaN span also ends here, as does an empty one, before fmod
    // could divide by zero.
    if (!(span > 0.0f)) return m_startTime;
    switch (GetCycleType()) {
    case LOOP: {
        float f = std::fmod(t - m_startTime, span);
        // fmod keeps the sign of its first argument. With keys from 1 to 3 and t = 0 it gives -1,
        // which becomes 1, so the result is 2.
        if (f < 0.0f) f += span;
        return m_startTime + f;
    }
    case REVERSE: {
        float f = std::fmod(t - m_startTime, 2.0f * span);
        if (f < 0.0f) f += 2.0f * span;
        // The second half of the double span runs backwards: with keys from 0 to 2, t = 3 gives 2
        // - (3 - 2) = 1.
        return f <= span ? m_startTime + f : m_stopTime - (f - span);
    }
    default:
        return t < m_startTime ? m_startTime : (t > m_stopTime ? m_stopTime : t);
    }
}

void NiTimeController::FinishClone() const {}

bool NiTimeController::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiTimeController*>(other);
    // The target is left out, so controllers on different objects can be equal.
    return m_flags == o->m_flags && m_frequency == o->m_frequency && m_phase == o->m_phase &&
           m_startTime == o->m_startTime && m_stopTime == o->m_stopTime;
}

void NiTimeController::GetViewerStrings(std::vector<std::string>& lines) const {
    NiObject::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiTimeController"));
    lines.push_back(NiViewerLine("m_fFrequency", m_frequency));
    lines.push_back(NiViewerLine("m_fPhase", m_phase));
    lines.push_back(NiViewerLine("m_fLoKeyTime", m_startTime));
    lines.push_back(NiViewerLine("m_fHiKeyTime", m_stopTime));
    lines.push_back(NiViewerLine("Active", GetActive()));
}

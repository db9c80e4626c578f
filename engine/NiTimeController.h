#pragma once
// Base of animation controllers: timing fields of the model file and the
// target (the object whose controller list holds this one). Controllers are
// plain data here: Update does nothing unless a subclass animates.

#include <cstdint>

#include "engine/NiObject.h"

class NiObjectNET;

class NiTimeController : public NiObject {
    NI_DECLARE_RTTI
public:
    // Flag bits: animation type (bit 0), cycle type (bits 1-2), active (bit 3).
    enum CycleType { LOOP = 0, REVERSE = 1, CLAMP = 2 };
    enum : uint16_t { APP_INIT = 0x0001, CYCLE_MASK = 0x0006, ACTIVE = 0x0008 };

    ~NiTimeController() override;

    NiObjectNET* GetTarget() const { return m_target; }
    // Moves the controller from its old target's list to the new target's
    // (front). Setting null removes it from the old target: hold a RefPtr to
    // the controller first, or it is freed.
    void SetTarget(NiObjectNET* target);
    // Sets the pointer only (the model stream links lists and targets apart).
    void SetTargetPointer(NiObjectNET* target) { m_target = target; }

    CycleType GetCycleType() const { return CycleType((m_flags & CYCLE_MASK) >> 1); }
    void SetCycleType(CycleType c) { m_flags = uint16_t((m_flags & ~CYCLE_MASK) | (unsigned(c) << 1)); }
    bool GetActive() const { return (m_flags & ACTIVE) != 0; }
    void SetActive(bool on) { m_flags = uint16_t(on ? (m_flags | ACTIVE) : (m_flags & ~ACTIVE)); }
    float GetPhase() const { return m_phase; }
    void SetPhase(float p) { m_phase = p; }
    float GetFrequency() const { return m_frequency; }
    void SetFrequency(float f) { m_frequency = f; }
    float GetBeginKeyTime() const { return m_startTime; }
    float GetEndKeyTime() const { return m_stopTime; }

    // Controller time for an application time (frequency, phase, cycle type).
    float ComputeScaledTime(float time) const;
    virtual void Update(float /*time*/) {}
    // Controllers of properties update with their target.
    virtual bool TargetIsRequiredType() const { return true; }

    void FinishClone() const override;
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

    uint16_t m_flags = 0x004C;
    float m_frequency = 1.0f;
    float m_phase = 0.0f;
    float m_startTime = 0.0f;
    float m_stopTime = 0.0f;

protected:
    NiTimeController() = default;

private:
    NiObjectNET* m_target = nullptr;
};

#pragma once
// A node whose subtree is animated by time controllers, advanced only when it
// is worth it: its controllers run when the node was drawn since its last
// update or when its subtree holds controllers that must always run. At its
// first update it gives its looping controllers a starting phase of its own, so
// that identical objects do not move in step, and it hands itself over to the
// nearest NiZVAnimationManager above it, whose pass then advances it.
//
// Settings travel in the flag word of the model file ("Animated" 0x20,
// "NotRandom" 0x40); the run-time byte is never stored.
#include <cstdint>

#include "engine/NiNode.h"

class NiZVAnimationManager;

class NiZVAnimationNode : public NiNode {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiZVAnimationNode)
public:
    // Flag word bits.
    enum : uint16_t { ANIMATED = 0x0020, NOT_RANDOM = 0x0040 };
    // Run-time byte bits.
    enum : uint8_t { FIRST_TIME = 0x02, MANAGED = 0x04, DISPLAYED_SINCE_UPDATE = 0x08, ALWAYS_UPDATE = 0x10 };

    NiZVAnimationNode() = default;

    bool GetAnimated() const { return (GetFlags() & ANIMATED) != 0; }
    void SetAnimated(bool on) { SetFlagBits(ANIMATED, on); }
    bool GetNotRandom() const { return (GetFlags() & NOT_RANDOM) != 0; }
    void SetNotRandom(bool on) { SetFlagBits(NOT_RANDOM, on); }
    uint8_t GetRuntimeFlags() const { return m_runtime; }
    bool HasRuntimeFlag(uint8_t bit) const { return (m_runtime & bit) != 0; }
    void SetRuntimeFlag(uint8_t bit, bool on) {
        m_runtime = on ? uint8_t(m_runtime | bit) : uint8_t(m_runtime & ~bit);
    }

    // Hands the node to the first manager up its parent chain; false without one.
    bool RegisterWithManager();
    // On an animation node sets "AlwaysUpdate"; on any other node applies to
    // every child (last to first); other objects are left alone.
    static void SetAlwaysUpdate(NiAVObject* object, bool on);
    // The first-update scan: true when a visibility or keyframe controller
    // lives on the object or below it (nested animation nodes that already had
    // their first update, are not animated or keep their phases answer only
    // for themselves); gives every controller that does not clamp the phase
    // "Phase Init" on the way.
    static bool ScanFirstUpdate(NiObject* object);
    // The phase given at the latest first update, and whether a manager's pass runs.
    static float GetPhaseInit() { return s_phaseInit; }
    static bool IsManagerPassRunning() { return s_managerPass; }

    void UpdateDownwardPass(float time, bool runControllers, bool updateChildren) override;
    void UpdateControllers(float time) override;
    void OnDisplay(NiCullingProcess& culler) override;
    void FinishLink() override {}
    void GetViewerStrings(std::vector<std::string>& lines) const override;

    // World-bound radius after the first update, and after every later one.
    static constexpr float kFirstUpdateMinRadius = 128.0f;
    static constexpr float kMinRadius = 20.0f;

protected:
    NiZVAnimationNode& operator=(const NiZVAnimationNode&) { return *this; }
    // The animation node's part of the viewer lines, for the classes built on it.
    void AddAnimationViewerStrings(std::vector<std::string>& lines) const;
    static NiZVAnimationManager* FindManagerAbove(const NiAVObject* object);

private:
    friend class NiZVAnimationManager;
    uint8_t m_runtime = FIRST_TIME;
    static inline float s_phaseInit = 0.0f;
    static inline bool s_managerPass = false;
};

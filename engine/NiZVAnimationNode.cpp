/*
 * Decides at each update whether an animation node's controllers are worth running. The first
 * downward update scans the subtree, hands out phases and runs without restriction. Later ones
 * must match MANAGED against s_managerPass, and then need either a draw since the last update or
 * ALWAYS_UPDATE. OnDisplay records the draw, and the update paths use it up.
 */
#include "engine/NiZVAnimationNode.h"

#include <cstdint>

#include "engine/NiKeyframeController.h"
#include "engine/NiProperty.h"
#include "engine/NiVisController.h"
#include "engine/NiZVAnimationManager.h"

NI_IMPLEMENT_RTTI(NiZVAnimationNode, NiNode)

namespace {

// Controllers whose cycle bits (1-2) read 4 keep their phase at the first update.
constexpr uint16_t kKeepPhaseCycle = 0x0004;

} // namespace

// The assignment copies nothing, so the copy keeps its own run-time byte and
// has a first update of its own.
NI_IMPLEMENT_DATA_CLONE(NiZVAnimationNode, NiNode)

NiZVAnimationManager* NiZVAnimationNode::FindManagerAbove(const NiAVObject* object) {
    // Starts at the parent, so an object is never its own manager, and the nearest manager wins.
    for (NiNode* p = object ? object->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* manager = NiDynamicCast<NiZVAnimationManager>(p)) return manager;
    return nullptr;
}

bool NiZVAnimationNode::RegisterWithManager() {
    NiZVAnimationManager* manager = FindManagerAbove(this);
    if (!manager) return false;
    manager->AddManagedNode(this);
    return true;
}

void NiZVAnimationNode::SetAlwaysUpdate(NiAVObject* object, bool on) {
    // The descent ends at an animation node, so others nested below it keep their setting.
    if (auto* node = NiDynamicCast<NiZVAnimationNode>(object)) {
        node->SetRuntimeFlag(ALWAYS_UPDATE, on);
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (unsigned i = node->GetArrayCount(); i-- > 0;)
            SetAlwaysUpdate(node->GetAt(i), on);
}

bool NiZVAnimationNode::ScanFirstUpdate(NiObject* object) {
    auto* net = NiDynamicCast<NiObjectNET>(object);
    if (!net) return false;
    bool result = false;
    // Checked before the early return below, so a nested node that is not scanned further still
    // reports its own controllers.
    for (const RefPtr<NiTimeController>& c : net->GetControllerList())
        if (NiIsKindOf<NiVisController>(c.Get()) || NiIsKindOf<NiKeyframeController>(c.Get())) result = true;
    if (auto* node = NiDynamicCast<NiZVAnimationNode>(object))
        if (!node->HasRuntimeFlag(FIRST_TIME) || !node->GetAnimated() || node->GetNotRandom()) return result;
    for (const RefPtr<NiTimeController>& c : net->GetControllerList())
        if ((c->m_flags & NiTimeController::CYCLE_MASK) != kKeepPhaseCycle) c->SetPhase(s_phaseInit);
    if (auto* av = NiDynamicCast<NiAVObject>(object))
        for (NiProperty* property : av->GetPropertyList())
            result = ScanFirstUpdate(property) || result;
    // The recursive call stands left of the || so that it runs even when result is already true.
    // Swapped, the remaining children would get no phase.
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (unsigned i = node->GetArrayCount(); i-- > 0;)
            if (NiAVObject* child = node->GetAt(i)) result = ScanFirstUpdate(child) || result;
    return result;
}

void NiZVAnimationNode::UpdateDownwardPass(float time, bool runControllers, bool updateChildren) {
    // Comes before the checks below, so a node handed over here already counts as managed when
    // they are made.
    if (GetAnimated() && !HasRuntimeFlag(MANAGED) && GetParent())
        if (NiZVAnimationManager* manager = FindManagerAbove(this)) manager->AddManagedNode(this);

    // The phase is the address modulo 2^20, times 0.01: a remainder of 4096 gives 40.96. This
    // branch returns before the pass check, so a newly managed node still gets its first update
    // outside the pass.
    if (HasRuntimeFlag(FIRST_TIME)) {
        // Any value that differs between nodes will do; the address is one.
        s_phaseInit = float(reinterpret_cast<std::uintptr_t>(this) % (std::uintptr_t(1) << 20)) * 0.01f;
        // FIRST_TIME must still be set here, because the scan turns back at an animation node
        // without it.
        if (ScanFirstUpdate(this)) SetRuntimeFlag(ALWAYS_UPDATE, true);
        NiNode::UpdateDownwardPass(time, runControllers, true);
        if (m_worldBound.radius < kFirstUpdateMinRadius) m_worldBound.radius = kFirstUpdateMinRadius;
        SetRuntimeFlag(FIRST_TIME, false);
        SetRuntimeFlag(DISPLAYED_SINCE_UPDATE, false);
        return;
    }
    // On a pass mismatch the return below skips the whole subtree and leaves the draw bit for the
    // right pass. Calls without controllers bypass this check and do not use up the bit.
    if (runControllers) {
        // A managed node moves only in its manager's pass, an unmanaged one only outside it.
        if (HasRuntimeFlag(MANAGED) != s_managerPass) return;
        // An undrawn node loses only its controllers; the base update still runs.
        runControllers = HasRuntimeFlag(DISPLAYED_SINCE_UPDATE) || HasRuntimeFlag(ALWAYS_UPDATE);
        SetRuntimeFlag(DISPLAYED_SINCE_UPDATE, false);
    }
    NiNode::UpdateDownwardPass(time, runControllers, updateChildren);
    // A radius of 5 is raised to 20, while 50 stays; at the first update 50 would become 128.
    if (m_worldBound.radius < kMinRadius) m_worldBound.radius = kMinRadius;
}

void NiZVAnimationNode::UpdateControllers(float time) {
    if (HasRuntimeFlag(MANAGED) != s_managerPass) return;
    if (HasRuntimeFlag(DISPLAYED_SINCE_UPDATE) || HasRuntimeFlag(ALWAYS_UPDATE))
        NiNode::UpdateControllers(time);
    // Cleared whether or not the controllers ran, so each draw pays for one update at most.
    SetRuntimeFlag(DISPLAYED_SINCE_UPDATE, false);
}

void NiZVAnimationNode::OnDisplay(NiCullingProcess& culler) {
    SetRuntimeFlag(DISPLAYED_SINCE_UPDATE, true);
    NiNode::OnDisplay(culler);
}

void NiZVAnimationNode::AddAnimationViewerStrings(std::vector<std::string>& lines) const {
    lines.push_back(NiViewerHeader("NiZVAnimationNode"));
    lines.push_back(NiViewerLine("Animated", GetAnimated()));
    lines.push_back(NiViewerLine("NotRandom", GetNotRandom()));
    lines.push_back(NiViewerLine("FirstTime", HasRuntimeFlag(FIRST_TIME)));
    lines.push_back(NiViewerLine("Managed", HasRuntimeFlag(MANAGED)));
    lines.push_back(NiViewerLine("Displayed", HasRuntimeFlag(DISPLAYED_SINCE_UPDATE)));
    lines.push_back(NiViewerLine("AlwaysUpdate", HasRuntimeFlag(ALWAYS_UPDATE)));
    lines.push_back(NiViewerLine("Phase Init", s_phaseInit));
}

void NiZVAnimationNode::GetViewerStrings(std::vector<std::string>& lines) const {
    NiNode::GetViewerStrings(lines);
    AddAnimationViewerStrings(lines);
}

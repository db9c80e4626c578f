/*
 * Manages an object's name and its ordered lists of extra data and controllers. The lists own
 * their entries, but a controller points back at its target with a plain pointer, which the
 * removal methods and the destructor clear if it still names this object. Most loops use entries
 * without a null check, and the add methods keep nulls out. During a clone, CopyMembers copies
 * both lists in order, and FinishClone then lets the controllers settle their links.
 */
#include "engine/NiObjectNET.h"

#include <algorithm>

#include "engine/NiExtraData.h"
#include "engine/NiTimeController.h"

NI_IMPLEMENT_RTTI(NiObjectNET, NiObject)

NiObjectNET::NiObjectNET() = default;

NiObjectNET::~NiObjectNET() {
    // Controllers keep a plain pointer to their target.
    for (auto& c : m_controllers)
        if (c && c->GetTarget() == this) c->SetTargetPointer(nullptr);
}

NiExtraData* NiObjectNET::GetExtraData() const {
    return m_extraData.empty() ? nullptr : m_extraData.front().Get();
}

void NiObjectNET::AddExtraData(NiExtraData* extra) {
    // Inserting at the front makes this the entry GetExtraData returns. Unlike the controller
    // methods, this has no duplicate check, so the same object can be listed twice.
    if (extra) m_extraData.insert(m_extraData.begin(), RefPtr<NiExtraData>(extra));
}

void NiObjectNET::AppendExtraData(NiExtraData* extra) {
    if (extra) m_extraData.emplace_back(extra);
}

bool NiObjectNET::RemoveExtraData(NiExtraData* extra) {
    auto it = std::find(m_extraData.begin(), m_extraData.end(), extra);
    if (it == m_extraData.end()) return false;
    m_extraData.erase(it);
    return true;
}

void NiObjectNET::RemoveAllExtraData() { m_extraData.clear(); }

NiExtraData* NiObjectNET::GetExtraDataOfType(const NiRTTI* rtti) const {
    for (auto& e : m_extraData)
        if (e->IsKindOf(rtti)) return e;
    return nullptr;
}

NiTimeController* NiObjectNET::GetControllers() const {
    return m_controllers.empty() ? nullptr : m_controllers.front().Get();
}

void NiObjectNET::PrependController(NiTimeController* ctrl) {
    // A controller already listed keeps its place. Listing one does not set its target.
    if (!ctrl || std::find(m_controllers.begin(), m_controllers.end(), ctrl) != m_controllers.end()) return;
    m_controllers.insert(m_controllers.begin(), RefPtr<NiTimeController>(ctrl));
}

void NiObjectNET::AppendController(NiTimeController* ctrl) {
    if (!ctrl || std::find(m_controllers.begin(), m_controllers.end(), ctrl) != m_controllers.end()) return;
    m_controllers.emplace_back(ctrl);
}

bool NiObjectNET::RemoveController(NiTimeController* ctrl) {
    auto it = std::find(m_controllers.begin(), m_controllers.end(), ctrl);
    if (it == m_controllers.end()) return false;
    RefPtr<NiTimeController> hold = *it;  // keeps it alive while the list changes
    m_controllers.erase(it);
    // A controller that has since been aimed at another object keeps that target.
    if (hold->GetTarget() == this) hold->SetTargetPointer(nullptr);
    return true;
}

void NiObjectNET::RemoveAllControllers() {
    std::vector<RefPtr<NiTimeController>> old;
    // After the swap the member list is already empty while targets are cleared, and the local
    // list keeps the controllers alive until the loop is done.
    old.swap(m_controllers);
    for (auto& c : old)
        if (c->GetTarget() == this) c->SetTargetPointer(nullptr);
}

NiTimeController* NiObjectNET::GetControllerOfType(const NiRTTI* rtti) const {
    for (auto& c : m_controllers)
        if (c->IsKindOf(rtti)) return c;
    return nullptr;
}

void NiObjectNET::CopyMembers(NiObjectNET* dest) const {
    NiObject::CopyMembers(dest);
    switch (s_copyType) {
    case COPY_NONE: dest->m_name.clear(); break;
    case COPY_EXACT: dest->m_name = m_name; break;
    // With '_' as s_appendChar, "Door" becomes "Door_"; an empty name stays empty, so unnamed
    // objects do not gain a name.
    case COPY_UNIQUE: dest->m_name = m_name.empty() ? m_name : m_name + s_appendChar; break;
    }
    for (auto& e : m_extraData) {
        // CreateClone keeps the copy in the map of the running clone. Clone would install a map of
        // its own, and links from the outer copy could not be redirected to it.
        RefPtr<NiObject> copy = e->CreateClone();
        if (auto* extra = NiDynamicCast<NiExtraData>(copy.Get())) dest->m_extraData.emplace_back(extra);
    }
    for (auto& c : m_controllers) {
        RefPtr<NiObject> copy = c->CreateClone();
        if (auto* ctrl = NiDynamicCast<NiTimeController>(copy.Get())) {
            ctrl->SetTargetPointer(dest);
            dest->m_controllers.emplace_back(ctrl);
        }
    }
}

void NiObjectNET::FinishClone() const {
    for (auto& c : m_controllers) c->FinishClone();
}

bool NiObjectNET::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiObjectNET*>(other);
    // Sizes are compared first so that the loops can use one index for both lists; the order of
    // entries counts.
    if (m_name != o->m_name || m_extraData.size() != o->m_extraData.size() ||
        m_controllers.size() != o->m_controllers.size())
        return false;
    for (size_t i = 0; i < m_extraData.size(); ++i)
        if (!m_extraData[i]->IsEqualTo(o->m_extraData[i])) return false;
    for (size_t i = 0; i < m_controllers.size(); ++i)
        if (!m_controllers[i]->IsEqualTo(o->m_controllers[i])) return false;
    return true;
}

void NiObjectNET::GetViewerStrings(std::vector<std::string>& lines) const {
    NiObject::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiObjectNET"));
    lines.push_back(NiViewerLine("m_kName", m_name));
    lines.push_back(NiViewerLine("Extra data", (long long)m_extraData.size()));
    lines.push_back(NiViewerLine("Controllers", (long long)m_controllers.size()));
}

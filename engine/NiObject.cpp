/*
 * Runs the engine-wide clone, forms the base of the equality checks and formats the inspector's
 * lines. Clone, FindClone and CopyMembers share the clone map slot; while it is null, copies are
 * not recorded and lookups give null.
 */
#include "engine/NiObject.h"

#include <cstdio>
#include <cstring>

const NiRTTI NiObject::ms_RTTI("NiObject", nullptr);

std::recursive_mutex& NiObject::GetCloneLock() {
    static std::recursive_mutex lock;
    return lock;
}

NiObject* NiObject::FindClone(const NiObject* original) {
    if (!s_cloneMap || !original) return nullptr;
    auto it = s_cloneMap->find(original);
    return it == s_cloneMap->end() ? nullptr : it->second;
}

RefPtr<NiObject> NiObject::Clone() const {
    std::lock_guard<std::recursive_mutex> guard(GetCloneLock());
    NiCloneMap map;
    // The lock is recursive, so a clone can start inside another on the same thread; the outer map
    // is put back at the end.
    NiCloneMap* previous = s_cloneMap;
    s_cloneMap = &map;
    RefPtr<NiObject> copy = CreateClone();
    if (copy) FinishClone();
    s_cloneMap = previous;
    return copy;
}

void NiObject::CopyMembers(NiObject* dest) const {
    if (s_cloneMap) (*s_cloneMap)[this] = dest;
}

bool NiObject::IsEqualTo(const NiObject* other) const {
    // The type must match exactly, which lets overrides cast other to their own class afterwards.
    return other && other->GetTypeRecord() == GetTypeRecord();
}

void NiObject::GetViewerStrings(std::vector<std::string>& lines) const {
    lines.push_back(NiViewerHeader("NiObject"));
    lines.push_back(NiViewerLine("m_uiRefCount", (long long)GetRefCount()));
}

std::string NiViewerHeader(const char* className) {
    return std::string("--- ") + className + " ---";
}

std::string NiViewerLine(const char* name, const std::string& value) {
    return std::string(name) + " = " + value;
}

std::string NiViewerLine(const char* name, bool value) {
    // The std::string wrapper is needed: a bare char pointer would pick the bool overload, and
    // this function would call itself without end.
    return NiViewerLine(name, std::string(value ? "true" : "false"));
}

std::string NiViewerLine(const char* name, float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", double(value));
    return NiViewerLine(name, std::string(buf));
}

std::string NiViewerLine(const char* name, long long value) {
    return NiViewerLine(name, std::to_string(value));
}

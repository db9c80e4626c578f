/*
 * Treats two links as equal when they share a target, are both null, or have targets whose
 * contents match.
 */
#pragma once
// Comparing links by what they point at (for IsEqualTo).

#include <vector>

#include "engine/NiObject.h"

template <class T>
bool NiLinkEqual(const RefPtr<T>& a, const RefPtr<T>& b) {
    if (a.Get() == b.Get()) return true;
    // One null and one set link differ; IsEqualTo runs only when both are set.
    return a && b && a->IsEqualTo(b.Get());
}

template <class T>
bool NiLinksEqual(const std::vector<RefPtr<T>>& a, const std::vector<RefPtr<T>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!NiLinkEqual(a[i], b[i])) return false;
    return true;
}

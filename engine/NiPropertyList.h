#pragma once
// The properties attached to one object, in model-file order. Entries are never
// null; a model's empty slots are dropped when read.

#include <vector>

#include "engine/RefPtr.h"

class NiProperty;

class NiPropertyList {
public:
    NiPropertyList();
    ~NiPropertyList();
    NiPropertyList(const NiPropertyList&);
    NiPropertyList& operator=(const NiPropertyList&);

    void AddHead(NiProperty* prop);
    void AddTail(NiProperty* prop);
    bool Remove(NiProperty* prop);
    void RemoveAll();
    // First property of the type number, or null.
    NiProperty* FindType(int type) const;

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    NiProperty* operator[](size_t i) const { return m_items[i]; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<RefPtr<NiProperty>> m_items;
};

#pragma once
// Base of every reference-counted engine object. The count is not atomic: the
// editor drives the scene graph from its one user-interface thread.

#include <cstddef>

class NiRefObject {
public:
    NiRefObject() { ++s_objects; }
    virtual ~NiRefObject() { --s_objects; }
    NiRefObject(const NiRefObject&) = delete;

    void IncRefCount() const { ++m_refCount; }
    // Frees the object when the last reference goes.
    void DecRefCount() const {
        if (--m_refCount == 0) delete this;
    }
    unsigned GetRefCount() const { return m_refCount; }
    // Number of live engine objects (leak checks in tests).
    static size_t GetTotalObjectCount() { return s_objects; }

protected:
    // Copying members never copies the count.
    NiRefObject& operator=(const NiRefObject&) { return *this; }

private:
    mutable unsigned m_refCount = 0;
    static inline size_t s_objects = 0;
};

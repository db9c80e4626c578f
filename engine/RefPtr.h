/*
 * Keeps one reference on the object it points to for as long as it points there. Copying adds a
 * reference, moving hands it over without touching the count, and destruction or reassignment
 * drops it. Null is allowed throughout and is never counted.
 */
#pragma once
// Intrusive reference-counted pointer to an engine object. Engine objects are
// never deleted directly: the last RefPtr (or DecRefCount) frees them.
// T must offer IncRefCount/DecRefCount (NiRefObject does).

#include <cstddef>
#include <utility>

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : m_p(p) { if (m_p) m_p->IncRefCount(); }
    RefPtr(const RefPtr& o) : m_p(o.m_p) { if (m_p) m_p->IncRefCount(); }
    RefPtr(RefPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : m_p(o.Get()) { if (m_p) m_p->IncRefCount(); }
    ~RefPtr() { if (m_p) m_p->DecRefCount(); }

    RefPtr& operator=(T* p) {
        // The new object is counted before the old one is released, so assigning the same pointer,
        // or one that only the old object kept alive, does not free it too early.
        if (p) p->IncRefCount();
        T* old = m_p;
        m_p = p;
        if (old) old->DecRefCount();
        return *this;
    }
    RefPtr& operator=(const RefPtr& o) { return *this = o.m_p; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = m_p;
            m_p = o.m_p;
            o.m_p = nullptr;
            // Released last, when both pointers already hold their final values.
            if (old) old->DecRefCount();
        }
        return *this;
    }
    template <class U>
    RefPtr& operator=(const RefPtr<U>& o) { return *this = o.Get(); }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    operator T*() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    void Reset() { *this = nullptr; }

private:
    T* m_p = nullptr;
};

template <class T, class... Args>
RefPtr<T> MakeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

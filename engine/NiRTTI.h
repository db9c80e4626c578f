#pragma once
// Run-time type record: a class name and the record of the base class. Each
// engine class (and each class the editor derives) owns one static record.

#include <cstring>

class NiRTTI {
public:
    constexpr NiRTTI(const char* name, const NiRTTI* base) : m_name(name), m_base(base) {}
    NiRTTI(const NiRTTI&) = delete;
    NiRTTI& operator=(const NiRTTI&) = delete;

    const char* GetName() const { return m_name; }
    const NiRTTI* GetBaseRTTI() const { return m_base; }
    // True when this record is `other` or derives from it.
    bool IsKindOf(const NiRTTI* other) const {
        for (const NiRTTI* r = this; r; r = r->m_base)
            if (r == other) return true;
        return false;
    }

private:
    const char* m_name;
    const NiRTTI* m_base;
};

// In the class body: declares the static record and the virtual accessor.
#define NI_DECLARE_RTTI                                                         \
public:                                                                         \
    static const NiRTTI ms_RTTI;                                                \
    const NiRTTI* GetTypeRecord() const override { return &ms_RTTI; }

// In one source file.
#define NI_IMPLEMENT_RTTI(cls, base) const NiRTTI cls::ms_RTTI(#cls, &base::ms_RTTI);

// Type tests on an object pointer (null gives false / null).
template <class T, class O>
bool NiIsKindOf(const O* obj) {
    return obj && obj->GetTypeRecord()->IsKindOf(&T::ms_RTTI);
}
template <class T, class O>
bool NiIsExactKindOf(const O* obj) {
    return obj && obj->GetTypeRecord() == &T::ms_RTTI;
}
template <class T, class O>
T* NiDynamicCast(O* obj) {
    return NiIsKindOf<T>(obj) ? static_cast<T*>(obj) : nullptr;
}
template <class T, class O>
const T* NiDynamicCast(const O* obj) {
    return NiIsKindOf<T>(obj) ? static_cast<const T*>(obj) : nullptr;
}

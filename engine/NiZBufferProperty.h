#pragma once
// Depth test (flag bit 0) and depth write (bit 1), both on by default; the compare function is ours (the model files of this version carry none).

#include "engine/NiProperty.h"

class NiZBufferProperty : public NiProperty {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiZBufferProperty)
    NI_DECLARE_PROPERTY_TYPE(NiProperty::ZBUFFER)
public:
    NiZBufferProperty() { m_flags = 3; }
    bool IsEqualTo(const NiObject* other) const override;
    enum TestFunction { TEST_ALWAYS, TEST_LESS, TEST_EQUAL, TEST_LESSEQUAL, TEST_GREATER,
                        TEST_NOTEQUAL, TEST_GREATEREQUAL, TEST_NEVER };
    bool GetZBufferTest() const { return (m_flags & 1) != 0; }
    void SetZBufferTest(bool on) { SetFlags(uint16_t(on ? (m_flags | 1) : (m_flags & ~1))); }
    bool GetZBufferWrite() const { return (m_flags & 2) != 0; }
    void SetZBufferWrite(bool on) { SetFlags(uint16_t(on ? (m_flags | 2) : (m_flags & ~2))); }
    TestFunction GetTestFunction() const { return m_test; }
    void SetTestFunction(TestFunction f) { m_test = f; MarkChanged(); }

    TestFunction m_test = TEST_LESSEQUAL;
};

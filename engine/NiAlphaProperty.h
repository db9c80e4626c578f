/*
 * Packs the blend and test settings into the inherited flag word and keeps the threshold in a byte
 * of its own. Getters shift and mask a field out; setters clear that field, insert the new value
 * and store the whole word through SetFlags.
 */
#pragma once
// Blending (flag bit 0, factors in bits 1-4 and 5-8), alpha test (bit 9, function in bits 10-12, threshold) and the no-sort bit 13. Default 0x12EC: no blending, source alpha / one minus source alpha, test on with greater.

#include "engine/NiProperty.h"

class NiAlphaProperty : public NiProperty {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiAlphaProperty)
    NI_DECLARE_PROPERTY_TYPE(NiProperty::ALPHA)
public:
    // Decoding 0x12EC: bits 1-4 give 6 (ALPHA_SRCALPHA), bits 5-8 give 7 (ALPHA_INVSRCALPHA) and
    // bits 10-12 give 4 (TEST_GREATER).
    NiAlphaProperty() { m_flags = 0x12EC; }
    bool IsEqualTo(const NiObject* other) const override;
    enum AlphaFunction { ALPHA_ONE, ALPHA_ZERO, ALPHA_SRCCOLOR, ALPHA_INVSRCCOLOR, ALPHA_DESTCOLOR,
                         ALPHA_INVDESTCOLOR, ALPHA_SRCALPHA, ALPHA_INVSRCALPHA, ALPHA_DESTALPHA,
                         ALPHA_INVDESTALPHA, ALPHA_SRCALPHASAT };
    enum TestFunction { TEST_ALWAYS, TEST_LESS, TEST_EQUAL, TEST_LESSEQUAL, TEST_GREATER,
                        TEST_NOTEQUAL, TEST_GREATEREQUAL, TEST_NEVER };
    bool GetAlphaBlending() const { return (m_flags & 0x0001) != 0; }
    void SetAlphaBlending(bool on) { SetBits(0x0001, on); }
    AlphaFunction GetSrcBlendMode() const { return AlphaFunction((m_flags >> 1) & 0xF); }
    // The enum order is the stored encoding, so reordering the enumerators would change what
    // existing flag words mean.
    void SetSrcBlendMode(AlphaFunction f) { SetFlags(uint16_t((m_flags & ~0x001E) | (unsigned(f) << 1))); }
    AlphaFunction GetDestBlendMode() const { return AlphaFunction((m_flags >> 5) & 0xF); }
    void SetDestBlendMode(AlphaFunction f) { SetFlags(uint16_t((m_flags & ~0x01E0) | (unsigned(f) << 5))); }
    bool GetAlphaTesting() const { return (m_flags & 0x0200) != 0; }
    void SetAlphaTesting(bool on) { SetBits(0x0200, on); }
    TestFunction GetTestMode() const { return TestFunction((m_flags >> 10) & 7); }
    void SetTestMode(TestFunction f) { SetFlags(uint16_t((m_flags & ~0x1C00) | (unsigned(f) << 10))); }
    bool GetNoSorter() const { return (m_flags & 0x2000) != 0; }
    void SetNoSorter(bool on) { SetBits(0x2000, on); }
    uint8_t GetTestRef() const { return m_threshold; }
    // The threshold lies outside the flag word and does not pass through SetFlags, so the change
    // is marked here.
    void SetTestRef(uint8_t ref) { m_threshold = ref; MarkChanged(); }

    uint8_t m_threshold = 128;

private:
    void SetBits(uint16_t bits, bool on) { SetFlags(uint16_t(on ? (m_flags | bits) : (m_flags & ~bits))); }
};

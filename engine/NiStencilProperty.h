/*
 * Holds the stencil settings in fields of their own instead of the inherited flag word. The
 * setters move the revision so that a renderer drops state it derived earlier. The fields are
 * public, so code that writes them directly must call MarkChanged itself.
 */
#pragma once
// Stencil test and the faces drawn (draw mode).

#include "engine/NiProperty.h"

class NiStencilProperty : public NiProperty {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiStencilProperty)
    NI_DECLARE_PROPERTY_TYPE(NiProperty::STENCIL)
public:
    NiStencilProperty() = default;
    bool IsEqualTo(const NiObject* other) const override;
    enum TestFunction { TEST_NEVER, TEST_LESS, TEST_EQUAL, TEST_LESSEQUAL, TEST_GREATER,
                        TEST_NOTEQUAL, TEST_GREATEREQUAL, TEST_ALWAYS };
    enum Action { ACTION_KEEP, ACTION_ZERO, ACTION_REPLACE, ACTION_INCREMENT, ACTION_DECREMENT,
                  ACTION_INVERT };
    enum DrawMode { DRAW_CCW_OR_BOTH, DRAW_CCW, DRAW_CW, DRAW_BOTH };
    bool GetStencilOn() const { return m_enable; }
    void SetStencilOn(bool on) { m_enable = on; MarkChanged(); }
    DrawMode GetDrawMode() const { return m_drawMode; }
    // Marks a change even when the mode is the same as before, which costs at most a needless
    // refresh.
    void SetDrawMode(DrawMode m) { m_drawMode = m; MarkChanged(); }

    // Engine defaults; model files store every field.
    bool m_enable = false;
    TestFunction m_test = TEST_GREATER;
    uint32_t m_ref = 0;
    // All 32 bits set, so by default the mask leaves nothing out.
    uint32_t m_mask = 0xFFFFFFFFu;
    Action m_failAction = ACTION_KEEP;
    Action m_zFailAction = ACTION_KEEP;
    Action m_passAction = ACTION_INCREMENT;
    DrawMode m_drawMode = DRAW_CCW_OR_BOTH;
};

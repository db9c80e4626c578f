#pragma once
// Free text attached to an object (keyframe files name target objects with it).

#include <string>

#include "engine/NiExtraData.h"

class NiStringExtraData : public NiExtraData {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiStringExtraData)
public:
    NiStringExtraData() = default;
    explicit NiStringExtraData(std::string text) : m_string(std::move(text)) {}
    const std::string& GetValue() const { return m_string; }
    void SetValue(std::string text) { m_string = std::move(text); }
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

    std::string m_string;
};

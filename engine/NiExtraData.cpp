/*
 * Supplies type information, cloning, equality and viewer text for the plain, string and text-key
 * extra data. Comparison and listing both go through the base class first, so a derived object
 * also compares m_numBytes and its listing starts with the base lines.
 */
#include "engine/NiExtraData.h"

#include "engine/NiStringExtraData.h"
#include "engine/NiTextKeyExtraData.h"

NI_IMPLEMENT_RTTI(NiExtraData, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiExtraData, NiObject)
NI_IMPLEMENT_RTTI(NiStringExtraData, NiExtraData)
NI_IMPLEMENT_DATA_CLONE(NiStringExtraData, NiObject)
NI_IMPLEMENT_RTTI(NiTextKeyExtraData, NiExtraData)
NI_IMPLEMENT_DATA_CLONE(NiTextKeyExtraData, NiObject)

bool NiExtraData::IsEqualTo(const NiObject* other) const {
    // The cast is reached only after the base test has accepted other.
    return NiObject::IsEqualTo(other) && static_cast<const NiExtraData*>(other)->m_numBytes == m_numBytes;
}

void NiExtraData::GetViewerStrings(std::vector<std::string>& lines) const {
    NiObject::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiExtraData"));
}

bool NiStringExtraData::IsEqualTo(const NiObject* other) const {
    return NiExtraData::IsEqualTo(other) && static_cast<const NiStringExtraData*>(other)->m_string == m_string;
}

void NiStringExtraData::GetViewerStrings(std::vector<std::string>& lines) const {
    NiExtraData::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiStringExtraData"));
    lines.push_back(NiViewerLine("m_pString", m_string));
}

bool NiTextKeyExtraData::IsEqualTo(const NiObject* other) const {
    return NiExtraData::IsEqualTo(other) && static_cast<const NiTextKeyExtraData*>(other)->m_keys == m_keys;
}

void NiTextKeyExtraData::GetViewerStrings(std::vector<std::string>& lines) const {
    NiExtraData::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiTextKeyExtraData"));
    // One line per key in stored order, with the key's text as the label and its time as the
    // value.
    for (const NiTextKey& k : m_keys) lines.push_back(NiViewerLine(k.text.c_str(), k.time));
}

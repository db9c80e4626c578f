/*
 * Copies, compares and lists the texture slots of a property. Each property owns its Map objects,
 * while the textures inside them are shared by reference, so empty slots and shared textures are
 * handled separately throughout.
 */
#include "engine/NiTexturingProperty.h"

#include <algorithm>

bool NiTexturingProperty::Map::operator==(const Map& o) const {
    // Two empty textures match through the pointer test; different texture objects still match if
    // their contents are equal.
    bool sameTexture = m_texture == o.m_texture ||
                       (m_texture && o.m_texture && m_texture->IsEqualTo(o.m_texture));
    return sameTexture && m_eClamp == o.m_eClamp && m_eFilter == o.m_eFilter && m_uiTexCoord == o.m_uiTexCoord &&
           m_mipL == o.m_mipL && m_mipK == o.m_mipK && m_unknownShort == o.m_unknownShort &&
           m_lumaScale == o.m_lumaScale && m_lumaOffset == o.m_lumaOffset &&
           std::equal(m_bumpMatrix, m_bumpMatrix + 4, o.m_bumpMatrix);
}

NiTexturingProperty::NiTexturingProperty(const std::string& baseImageFile) {
    // The map uses UV set 0 and the Map defaults for clamp and filter.
    SetBaseMap(std::make_unique<Map>(NiSourceTexture::Create(baseImageFile), 0));
}

NiTexturingProperty& NiTexturingProperty::operator=(const NiTexturingProperty& o) {
    NiProperty::operator=(o);
    m_applyMode = o.m_applyMode;
    m_textureCount = o.m_textureCount;
    // Each filled slot gets a new Map, so changing the clamp mode of one copy leaves the other
    // alone. The new Map is built before the old one is freed, so self-assignment works.
    for (size_t i = 0; i < MAX_MAPS; ++i)
        m_maps[i] = o.m_maps[i] ? std::make_unique<Map>(*o.m_maps[i]) : nullptr;  // textures shared
    return *this;
}

bool NiTexturingProperty::IsEqualTo(const NiObject* other) const {
    if (!NiProperty::IsEqualTo(other)) return false;
    // The cast relies on the base comparison having turned away null and other types.
    auto* o = static_cast<const NiTexturingProperty*>(other);
    if (m_applyMode != o->m_applyMode || m_textureCount != o->m_textureCount) return false;
    for (size_t i = 0; i < MAX_MAPS; ++i) {
        // Presence is compared first, so the next line dereferences both maps only when both
        // exist.
        if (bool(m_maps[i]) != bool(o->m_maps[i])) return false;
        if (m_maps[i] && !(*m_maps[i] == *o->m_maps[i])) return false;
    }
    return true;
}

void NiTexturingProperty::GetViewerStrings(std::vector<std::string>& lines) const {
    NiProperty::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiTexturingProperty"));
    lines.push_back(NiViewerLine("m_eApplyMode", (long long)m_applyMode));
    // Names follow the order of MapIndex, because the slot number picks the name.
    static const char* names[MAX_MAPS] = {"Base", "Dark", "Detail", "Gloss", "Glow",
                                          "Bump", "Decal 0", "Decal 1", "Decal 2", "Decal 3"};
    for (size_t i = 0; i < MAX_MAPS; ++i)
        if (m_maps[i] && m_maps[i]->m_texture)
            lines.push_back(NiViewerLine(names[i], m_maps[i]->m_texture->GetFileName()));
}

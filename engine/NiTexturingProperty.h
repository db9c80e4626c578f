#pragma once
// Texture slots of an object: base, dark, detail, gloss, glow, bump and up to
// four decals, each a source texture with clamp, filter and UV set; and the
// apply mode that combines the base map with vertex and material colour.

#include <array>
#include <memory>

#include "engine/NiProperty.h"
#include "engine/NiSourceTexture.h"

class NiTexturingProperty : public NiProperty {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiTexturingProperty)
    NI_DECLARE_PROPERTY_TYPE(NiProperty::TEXTURING)
public:
    enum ApplyMode : uint32_t { APPLY_REPLACE, APPLY_DECAL, APPLY_MODULATE, APPLY_HILIGHT, APPLY_HILIGHT2 };
    enum ClampMode : uint32_t { CLAMP_S_CLAMP_T, CLAMP_S_WRAP_T, WRAP_S_CLAMP_T, WRAP_S_WRAP_T };
    enum FilterMode : uint32_t { FILTER_NEAREST, FILTER_BILERP, FILTER_TRILERP, FILTER_NEAREST_MIPNEAREST,
                                 FILTER_NEAREST_MIPLERP, FILTER_BILERP_MIPNEAREST, FILTER_ANISOTROPIC };
    enum MapIndex { BASE_INDEX, DARK_INDEX, DETAIL_INDEX, GLOSS_INDEX, GLOW_INDEX, BUMP_INDEX,
                    DECAL_0_INDEX, DECAL_1_INDEX, DECAL_2_INDEX, DECAL_3_INDEX, MAX_MAPS };

    struct Map {
        RefPtr<NiSourceTexture> m_texture;
        ClampMode m_eClamp = WRAP_S_WRAP_T;
        FilterMode m_eFilter = FILTER_TRILERP;
        uint32_t m_uiTexCoord = 0;  // UV set of the geometry
        int16_t m_mipL = 0;
        int16_t m_mipK = -75;
        uint16_t m_unknownShort = 0;  // kept from model files
        // Bump map only.
        float m_lumaScale = 1.0f, m_lumaOffset = 0.0f;
        float m_bumpMatrix[4] = {1, 0, 0, 1};
        Map() = default;
        Map(NiSourceTexture* tex, uint32_t texCoord, ClampMode clamp = WRAP_S_WRAP_T,
            FilterMode filter = FILTER_TRILERP)
            : m_texture(tex), m_eClamp(clamp), m_eFilter(filter), m_uiTexCoord(texCoord) {}
        NiSourceTexture* GetTexture() const { return m_texture; }
        bool operator==(const Map& o) const;
    };

    NiTexturingProperty() = default;
    // A property with a base map of an external image file.
    explicit NiTexturingProperty(const std::string& baseImageFile);

    ApplyMode GetApplyMode() const { return m_applyMode; }
    void SetApplyMode(ApplyMode m) { m_applyMode = m; MarkChanged(); }
    // The map in a slot, or null.
    const Map* GetMap(MapIndex i) const { return m_maps[i].get(); }
    Map* GetMap(MapIndex i) { return m_maps[i].get(); }
    void SetMap(MapIndex i, std::unique_ptr<Map> map) { m_maps[i] = std::move(map); MarkChanged(); }
    const Map* GetBaseMap() const { return GetMap(BASE_INDEX); }
    void SetBaseMap(std::unique_ptr<Map> map) { SetMap(BASE_INDEX, std::move(map)); }
    const Map* GetDecalMap(unsigned n = 0) const { return n < 4 ? GetMap(MapIndex(DECAL_0_INDEX + n)) : nullptr; }
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

    NiTexturingProperty& operator=(const NiTexturingProperty& o);

    ApplyMode m_applyMode = APPLY_MODULATE;
    uint32_t m_textureCount = 7;  // slots the model file describes
    std::array<std::unique_ptr<Map>, MAX_MAPS> m_maps;
};

#pragma once
// An image for a texturing slot: an external file named by path, or pixel data
// stored in the model. The model stream decodes the image into GetImage()
// (RGBA32 or DXT, with mip levels); the renderer uploads it once per image and
// again only when the image's revision moves.

#include <cstdint>
#include <string>

#include "engine/NiPixelData.h"
#include "engine/NiTexture.h"

// Hints to the renderer, as in model files.
struct NiFormatPrefs {
    enum PixelLayout : uint32_t { PALETTIZED_8, HIGH_COLOR_16, TRUE_COLOR_32, COMPRESSED,
                                  BUMPMAP, PALETTIZED_4, PIX_DEFAULT };
    enum MipFlag : uint32_t { NO, YES, MIP_DEFAULT };
    enum AlphaFormat : uint32_t { NONE, BINARY, SMOOTH, ALPHA_DEFAULT };
    uint32_t pixelLayout = PIX_DEFAULT;
    uint32_t mipMapped = MIP_DEFAULT;
    uint32_t alphaFormat = ALPHA_DEFAULT;
    bool operator==(const NiFormatPrefs& o) const {
        return pixelLayout == o.pixelLayout && mipMapped == o.mipMapped && alphaFormat == o.alphaFormat;
    }
};

class NiSourceTexture : public NiTexture {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiSourceTexture)
public:
    using FormatPrefs = NiFormatPrefs;

    NiSourceTexture() = default;
    // A texture of an external file (the image is loaded by the model stream).
    static RefPtr<NiSourceTexture> Create(const std::string& fileName,
                                          const FormatPrefs& prefs = FormatPrefs());
    // A texture of pixels held in memory.
    static RefPtr<NiSourceTexture> Create(NiPixelData* pixels, const FormatPrefs& prefs = FormatPrefs());

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(std::string name) { m_fileName = std::move(name); }
    bool IsExternal() const { return m_useExternal != 0; }
    NiPixelData* GetPixelData() const { return m_pixelData; }
    const FormatPrefs& GetFormatPrefs() const { return m_prefs; }

    // The decoded image the renderer draws from (null until loaded or when the
    // file could not be read).
    NiPixelData* GetImage() const { return m_image ? m_image.Get() : m_pixelData.Get(); }
    void SetImage(NiPixelData* image) const { m_image = image; ++m_revision; }

    // While textures are not precached the model stream only locates the file
    // (or names the texture of the shared map that has it), and the image is
    // read the first time the renderer asks for it.
    void DeferImage(std::string locatedPath) { m_locatedPath = std::move(locatedPath); }
    void DeferImageTo(NiSourceTexture* shared) { m_sharedWith = shared; }
    // Reads the located file, or decodes internal pixels the renderer cannot
    // take, into the image; false with the reason. Tried once: later calls
    // give the first answer.
    bool LoadImage(std::string& error) const;
    // The image, loaded on first use; a failure is reported through the
    // engine's message function.
    NiPixelData* AcquireImage() const;
    // True once a located file or internal pixels proved unreadable; the
    // renderer then draws its missing-texture colour. The reason stays.
    bool HasFailedToLoad() const { return m_loadFailed; }
    const std::string& GetLoadError() const { return m_loadError; }
    uint32_t GetRevisionID() const { return m_revision; }
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

    // Model-file fields.
    uint8_t m_useExternal = 1;
    uint8_t m_useInternal = 1;
    std::string m_fileName;
    RefPtr<NiPixelData> m_pixelData;  // internal image
    FormatPrefs m_prefs;
    uint8_t m_isStatic = 1;

private:
    bool NeedsLoading() const;

    // The image is a cache filled on first use, also through const access.
    mutable RefPtr<NiPixelData> m_image;
    mutable uint32_t m_revision = 1;
    mutable bool m_loadTried = false;
    mutable bool m_loadFailed = false;
    mutable std::string m_loadError;
    std::string m_locatedPath;
    RefPtr<NiSourceTexture> m_sharedWith;
};

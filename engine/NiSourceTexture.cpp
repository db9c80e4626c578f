/*
 * Creates source textures and fills their images on demand, and implements the pixel data and
 * palette they use. An image comes from a located file, from another texture that shares the same
 * file, or from internal pixels that need decoding. AcquireImage is the entry for drawing and
 * reports failures to the user; LoadImage does the work once and remembers the outcome. Both are
 * const and write only the mutable cache fields.
 */
#include "engine/NiSourceTexture.h"

#include "engine/EngineMessage.h"
#include "engine/NiImage.h"
#include "engine/NiPalette.h"
#include "engine/NiPixelData.h"

NI_IMPLEMENT_RTTI(NiTexture, NiObjectNET)
NI_IMPLEMENT_RTTI(NiSourceTexture, NiTexture)
NI_IMPLEMENT_RTTI(NiPixelData, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiPixelData, NiObject)
NI_IMPLEMENT_RTTI(NiPalette, NiObject)
NI_IMPLEMENT_DATA_CLONE(NiPalette, NiObject)

NiObject* NiSourceTexture::CreateClone() const {
    auto* copy = new NiSourceTexture;
    CopyMembers(copy);
    return copy;
}

// The assignment also copies the load state and the counted pointers, so a clone shares the
// decoded image and does not retry a load that was already tried.
void NiSourceTexture::CopyMembers(NiSourceTexture* dest) const {
    NiObjectNET::CopyMembers(dest);
    *dest = *this;
}

RefPtr<NiSourceTexture> NiSourceTexture::Create(const std::string& fileName, const FormatPrefs& prefs) {
    RefPtr<NiSourceTexture> tex = new NiSourceTexture;
    tex->m_useExternal = 1;
    tex->m_fileName = fileName;
    tex->m_prefs = prefs;
    return tex;
}

// Keeps a counted reference to the pixels instead of copying them, so later changes to them show
// in the texture.
RefPtr<NiSourceTexture> NiSourceTexture::Create(NiPixelData* pixels, const FormatPrefs& prefs) {
    RefPtr<NiSourceTexture> tex = new NiSourceTexture;
    tex->m_useExternal = 0;
    tex->m_useInternal = 1;
    tex->m_pixelData = pixels;
    tex->m_prefs = prefs;
    return tex;
}

// Internal pixels already in FORMAT_RGBA need no decoding, because GetImage falls back to them
// when no separate image is set.
bool NiSourceTexture::NeedsLoading() const {
    if (m_image) return false;
    return !m_locatedPath.empty() || m_sharedWith ||
           (m_pixelData && m_pixelData->m_format != NiPixelData::FORMAT_RGBA);
}

bool NiSourceTexture::LoadImage(std::string& error) const {
    if (m_loadTried) {
        if (m_loadFailed) error = m_loadError;
        return !m_loadFailed;
    }
    // Set before the work and even when there is nothing to load, so a path or shared texture must
    // be given before the first call.
    m_loadTried = true;
    if (!NeedsLoading()) return true;
    // The test against this keeps a texture that is registered as its own source from calling
    // itself without end.
    if (m_sharedWith && m_sharedWith.Get() != this) {
        // The shared texture reports its own failure; this one stays without.
        if (NiPixelData* shared = m_sharedWith->AcquireImage()) {
            SetImage(shared);
            return true;
        }
        m_loadFailed = true;
        error = m_loadError = "the shared texture of that file has no image";
        return false;
    }
    NiImage image;
    // A located path takes precedence over internal pixels, which are decoded only when the path
    // is empty.
    const bool decoded = m_locatedPath.empty() ? NiImage::FromPixelData(*m_pixelData, image, error)
                                               : NiImage::LoadFile(m_locatedPath.c_str(), image, error);
    if (!decoded) {
        m_loadFailed = true;
        m_loadError = error;
        return false;
    }
    // SetImage also moves the revision, which tells the renderer to upload again.
    SetImage(image.ToPixelData());
    return true;
}

NiPixelData* NiSourceTexture::AcquireImage() const {
    // Asking NeedsLoading first keeps the single attempt unspent while no source has been assigned
    // yet.
    if (!m_loadTried && NeedsLoading()) {
        std::string error;
        if (!LoadImage(error) && !m_sharedWith) {
            const std::string& name = m_locatedPath.empty() ? m_fileName : m_locatedPath;
            NiMessageBoxf("Texture", "The texture \"%s\" could not be read: %s", name.c_str(), error.c_str());
        }
    }
    return GetImage();
}

// Compares the model-file fields only; the decoded image, load state and located path do not
// count. The cast relies on the base comparison having refused null and other classes.
bool NiSourceTexture::IsEqualTo(const NiObject* other) const {
    if (!NiObjectNET::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiSourceTexture*>(other);
    if (m_useExternal != o->m_useExternal || m_useInternal != o->m_useInternal || m_fileName != o->m_fileName ||
        !(m_prefs == o->m_prefs) || m_isStatic != o->m_isStatic || bool(m_pixelData) != bool(o->m_pixelData))
        return false;
    // Both pointers are set or both null here, so testing one is enough.
    return !m_pixelData || m_pixelData->IsEqualTo(o->m_pixelData);
}

void NiSourceTexture::GetViewerStrings(std::vector<std::string>& lines) const {
    NiObjectNET::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiSourceTexture"));
    lines.push_back(NiViewerLine("m_kFilename", m_fileName));
    lines.push_back(NiViewerLine("Loaded", GetImage() != nullptr));
}

// Null for a missing level or one that starts at or past the end of the pixels. Only the start is
// checked; GetLevelSize gives the length.
const uint8_t* NiPixelData::GetPixels(unsigned level) const {
    if (level >= m_mipmaps.size() || m_mipmaps[level].offset >= m_pixels.size()) return nullptr;
    return m_pixels.data() + m_mipmaps[level].offset;
}

// DXT formats store whole 4 by 4 blocks, so sizes round up: 10 by 6 pixels make 3 * 2 blocks, 48
// bytes in DXT1 and 96 in DXT5. A 1 by 1 level still takes one block.
size_t NiPixelData::GetLevelSize(unsigned level) const {
    if (level >= m_mipmaps.size()) return 0;
    size_t w = m_mipmaps[level].width, h = m_mipmaps[level].height;
    switch (m_format) {
    case FORMAT_DXT1: return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    case FORMAT_DXT3:
    case FORMAT_DXT5: return ((w + 3) / 4) * ((h + 3) / 4) * 16;
    default: return w * h * m_bytesPerPixel;
    }
}

bool NiPixelData::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiPixelData*>(other);
    if (m_format != o->m_format || m_masks != o->m_masks || m_bitsPerPixel != o->m_bitsPerPixel ||
        m_fastCompare != o->m_fastCompare || m_mipmaps != o->m_mipmaps || m_bytesPerPixel != o->m_bytesPerPixel ||
        m_pixels != o->m_pixels || bool(m_palette) != bool(o->m_palette))
        return false;
    return !m_palette || m_palette->IsEqualTo(o->m_palette);
}

bool NiPalette::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiPalette*>(other);
    return m_hasAlpha == o->m_hasAlpha && m_entries == o->m_entries;
}

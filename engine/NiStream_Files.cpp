// The model stream's file side: opening model and texture files, finding
// textures, sharing their decoded images through the texture map.
#include "engine/FileOpen.h"
#include "engine/NiImage.h"
#include "engine/NiPixelData.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiStream.h"
#include "engine/NiTextureMap.h"

namespace {

// Tests by opening: the returned handle is a temporary and is released as soon as the comparison
// is done.
bool FileExists(const std::string& path) { return NiOpenFile(path.c_str(), 0, 16) != nullptr; }

} // namespace

bool NiImage::LoadFile(const char* path, NiImage& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!NiReadWholeFile(path ? path : "", bytes, error))
        return false;
    return Decode(bytes.data(), bytes.size(), out, error);
}

bool NiStream::Load(const char* path) {
    m_fileName = path ? path : "";
    std::vector<uint8_t> bytes;
    std::string error;
    if (!NiReadWholeFile(m_fileName.c_str(), bytes, error)) {
        // The buffer overload does not run on this path, so the results of an earlier load are
        // dropped here.
        m_topObjects.clear();
        m_warnings.clear();
        m_lastError = error;
        return false;
    }
    // The name is put back after the buffer overload, so m_fileName names this file whatever that
    // call does to it.
    const std::string name = m_fileName;
    const bool ok = Load(bytes.data(), bytes.size());
    m_fileName = name;
    return ok;
}

bool NiStream::Save(const char* path) {
    m_fileName = path ? path : "";
    std::vector<uint8_t> bytes;
    // The whole file is built before the target is opened, so a failed build leaves an existing
    // file untouched.
    if (!Save(bytes))
        return false;
    std::unique_ptr<NiFile> file = NiOpenFile(m_fileName.c_str(), 1);
    if (!file || file->Write(bytes.data(), bytes.size()) != bytes.size() || !file->IsGood()) {
        m_lastError = "cannot write the file";
        return false;
    }
    return true;
}

// Tries the bare file name in the texture folder first: with folder "data\tex", "art\wood.tga" is
// looked for as "data\tex\wood.tga", then as given. The path changes only on a hit in the folder.
bool NiStream::LocateTexture(std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = GetTexturePath();
    if (!folder.empty()) {
        const std::string candidate = folder + "\\" + file;
        if (FileExists(candidate)) {
            path = candidate;
            return true;
        }
    }
    return FileExists(path);
}

void NiStream::PrepareTexture(NiSourceTexture& texture) {
    std::string path = texture.m_fileName;
    const bool found = LocateTexture(path);
    // Looked up after LocateTexture, so the key is the path found, or the stored name if none was.
    NiSourceTexture* shared = m_textureMap ? m_textureMap->Get(path) : nullptr;
    // An image already decoded is shared at once, even if the file is no longer found.
    if (shared && shared != &texture && shared->GetImage()) {
        texture.SetImage(shared->GetImage());
        return;
    }
    if (!found)
        AddWarning("texture \"" + texture.m_fileName + "\" not found");
    if (found && GetPrecacheTextures()) {
        texture.DeferImage(path);
        // Read now; a file that cannot be read is reported as on a first draw.
        if (!texture.AcquireImage())
            AddWarning("texture \"" + path + "\": " + texture.GetLoadError());
        else if (shared && shared != &texture)
            shared->SetImage(texture.GetImage());
    } else if (found) {
        // The registered texture has no image yet, so loading is left to it.
        if (shared && shared != &texture)
            texture.DeferImageTo(shared);
        else
            texture.DeferImage(path);
    }
    // The first texture for a path is registered, found or not; later ones never replace it.
    if (m_textureMap && !shared)
        m_textureMap->Set(path, &texture);
}

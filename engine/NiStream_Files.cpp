// The model stream's file side: opening model and texture files, finding
// textures, sharing their decoded images through the texture map.
#include <fstream>
#include <iterator>

#include "engine/NiImage.h"
#include "engine/NiPixelData.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiStream.h"
#include "engine/NiTextureMap.h"
#include "platform/FilePath.h"

namespace {

// Files larger than this are not models or textures the editor can use.
constexpr std::streamoff kMaxFileSize = 512ll * 1024 * 1024;

bool FileExists(const std::string& path) {
    std::ifstream in(platform::HostPath(path), std::ios::binary);
    return in.good();
}

} // namespace

bool NiReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::ifstream in(platform::HostPath(path), std::ios::binary);
    if (!in) {
        error = "cannot open file";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileSize) {
        error = "file is too large";
        return false;
    }
    in.seekg(0);
    bytes.resize(size_t(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read file";
        return false;
    }
    return true;
}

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
    if (!NiReadWholeFile(m_fileName, bytes, error)) {
        m_topObjects.clear();
        m_warnings.clear();
        m_lastError = error;
        return false;
    }
    const std::string name = m_fileName;
    const bool ok = Load(bytes.data(), bytes.size());
    m_fileName = name;
    return ok;
}

bool NiStream::Save(const char* path) {
    m_fileName = path ? path : "";
    std::vector<uint8_t> bytes;
    if (!Save(bytes))
        return false;
    // Written over from the start: a longer old file keeps its tail, as the
    // data-file layer's writers do.
    const std::string host = platform::HostPath(m_fileName);
    std::fstream out(host, std::ios::binary | std::ios::in | std::ios::out);
    if (!out.is_open()) {
        out.clear();
        out.open(host, std::ios::binary | std::ios::out | std::ios::trunc);
    }
    if (!out.is_open() || !out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())) ||
        !out.flush()) {
        m_lastError = "cannot write file";
        return false;
    }
    return true;
}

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
    NiSourceTexture* shared = m_textureMap ? m_textureMap->Get(path) : nullptr;
    if (shared && shared != &texture && shared->GetImage()) {
        texture.SetImage(shared->GetImage());
        return;
    }
    if (found && GetPrecacheTextures()) {
        NiImage image;
        std::string error;
        if (NiImage::LoadFile(path.c_str(), image, error)) {
            RefPtr<NiPixelData> pixels = image.ToPixelData();
            texture.SetImage(pixels);
            if (shared && shared != &texture)
                shared->SetImage(pixels);
        } else {
            AddWarning("texture \"" + path + "\": " + error);
        }
    }
    if (m_textureMap && !shared)
        m_textureMap->Set(path, &texture);
}

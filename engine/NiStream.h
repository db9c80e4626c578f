#pragma once
// The model stream: reads and writes model (".NIF") and keyframe (".KF") files
// of file version 4.0.0.2. A load fills the top-level object list from the
// file's footer; a save writes every object reachable from that list.
//
// Files are outside input: every count, length and link is checked before it
// is used, and a bad file ends the load with an error text (GetLastErrorMessage)
// instead of a crash. Blocks carry no size, so an unknown block type also ends
// the load.
//
// Classes are created by their type name through a registry. The engine's own
// classes are registered from the start; a program class (a node subclass, say)
// registers a create function and is then read and written by the code of its
// nearest engine base class.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/NiObject.h"

class NiTextureMap;
class NiSourceTexture;

class NiStream {
public:
    using CreateFunction = NiObject* (*)();

    NiStream();
    virtual ~NiStream();
    NiStream(const NiStream&) = delete;
    NiStream& operator=(const NiStream&) = delete;

    // Opens the file through the engine's file-open function. On failure the
    // top-level list is empty and GetLastErrorMessage() says why.
    bool Load(const char* path);
    bool Load(const uint8_t* data, size_t size);
    // Writes the top-level objects and everything they own.
    bool Save(const char* path);
    bool Save(std::vector<uint8_t>& bytes);

    unsigned GetObjectCount() const { return unsigned(m_topObjects.size()); }
    NiObject* GetObjectAt(unsigned i) const { return i < m_topObjects.size() ? m_topObjects[i].Get() : nullptr; }
    void InsertObject(NiObject* object);
    void RemoveAllObjects() { m_topObjects.clear(); }

    // Empty after a successful load or save.
    const char* GetLastErrorMessage() const { return m_lastError.c_str(); }
    // Problems a load met and mended or ignored (trailing bytes, bad floats, ...).
    const std::vector<std::string>& GetWarnings() const { return m_warnings; }
    // The file being read or written ("" for memory).
    const std::string& GetFileName() const { return m_fileName; }

    // Folder searched for texture files; kept per thread.
    static void SetTexturePath(const char* path);
    static const char* GetTexturePath();
    // Loaded textures are shared through this map (may be null: no sharing).
    void SetTextureMap(NiTextureMap* map) { m_textureMap = map; }
    NiTextureMap* GetTextureMap() const { return m_textureMap; }
    // Called once for each external texture a model names, with the path as
    // stored. May replace it by the path to open; gives false when not found.
    // The default looks in the texture search path, then at the path as stored.
    virtual bool LocateTexture(std::string& path);

    // When on (the default), textures are decoded as they are created, so the
    // renderer can upload them at once; when off they are decoded on first use.
    static void SetPrecacheTextures(bool on);
    static bool GetPrecacheTextures();

    // Registry of block type names. Registering a name again replaces its
    // create function.
    static void RegisterLoader(const char* typeName, CreateFunction create);
    static void UnregisterLoader(const char* typeName);
    static bool IsRegistered(const char* typeName);

    // Text written before the blocks.
    static constexpr const char* kHeaderText = "NetImmerse File Format, Version 4.0.0.2";
    static constexpr uint32_t kFileVersion = 0x04000002;

    // Called by the block readers for each external texture: finds the file,
    // reuses an image already in the texture map or decodes it (when precaching).
    void PrepareTexture(NiSourceTexture& texture);
    void AddWarning(std::string text) { m_warnings.push_back(std::move(text)); }

private:
    std::vector<RefPtr<NiObject>> m_topObjects;
    std::string m_lastError;
    std::vector<std::string> m_warnings;
    std::string m_fileName;
    NiTextureMap* m_textureMap = nullptr;
};

#pragma once
// Loaded textures by path, shared by every model stream (and the land
// textures), so that an image loaded for one model is reused by the next.
// Keys compare without regard to letter case, like the paths they are.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/RefPtr.h"

class NiSourceTexture;

class NiTextureMap {
public:
    explicit NiTextureMap(size_t buckets = 37);
    ~NiTextureMap();

    NiSourceTexture* Get(const std::string& path) const;
    void Set(const std::string& path, NiSourceTexture* texture);
    bool Remove(const std::string& path);
    void Clear() { m_map.clear(); }
    size_t Size() const { return m_map.size(); }
    bool Empty() const { return m_map.empty(); }
    // Visits every entry (path as first stored, texture).
    void ForEach(const std::function<void(const std::string&, NiSourceTexture*)>& visit) const;
    // Removes every entry whose texture nobody but the map holds; gives how many.
    size_t PurgeUnused();

private:
    struct Hash {
        size_t operator()(const std::string& s) const;
    };
    struct Equal {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::unordered_map<std::string, RefPtr<NiSourceTexture>, Hash, Equal> m_map;
};

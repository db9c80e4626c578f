/*
 * Looks up shared textures by path, treating letter case and slash direction as irrelevant. Hash
 * and Equal fold characters in the same way, which the map needs to find an entry under another
 * spelling. Entries hold counted references, and PurgeUnused uses those counts to find textures to
 * drop.
 */
#include "engine/NiTextureMap.h"

#include "engine/NiSourceTexture.h"

#include <cctype>

namespace {
// The cast is needed because tolower is undefined for negative char values other than EOF.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
} // namespace

// Folding happens before mixing, so "Land/A.dds" and "land\a.dds" give the same hash.
size_t NiTextureMap::Hash::operator()(const std::string& s) const {
    size_t h = 14695981039346656037ull;
    for (char c : s)
        h = (h ^ static_cast<unsigned char>(Lower(c == '/' ? '\\' : c))) * 1099511628211ull;
    return h;
}

bool NiTextureMap::Equal::operator()(const std::string& a, const std::string& b) const {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] == '/' ? '\\' : Lower(a[i]);
        const char y = b[i] == '/' ? '\\' : Lower(b[i]);
        if (x != y)
            return false;
    }
    return true;
}

NiTextureMap::NiTextureMap(size_t buckets) : m_map(buckets) {}
NiTextureMap::~NiTextureMap() = default;

NiSourceTexture* NiTextureMap::Get(const std::string& path) const {
    auto it = m_map.find(path);
    return it == m_map.end() ? nullptr : it->second.Get();
}

void NiTextureMap::Set(const std::string& path, NiSourceTexture* texture) {
    if (!texture) {
        Remove(path);
        return;
    }
    // For a path already present this replaces the texture but keeps the first spelling of the
    // key.
    m_map[path] = texture;
}

bool NiTextureMap::Remove(const std::string& path) { return m_map.erase(path) != 0; }

void NiTextureMap::ForEach(const std::function<void(const std::string&, NiSourceTexture*)>& visit) const {
    for (const auto& [path, texture] : m_map)
        visit(path, texture.Get());
}

size_t NiTextureMap::PurgeUnused() {
    size_t removed = 0;
    for (auto it = m_map.begin(); it != m_map.end();) {
        // A count of 1 is the map's own reference. The pointer is not null here, since Set turns
        // null into a removal.
        if (it->second->GetRefCount() == 1) {
            it = m_map.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

#pragma once
// Backend objects (buffers or textures) kept per source object: created on first
// use, re-uploaded only when the source's revision changes, released when the
// source has not been drawn for a while. The cache holds a counted reference to
// each source it keeps, so a source's address cannot be reused by another object
// while a stale entry for it exists.
#include <cstdint>
#include <unordered_map>

#include "engine/gl/RenderBackend.h"

namespace kgl {

// How the cache keeps a source alive; null functions for sources that need none.
struct SourceLifetime {
    void (*retain)(const void* key) = nullptr;
    void (*release)(const void* key) = nullptr;
};

template <typename View>
class ResourceCache {
public:
    struct Hooks {
        Handle (*create)(RenderBackend&, const View&);
        void (*update)(RenderBackend&, Handle, const View&);
        void (*destroy)(RenderBackend&, Handle);
    };

    ResourceCache(Hooks hooks, SourceLifetime lifetime) : hooks_(hooks), lifetime_(lifetime) {}
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;
    ~ResourceCache() { ReleaseSources(); }

    void SetLifetime(SourceLifetime lifetime) { lifetime_ = lifetime; }

    Handle Get(RenderBackend& backend, const View& view, std::uint32_t frame) {
        auto [it, added] = entries_.try_emplace(view.key);
        Entry& e = it->second;
        if (added) {
            e.handle = hooks_.create(backend, view);
            e.revision = view.revision;
            if (lifetime_.retain) lifetime_.retain(view.key);
            ++uploads_;
        } else if (e.revision != view.revision) {
            hooks_.update(backend, e.handle, view);
            e.revision = view.revision;
            ++uploads_;
        }
        e.lastFrame = frame;
        return e.handle;
    }

    // Releases entries not used since `frame - maxAge`.
    void Evict(RenderBackend& backend, std::uint32_t frame, std::uint32_t maxAge) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (frame - it->second.lastFrame > maxAge) {
                hooks_.destroy(backend, it->second.handle);
                if (lifetime_.release) lifetime_.release(it->first);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Clear(RenderBackend& backend) {
        for (auto& [key, e] : entries_) hooks_.destroy(backend, e.handle);
        ReleaseSources();
    }
    // Forgets every entry without touching the backend (its context is gone).
    void Abandon() { ReleaseSources(); }

    std::size_t Size() const { return entries_.size(); }
    std::uint64_t Uploads() const { return uploads_; }

private:
    struct Entry {
        Handle handle = 0;
        std::uint32_t revision = 0;
        std::uint32_t lastFrame = 0;
    };
    void ReleaseSources() {
        if (lifetime_.release)
            for (auto& [key, e] : entries_) lifetime_.release(key);
        entries_.clear();
    }

    Hooks hooks_;
    SourceLifetime lifetime_;
    std::unordered_map<const void*, Entry> entries_;
    std::uint64_t uploads_ = 0;
};

} // namespace kgl

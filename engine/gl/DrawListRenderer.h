#pragma once
// Carries a sorted draw list out on a backend: makes sure every geometry and
// texture has its backend object (uploading only what is new or changed), binds
// each state once per run of items that share it, and draws.
#include <cstdint>
#include <span>

#include "engine/gl/DrawList.h"
#include "engine/gl/RenderBackend.h"
#include "engine/gl/ResourceCache.h"

namespace kgl {

struct PassCounts {
    std::uint32_t draws = 0;
    std::uint32_t stateBinds = 0;
    std::uint32_t meshUploads = 0;
    std::uint32_t textureUploads = 0;
};

class DrawListRenderer {
public:
    explicit DrawListRenderer(RenderBackend& backend);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    void SetLifetimes(SourceLifetime meshes, SourceLifetime images);

    PassCounts Execute(const DrawList& list, const ViewTransform& view, std::span<const LightData> lights);
    // Call once per presented frame: ages the caches.
    void EndFrame();
    // Destroys every backend object (the context is still current).
    void ReleaseResources();
    // Forgets them (the context is already gone).
    void AbandonResources();

    std::size_t CachedMeshes() const { return meshes_.Size(); }
    std::size_t CachedTextures() const { return textures_.Size(); }

    // Frames an unused geometry or texture stays cached.
    static constexpr std::uint32_t kMaxAge = 300;

private:
    Handle TextureFor(const TextureSlot& slot);

    RenderBackend& backend_;
    ResourceCache<MeshView> meshes_;
    ResourceCache<ImageView> textures_;
    std::uint32_t frame_ = 1;
};

} // namespace kgl

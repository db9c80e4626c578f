/*
 * Walks a draw list in its sorted order and turns it into backend calls, taking mesh and texture
 * handles from two caches whose hooks create, update and destroy the backend's objects. Execute
 * passes the current frame number with every cache request, and EndFrame advances that number and
 * from time to time lets the caches evict. Unlike Execute, ReleaseResources and AbandonResources
 * empty the caches without touching the frame number.
 */
#include "engine/gl/DrawListRenderer.h"

namespace kgl {

namespace {

const ResourceCache<MeshView>::Hooks kMeshHooks{
    [](RenderBackend& b, const MeshView& v) { return b.CreateMesh(v); },
    [](RenderBackend& b, Handle h, const MeshView& v) { b.UpdateMesh(h, v); },
    [](RenderBackend& b, Handle h) { b.DestroyMesh(h); }};

const ResourceCache<ImageView>::Hooks kTextureHooks{
    [](RenderBackend& b, const ImageView& v) { return b.CreateTexture(v); },
    [](RenderBackend& b, Handle h, const ImageView& v) { b.UpdateTexture(h, v); },
    [](RenderBackend& b, Handle h) { b.DestroyTexture(h); }};

} // namespace

DrawListRenderer::DrawListRenderer(RenderBackend& backend)
    : backend_(backend), meshes_(kMeshHooks, {}), textures_(kTextureHooks, {}) {}

DrawListRenderer::~DrawListRenderer() = default;

void DrawListRenderer::SetLifetimes(SourceLifetime meshes, SourceLifetime images) {
    meshes_.SetLifetime(meshes);
    textures_.SetLifetime(images);
}

Handle DrawListRenderer::TextureFor(const TextureSlot& slot) {
    const ImageView* image = slot.image;
    // Handle 0 means no texture, so an empty slot or an image without pixels binds as untextured
    // and never reaches the cache.
    if (!image || !image->key || !image->rgba || image->width <= 0 || image->height <= 0) return 0;
    return textures_.Get(backend_, *image, frame_);
}

PassCounts DrawListRenderer::Execute(const DrawList& list, const ViewTransform& view,
                                     std::span<const LightData> lights) {
    PassCounts counts;
    const std::uint64_t meshUploads = meshes_.Uploads();
    const std::uint64_t textureUploads = textures_.Uploads();
    backend_.BeginPass(view, lights.data(), lights.size());
    // No item uses this index, so the first drawable item always binds its state. Skipped items
    // come before the comparison and cost no bind.
    std::uint32_t boundState = UINT32_MAX;
    for (std::uint32_t index : list.Order()) {
        const DrawItem& item = list.Item(index);
        if (!item.mesh.key || item.mesh.vertexCount == 0 || !item.mesh.positions) continue;
        if (item.state != boundState) {
            const RenderState& state = list.States()[item.state];
            backend_.BindState(state, TextureFor(state.base), TextureFor(state.decal));
            boundState = item.state;
            ++counts.stateBinds;
        }
        const Handle mesh = meshes_.Get(backend_, item.mesh, frame_);
        if (mesh == 0) continue;
        backend_.Draw(mesh, item.world, item.normalScale);
        ++counts.draws;
    }
    backend_.EndPass();
    // Uploads() is a running total; the difference from the value read before the pass is this
    // pass's share.
    counts.meshUploads = static_cast<std::uint32_t>(meshes_.Uploads() - meshUploads);
    counts.textureUploads = static_cast<std::uint32_t>(textures_.Uploads() - textureUploads);
    return counts;
}

void DrawListRenderer::EndFrame() {
    ++frame_;
    // Eviction runs on every 64th frame only, so an entry can outlive kMaxAge by some frames.
    if (frame_ % 64 == 0) {
        meshes_.Evict(backend_, frame_, kMaxAge);
        textures_.Evict(backend_, frame_, kMaxAge);
    }
}

void DrawListRenderer::ReleaseResources() {
    meshes_.Clear(backend_);
    textures_.Clear(backend_);
}

void DrawListRenderer::AbandonResources() {
    meshes_.Abandon();
    textures_.Abandon();
}

} // namespace kgl

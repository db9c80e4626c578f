/*
 * Stands in for a graphics API by counting calls and logging draws. BindState stores the current
 * state and textures, and each Draw copies them into its record, so a test can see what was in
 * force at that moment.
 */
#include "engine/gl/NullBackend.h"

namespace kgl {

Handle NullBackend::CreateMesh(const MeshView&) {
    ++meshCreates;
    // Meshes and textures share this counter, which starts at 1, so no handle is 0 or given to
    // both kinds.
    return next_++;
}
void NullBackend::UpdateMesh(Handle, const MeshView&) { ++meshUpdates; }
void NullBackend::DestroyMesh(Handle) { ++meshDestroys; }
Handle NullBackend::CreateTexture(const ImageView&) {
    ++textureCreates;
    return next_++;
}
void NullBackend::UpdateTexture(Handle, const ImageView&) { ++textureUpdates; }
void NullBackend::DestroyTexture(Handle) { ++textureDestroys; }

void NullBackend::Clear(const ViewTransform*, Vec3 color, float, bool, bool) {
    ++clears;
    lastClearColor = color;
}

void NullBackend::BeginPass(const ViewTransform&, const LightData* lights, std::size_t lightCount) {
    ++passes;
    // Replaces the previous pass's lights; only the latest pass can be inspected.
    passLights.assign(lights, lights + lightCount);
}

void NullBackend::BindState(const RenderState& state, Handle baseTexture, Handle decalTexture) {
    ++stateBinds;
    bound_ = state;
    boundBase_ = baseTexture;
    boundDecal_ = decalTexture;
}

void NullBackend::Draw(Handle mesh, const Mat4& world, float) {
    // Column 3 of the world matrix is the translation, enough to tell objects apart in the draw
    // order.
    draws.push_back({mesh, {world.At(0, 3), world.At(1, 3), world.At(2, 3)}, bound_, boundBase_, boundDecal_});
}

void NullBackend::EndPass() {}

// Handle numbering, the bound state, the last clear colour and the pass lights carry on unchanged.
void NullBackend::ResetCounts() {
    meshCreates = meshUpdates = meshDestroys = 0;
    textureCreates = textureUpdates = textureDestroys = 0;
    clears = passes = stateBinds = 0;
    draws.clear();
}

} // namespace kgl

#pragma once
// A backend without a graphics API: it hands out handles and records what was
// asked of it, so tests can check uploads, state changes and drawing order.
#include <cstdint>
#include <vector>

#include "engine/gl/RenderBackend.h"

namespace kgl {

class NullBackend : public RenderBackend {
public:
    struct DrawCall {
        Handle mesh;
        Vec3 translation;
        RenderState state; // the state bound when it was drawn
        Handle baseTexture, decalTexture;
    };

    Handle CreateMesh(const MeshView& mesh) override;
    void UpdateMesh(Handle h, const MeshView& mesh) override;
    void DestroyMesh(Handle h) override;
    Handle CreateTexture(const ImageView& image) override;
    void UpdateTexture(Handle h, const ImageView& image) override;
    void DestroyTexture(Handle h) override;
    void Clear(const ViewTransform* view, Vec3 color, float alpha, bool clearColor, bool clearDepth) override;
    void BeginPass(const ViewTransform& view, const LightData* lights, std::size_t lightCount) override;
    void BindState(const RenderState& state, Handle baseTexture, Handle decalTexture) override;
    void Draw(Handle mesh, const Mat4& world, float normalScale) override;
    void EndPass() override;

    void ResetCounts();

    int meshCreates = 0, meshUpdates = 0, meshDestroys = 0;
    int textureCreates = 0, textureUpdates = 0, textureDestroys = 0;
    int clears = 0, passes = 0, stateBinds = 0;
    Vec3 lastClearColor;
    std::vector<LightData> passLights;
    std::vector<DrawCall> draws;

private:
    Handle next_ = 1;
    RenderState bound_;
    Handle boundBase_ = 0, boundDecal_ = 0;
};

} // namespace kgl

#pragma once
// The OpenGL 3.3 core-profile backend. It draws into whatever framebuffer is
// bound in the context that is current when it is made and used; it owns the
// shader program, the buffers and the textures it creates in that context.
#include <memory>
#include <string>

#include "engine/gl/RenderBackend.h"

namespace kgl {

class GLBackend : public RenderBackend {
public:
    // Null with the reason in `error` when no suitable context is current.
    static std::unique_ptr<GLBackend> Create(std::string* error);
    ~GLBackend() override;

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

    // The full target size, for clears without a view.
    void SetTargetSize(int width, int height);
    // The framebuffer to draw into (the window's own is not always 0).
    void SetFramebuffer(unsigned int framebuffer);
    // Leaves out the largest mip levels of each texture uploaded from now on.
    void SetMipmapSkipLevel(int levels);
    // Off: textures are sampled from their largest level only.
    void SetMipmapping(bool on);
    // Waits until every command has been carried out (for timing and read-back).
    void Finish();

private:
    struct Impl;
    explicit GLBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace kgl

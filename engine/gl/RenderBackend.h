#pragma once
// The thin interface between what the renderer decides (buffers to upload,
// states, drawing order) and the graphics API that carries it out. The OpenGL
// backend draws pixels; the null backend records the calls for tests.
#include <cstddef>
#include <cstdint>

#include "engine/gl/ImageView.h"
#include "engine/gl/Mat4.h"
#include "engine/gl/MeshView.h"
#include "engine/gl/RenderState.h"
#include "engine/gl/ViewTransform.h"

namespace kgl {

using Handle = std::uint32_t; // 0 is never a valid handle

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual Handle CreateMesh(const MeshView& mesh) = 0;
    virtual void UpdateMesh(Handle h, const MeshView& mesh) = 0;
    virtual void DestroyMesh(Handle h) = 0;
    virtual Handle CreateTexture(const ImageView& image) = 0;
    virtual void UpdateTexture(Handle h, const ImageView& image) = 0;
    virtual void DestroyTexture(Handle h) = 0;

    // Clears the viewport of the view (or the whole target without a view).
    virtual void Clear(const ViewTransform* view, Vec3 color, float alpha, bool clearColor, bool clearDepth) = 0;
    // One camera's pass: the view and the frame's lights in world space.
    virtual void BeginPass(const ViewTransform& view, const LightData* lights, std::size_t lightCount) = 0;
    virtual void BindState(const RenderState& state, Handle baseTexture, Handle decalTexture) = 0;
    virtual void Draw(Handle mesh, const Mat4& world, float normalScale) = 0;
    virtual void EndPass() = 0;
};

} // namespace kgl

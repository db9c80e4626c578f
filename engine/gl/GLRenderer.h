#pragma once
// An OpenGL 3.3 core-profile renderer bound to one drawing target: an offscreen
// framebuffer (tests, screenshots) or a Qt OpenGL widget placed in a window
// (GLViewWidget). It clears, draws sorted draw lists through cameras,
// presents, and reads the picture back. Qt stays inside the implementation.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/gl/AdapterInfo.h"
#include "engine/gl/CameraView.h"
#include "engine/gl/DrawList.h"
#include "engine/gl/FrameStats.h"
#include "engine/gl/RenderState.h"
#include "engine/gl/ResourceCache.h"

namespace kgl {

class GLRenderer {
public:
    // Null with the reason in `error` (no display, no OpenGL 3.3 core profile, ...).
    // `samples` 0 for no multisampling.
    static std::unique_ptr<GLRenderer> CreateOffscreen(int width, int height, int samples, std::string* error);
    // Binds to a QWidget (passed untyped so this header needs no Qt): the
    // renderer adds an OpenGL child widget that fills it and follows its size.
    static std::unique_ptr<GLRenderer> CreateForWidget(void* qwidget, int samples, std::string* error);
    ~GLRenderer();

    // Readies the target for a frame; false when it cannot draw now (a window
    // not yet shown). Every other drawing call needs a successful BeginFrame.
    // The calls of a frame may be apart (events handled between them): each
    // draws into this target, whatever context was made current meanwhile.
    bool BeginFrame();
    void Clear(const CameraView* viewport, Vec3 color, bool clearColor, bool clearDepth);
    // Draws a sorted list through a camera.
    void DrawList(const CameraView& camera, const kgl::DrawList& list, std::span<const LightData> lights,
                  FrameStats* stats);
    // Finishes the frame and shows it (window) or completes it (offscreen).
    void EndFrame();

    int Width() const;
    int Height() const;
    // Offscreen targets only: a new size (contents are lost).
    bool Resize(int width, int height);
    // The last frame as 0xAARRGGBB pixels, top row first.
    bool ReadPixels(std::vector<std::uint32_t>& pixels, int& width, int& height);
    // Waits until the frame has been carried out (for timing).
    void Finish();

    void SetMipmapSkipLevel(int levels);
    void SetMipmapping(bool on);
    void SetSourceLifetimes(SourceLifetime meshes, SourceLifetime images);
    std::size_t CachedMeshes() const;
    std::size_t CachedTextures() const;

    const AdapterInfo& Adapter() const;
    // The adapter information without making a renderer (for the settings dialog).
    static AdapterInfo QueryAdapter();

    struct Impl;

private:
    explicit GLRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace kgl

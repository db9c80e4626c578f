#pragma once
// The engine's renderer on OpenGL 3.3: bound to one window (or an offscreen
// image), it clears, draws a scene through a camera and presents the frame.
//
// A frame: BeginFrame, ClearBuffer (through a camera's viewport or the whole
// target), DrawScene for each camera, DisplayFrame. ClearBuffer and DrawScene
// begin a frame themselves when none is open. Drawing culls by world bounds
// against the camera's frustum, skips hidden objects, draws opaque geometry
// sorted by state and then blended geometry through the sorter.
//
// Geometry is uploaded once per data object and again only when its revision
// moves; images once per image object, shared by every texture that shows it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/NiAVObject.h"
#include "engine/NiCamera.h"
#include "engine/NiColor.h"
#include "engine/NiRefObject.h"
#include "engine/RefPtr.h"
#include "engine/gl/AdapterInfo.h"
#include "engine/gl/FrameStats.h"
#include "engine/gl/NiAlphaAccumulator.h"
#include "platform/WinTypes.h"

namespace kgl {
class GLRenderer;
}

class NiGLRenderer : public NiRefObject {
public:
    enum ClearFlags : unsigned {
        CLEAR_BACKBUFFER = 0x1,
        CLEAR_STENCIL = 0x2,
        CLEAR_ZBUFFER = 0x4,
        CLEAR_ALL = 0x7,
    };

    // An offscreen target of the given size; null with the reason in `error`.
    static RefPtr<NiGLRenderer> CreateOffscreen(unsigned width, unsigned height, unsigned multisamples,
                                                std::string* error);
    // Draws into a window of the platform layer: an OpenGL child fills its client
    // area and follows its size, leaving input to the window. The target can
    // draw once the window is shown; it stops drawing when the window goes.
    static RefPtr<NiGLRenderer> Create(win::HWND window, unsigned multisamples, std::string* error);
    // The same for a QWidget (untyped here: no Qt in this header).
    static RefPtr<NiGLRenderer> CreateForWidget(void* qwidget, unsigned multisamples, std::string* error);

    ~NiGLRenderer() override;

    void SetBackgroundColor(const NiColor& color) { m_background = color; }
    const NiColor& GetBackgroundColor() const { return m_background; }
    void SetSorter(NiAlphaAccumulator* sorter) { m_sorter = sorter; }
    NiAlphaAccumulator* GetSorter() const { return m_sorter; }
    // Leaves out this many of the largest mip levels of textures uploaded from now on.
    void SetMipmapSkipLevel(unsigned levels);
    unsigned GetMipmapSkipLevel() const { return m_mipSkip; }
    // The renderer-wide mip-mapping switch (on by default): off, textures are
    // sampled from their largest level whatever their filter mode says.
    void SetMipmapping(bool on);
    bool GetMipmapping() const { return m_mipmapping; }

    bool BeginFrame();
    // Clears the camera's viewport (the whole target without a camera).
    void ClearBuffer(const NiCamera* camera, unsigned flags);
    // Draws `scene` (the camera's own scene when null) through the camera;
    // false when nothing could be drawn (no frame, no scene).
    bool DrawScene(NiCamera& camera, NiAVObject* scene = nullptr);
    // Ends the frame and shows it.
    void DisplayFrame();

    unsigned GetWidth() const;
    unsigned GetHeight() const;
    // Offscreen targets: a new size.
    bool Resize(unsigned width, unsigned height);
    // The last frame as 0xAARRGGBB, top row first.
    bool ReadPixels(std::vector<std::uint32_t>& pixels, unsigned& width, unsigned& height);
    // Waits until the GPU has carried out the frame (timing).
    void Finish();

    // Times and counts of the last frame (from BeginFrame to DisplayFrame).
    const kgl::FrameStats& GetFrameStats() const { return m_stats; }
    std::size_t GetCachedGeometryCount() const;
    std::size_t GetCachedTextureCount() const;

    const kgl::AdapterInfo& GetAdapterInfo() const;
    // Without making a renderer (the driver settings dialog).
    static kgl::AdapterInfo QueryAdapterInfo();

private:
    NiGLRenderer();
    struct Frame;

    std::unique_ptr<kgl::GLRenderer> m_gl;
    std::unique_ptr<Frame> m_frame;
    NiColor m_background{0.5f, 0.5f, 0.5f};
    RefPtr<NiAlphaAccumulator> m_sorter;
    unsigned m_mipSkip = 0;
    bool m_mipmapping = true;
    bool m_inFrame = false;
    kgl::FrameStats m_stats;
};

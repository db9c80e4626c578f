/*
 * Puts the engine's renderer interface on top of kgl::GLRenderer. A frame opens on the first
 * BeginFrame, ClearBuffer or DrawScene and stays open until DisplayFrame, with m_inFrame keeping
 * track. DrawScene has the collector turn the scene into a draw list and light table, which the GL
 * renderer then draws; both steps add to the same m_stats.
 */
#include "engine/gl/NiGLRenderer.h"

#include "engine/gl/GLRenderer.h"
#include "engine/gl/SceneCollector.h"

// Working storage kept between DrawScene calls, held by pointer so the header needs none of the
// collector's types.
struct NiGLRenderer::Frame {
    kgl::SceneCollector collector;
    kgl::DrawList list;
    std::vector<kgl::LightData> lights;
};

NiGLRenderer::NiGLRenderer() : m_frame(std::make_unique<Frame>()) {}

// Defined here because destroying the two unique_ptr members needs the complete Frame and
// GLRenderer types.
NiGLRenderer::~NiGLRenderer() = default;

RefPtr<NiGLRenderer> NiGLRenderer::CreateOffscreen(unsigned width, unsigned height, unsigned multisamples,
                                                   std::string* error) {
    auto gl = kgl::GLRenderer::CreateOffscreen(static_cast<int>(width), static_cast<int>(height),
                                               static_cast<int>(multisamples), error);
    // No object is made on failure, so the other methods can use m_gl without testing it.
    if (!gl) return nullptr;
    RefPtr<NiGLRenderer> r(new NiGLRenderer());
    // One lifetime each for the two kinds of source, geometry and images, handed over before
    // anything can be drawn.
    gl->SetSourceLifetimes(kgl::SceneCollector::EngineLifetime(), kgl::SceneCollector::EngineLifetime());
    r->m_gl = std::move(gl);
    return r;
}

RefPtr<NiGLRenderer> NiGLRenderer::CreateForWidget(void* qwidget, unsigned multisamples, std::string* error) {
    auto gl = kgl::GLRenderer::CreateForWidget(qwidget, static_cast<int>(multisamples), error);
    if (!gl) return nullptr;
    RefPtr<NiGLRenderer> r(new NiGLRenderer());
    gl->SetSourceLifetimes(kgl::SceneCollector::EngineLifetime(), kgl::SceneCollector::EngineLifetime());
    r->m_gl = std::move(gl);
    return r;
}

void NiGLRenderer::SetMipmapSkipLevel(unsigned levels) {
    m_mipSkip = levels;
    m_gl->SetMipmapSkipLevel(static_cast<int>(levels));
}

void NiGLRenderer::SetMipmapping(bool on) {
    m_mipmapping = on;
    m_gl->SetMipmapping(on);
}

bool NiGLRenderer::BeginFrame() {
    // Joining an open frame must not reset the statistics, or a second camera's DrawScene would
    // wipe the first one's counts.
    if (m_inFrame) return true;
    m_stats = {};
    // If the GL renderer refuses, the flag stays false and the next call tries again.
    m_inFrame = m_gl->BeginFrame();
    return m_inFrame;
}

void NiGLRenderer::ClearBuffer(const NiCamera* camera, unsigned flags) {
    if (!BeginFrame()) return;
    const kgl::Vec3 color{m_background.r, m_background.g, m_background.b};
    const bool clearColor = (flags & CLEAR_BACKBUFFER) != 0;
    // Depth and stencil share one switch: CLEAR_STENCIL alone (0x2) sets clearDepth too, while
    // CLEAR_BACKBUFFER (0x1) leaves it false.
    const bool clearDepth = (flags & (CLEAR_ZBUFFER | CLEAR_STENCIL)) != 0;
    if (camera) {
        const kgl::CameraView view = kgl::SceneCollector::ViewOf(*camera);
        m_gl->Clear(&view, color, clearColor, clearDepth);
    } else {
        m_gl->Clear(nullptr, color, clearColor, clearDepth);
    }
}

bool NiGLRenderer::DrawScene(NiCamera& camera, NiAVObject* scene) {
    if (!scene) scene = camera.GetScene();
    // The scene is tested first, so a call with nothing to draw does not open a frame.
    if (!scene || !BeginFrame()) return false;
    // Must come before Collect and ViewOf, which both work from this camera.
    camera.SetRenderTargetSize(GetWidth(), GetHeight());
    m_frame->collector.Collect(camera, *scene, m_sorter, m_frame->list, m_frame->lights, &m_stats);
    m_gl->DrawList(kgl::SceneCollector::ViewOf(camera), m_frame->list, m_frame->lights, &m_stats);
    return true;
}

void NiGLRenderer::DisplayFrame() {
    // Without an open frame there is nothing to present, so a repeated call does no harm.
    if (!m_inFrame) return;
    m_gl->EndFrame();
    m_inFrame = false;
}

unsigned NiGLRenderer::GetWidth() const { return static_cast<unsigned>(m_gl->Width()); }
unsigned NiGLRenderer::GetHeight() const { return static_cast<unsigned>(m_gl->Height()); }

bool NiGLRenderer::Resize(unsigned width, unsigned height) {
    return m_gl->Resize(static_cast<int>(width), static_cast<int>(height));
}

bool NiGLRenderer::ReadPixels(std::vector<std::uint32_t>& pixels, unsigned& width, unsigned& height) {
    int w = 0, h = 0;
    // On failure width and height keep the caller's values.
    if (!m_gl->ReadPixels(pixels, w, h)) return false;
    width = static_cast<unsigned>(w);
    height = static_cast<unsigned>(h);
    return true;
}

void NiGLRenderer::Finish() { m_gl->Finish(); }

std::size_t NiGLRenderer::GetCachedGeometryCount() const { return m_gl->CachedMeshes(); }
std::size_t NiGLRenderer::GetCachedTextureCount() const { return m_gl->CachedTextures(); }

const kgl::AdapterInfo& NiGLRenderer::GetAdapterInfo() const { return m_gl->Adapter(); }

kgl::AdapterInfo NiGLRenderer::QueryAdapterInfo() { return kgl::GLRenderer::QueryAdapter(); }

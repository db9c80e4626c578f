/*
 * Draws frames into either an offscreen framebuffer or an OpenGL child widget, with both hidden
 * behind one Impl interface so the frame logic is written once. A frame runs BeginFrame, then any
 * number of Clear and DrawList calls, then EndFrame, and the inFrame flag turns the calls between
 * into no-ops when BeginFrame failed. Bind makes the context current, creates the backend on first
 * use and passes it the framebuffer and size. Draw lists then go through DrawListRenderer, which
 * holds a reference to the backend and so must be destroyed before it. Settings are kept in Impl
 * as well, so a backend made later still gets them.
 */
#include "engine/gl/GLRenderer.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QScreen>
#include <QSurfaceFormat>

#include <chrono>

#include "engine/gl/DrawListRenderer.h"
#include "engine/gl/GLBackend.h"
#include "engine/gl/GLViewWidget.h"
#include "engine/gl/ViewTransform.h"

namespace kgl {

namespace {

QSurfaceFormat CoreFormat(int samples) {
    QSurfaceFormat fmt;
    fmt.setRenderableType(QSurfaceFormat::OpenGL);
    fmt.setVersion(3, 3);
    fmt.setProfile(QSurfaceFormat::CoreProfile);
    fmt.setDepthBufferSize(24);
    fmt.setStencilBufferSize(8);
    fmt.setAlphaBufferSize(8);
    // Left unset for 0 or 1, so the format keeps Qt's default of no multisampling.
    if (samples > 1) fmt.setSamples(samples);
    return fmt;
}

std::string GLString(QOpenGLFunctions* f, GLenum name) {
    const auto* s = reinterpret_cast<const char*>(f->glGetString(name));
    // glGetString returns null on an error, and building a std::string from null is undefined.
    return s ? s : "";
}

// Fills the adapter information from the current context.
AdapterInfo ReadAdapter(QOpenGLContext* ctx) {
    AdapterInfo info;
    QOpenGLFunctions* f = ctx->functions();
    info.vendor = GLString(f, GL_VENDOR);
    info.renderer = GLString(f, GL_RENDERER);
    info.version = GLString(f, GL_VERSION);
    info.shadingLanguage = GLString(f, GL_SHADING_LANGUAGE_VERSION);
    ParseDriverVersion(info.version, info.driverVersion);
    const std::string r = info.renderer;
    // A renderer counts as hardware unless its name contains one of these software rasterisers, so
    // an unknown name is taken as hardware.
    info.hardware = r.find("llvmpipe") == std::string::npos && r.find("softpipe") == std::string::npos &&
                    r.find("Software") == std::string::npos && r.find("swrast") == std::string::npos;
    GLint maxSamples = 0;
    f->glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    info.multisampleCounts.push_back(0);
    // Doubles from 2 up to the driver's limit but never past 16: a limit of 8 gives 0, 2, 4, 8.
    for (int s = 2; s <= maxSamples && s <= 16; s *= 2) info.multisampleCounts.push_back(s);
    for (QScreen* screen : QGuiApplication::screens()) {
        // Qt reports logical sizes, and the ratio turns them into device pixels: 1280x720 at 1.5
        // becomes 1920x1080.
        const QSize size = screen->size() * screen->devicePixelRatio();
        DisplayMode mode{static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()),
                         static_cast<unsigned>(screen->depth() >= 24 ? 32 : screen->depth()),
                         static_cast<int>(screen->refreshRate() + 0.5)};
        info.screenModes.push_back(mode);
    }
    info.modes = WindowModes(info.screenModes);
    return info;
}

} // namespace

// What differs between targets is virtual; the backend, its settings and the frame flag are
// shared. A derived destructor has to release the backend itself, because by the time this base is
// destroyed the derived context is already gone.
struct GLRenderer::Impl {
    virtual ~Impl() = default;
    virtual bool MakeCurrent() = 0;
    virtual GLuint Framebuffer() const = 0;
    virtual void Present() = 0;
    virtual void DoneCurrent() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Creates the backend once a context exists; false when it cannot.
    bool EnsureBackend() {
        if (backend) return true;
        std::string error;
        backend = GLBackend::Create(&error);
        if (!backend) {
            lastError = error;
            return false;
        }
        // Everything from here on runs once per backend: the stored lifetimes and mipmap settings
        // are applied again whenever a backend is made anew after ReleaseBackend.
        drawer = std::make_unique<DrawListRenderer>(*backend);
        drawer->SetLifetimes(meshLifetime, imageLifetime);
        backend->SetMipmapSkipLevel(mipSkip);
        backend->SetMipmapping(mipmaps);
        if (QOpenGLContext* ctx = QOpenGLContext::currentContext()) adapter = ReadAdapter(ctx);
        return true;
    }
    // Makes the target's context current and points the backend at its
    // framebuffer. Each call of a frame does this, not BeginFrame alone: events
    // handled between the calls may have made another context current (Qt
    // composes an OpenGL widget into its window through the window's context),
    // and what is drawn there is lost, and the vertex arrays made there are
    // unknown to ours, so the meshes cached with them would stop drawing.
    bool Bind() {
        if (!MakeCurrent() || !EnsureBackend()) return false;
        // Asked for on each bind, since Resize replaces the offscreen framebuffer and a widget's
        // size can change between calls.
        backend->SetFramebuffer(Framebuffer());
        backend->SetTargetSize(Width(), Height());
        return true;
    }
    // With the context current: destroys every GL object.
    void ReleaseBackend() {
        // The drawer gives back its cached resources through the backend, so it has to go while
        // the backend still exists.
        if (drawer) drawer->ReleaseResources();
        drawer.reset();
        backend.reset();
    }

    // Declared before the drawer, so that implicit destruction also removes the drawer first.
    std::unique_ptr<GLBackend> backend;
    std::unique_ptr<DrawListRenderer> drawer;
    SourceLifetime meshLifetime, imageLifetime;
    int mipSkip = 0;
    bool mipmaps = true;
    AdapterInfo adapter;
    std::string lastError;
    bool inFrame = false;
};

namespace {

class OffscreenTarget : public GLRenderer::Impl {
public:
    ~OffscreenTarget() override {
        // GL objects can only be deleted with their context current. A null context means Init
        // stopped before creating one, so there is nothing to release.
        if (context && context->makeCurrent(&surface)) {
            ReleaseBackend();
            fbo.reset();
            resolved.reset();
            context->doneCurrent();
        }
    }

    bool Init(int w, int h, int samplesWanted, std::string* error) {
        // The surface only serves to make the context current; drawing goes to the framebuffer
        // object, which is where multisampling is set.
        surface.setFormat(CoreFormat(0));
        surface.create();
        if (!surface.isValid()) {
            if (error) *error = "Unable to create an offscreen surface";
            return false;
        }
        context = std::make_unique<QOpenGLContext>();
        context->setFormat(CoreFormat(0));
        if (!context->create() || !context->makeCurrent(&surface)) {
            if (error) *error = "Unable to create an OpenGL 3.3 core context";
            return false;
        }
        // Set before MakeBuffers, which reads it to decide whether a resolve buffer is needed.
        samples = samplesWanted > 1 ? samplesWanted : 0;
        if (!MakeBuffers(w, h, error)) return false;
        if (!EnsureBackend()) {
            if (error) *error = lastError;
            return false;
        }
        return true;
    }

    // Needs the context current. Sizes below 1 are raised to 1. With multisampling a second,
    // single-sample buffer is made for ReadPixels, as glReadPixels cannot read a multisampled
    // framebuffer; without it, resolved stays null.
    bool MakeBuffers(int w, int h, std::string* error) {
        width = std::max(w, 1);
        height = std::max(h, 1);
        QOpenGLFramebufferObjectFormat fmt;
        fmt.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        fmt.setInternalTextureFormat(GL_RGBA8);
        fmt.setSamples(samples);
        fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, fmt);
        resolved.reset();
        if (samples > 0) {
            QOpenGLFramebufferObjectFormat plain;
            plain.setInternalTextureFormat(GL_RGBA8);
            resolved = std::make_unique<QOpenGLFramebufferObject>(width, height, plain);
        }
        if (!fbo->isValid() || (resolved && !resolved->isValid())) {
            if (error) *error = "Unable to create the frame buffer";
            return false;
        }
        return true;
    }

    bool MakeCurrent() override { return context->makeCurrent(&surface); }
    // Does nothing, so the offscreen context stays current after a frame.
    void DoneCurrent() override {}
    GLuint Framebuffer() const override { return fbo->handle(); }
    void Present() override { context->functions()->glFlush(); }
    int Width() const override { return width; }
    int Height() const override { return height; }

    // Members are destroyed in reverse order: the framebuffers first, then the context, and last
    // the surface it was made current on.
    QOffscreenSurface surface;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo, resolved;
    int width = 1, height = 1, samples = 0;
};

class WidgetTarget : public GLRenderer::Impl {
public:
    ~WidgetTarget() override {
        if (!widget) return;
        // The callback holds a raw pointer to this object, so it is cleared before the widget is
        // torn down and cannot call back into a target being destroyed.
        widget->SetOnContextLost(nullptr);
        if (widget->Initialised() && widget->context()) {
            widget->makeCurrent();
            ReleaseBackend();
            widget->doneCurrent();
        }
        delete widget.data();
    }

    bool MakeCurrent() override {
        // Fails until the widget has been initialised with a context, which is why BeginFrame can
        // return false for a window not yet shown.
        if (!widget || !widget->Initialised() || !widget->context() || !widget->isValid()) return false;
        widget->makeCurrent();
        return true;
    }
    void DoneCurrent() override {
        if (widget) widget->doneCurrent();
    }
    GLuint Framebuffer() const override { return widget ? widget->defaultFramebufferObject() : 0; }
    void Present() override {
        if (!widget) return;
        widget->context()->functions()->glFlush();
        // Only schedules a repaint; the picture reaches the window when Qt handles that event.
        widget->update();
    }
    int Width() const override {
        // Widget sizes are logical, while the backend works in device pixels: 800 wide at a ratio
        // of 1.5 gives 1200.
        return widget ? static_cast<int>(widget->width() * widget->devicePixelRatioF()) : 1;
    }
    int Height() const override {
        return widget ? static_cast<int>(widget->height() * widget->devicePixelRatioF()) : 1;
    }

    // Becomes null by itself when the parent window deletes its child widget first, so the methods
    // here test it before use.
    QPointer<GLViewWidget> widget;
};

} // namespace

std::unique_ptr<GLRenderer> GLRenderer::CreateOffscreen(int width, int height, int samples, std::string* error) {
    // Qt's surfaces and contexts need an application object, so this is tested before any is made.
    if (!QGuiApplication::instance()) {
        if (error) *error = "No display connection (no application object)";
        return nullptr;
    }
    auto target = std::make_unique<OffscreenTarget>();
    if (!target->Init(width, height, samples, error)) return nullptr;
    return std::unique_ptr<GLRenderer>(new GLRenderer(std::move(target)));
}

std::unique_ptr<GLRenderer> GLRenderer::CreateForWidget(void* qwidget, int samples, std::string* error) {
    auto* parent = static_cast<QWidget*>(qwidget);
    if (!parent) {
        if (error) *error = "No window to draw into";
        return nullptr;
    }
    auto target = std::make_unique<WidgetTarget>();
    auto* widget = new GLViewWidget(parent);
    if (samples > 1) {
        // Starts from the widget's own format to keep its other settings, and is set before the
        // widget is initialised, since a later change would have no effect.
        QSurfaceFormat fmt = widget->format();
        fmt.setSamples(samples);
        widget->setFormat(fmt);
    }
    target->widget = widget;
    WidgetTarget* raw = target.get();
    // The raw pointer stays valid when the unique_ptr is moved into the renderer, as the target
    // itself does not move. The backend is not made here but at the first successful Bind.
    widget->SetOnContextLost([raw] { raw->ReleaseBackend(); });
    return std::unique_ptr<GLRenderer>(new GLRenderer(std::move(target)));
}

GLRenderer::GLRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
GLRenderer::~GLRenderer() = default;

bool GLRenderer::BeginFrame() {
    impl_->inFrame = impl_->Bind();
    return impl_->inFrame;
}

void GLRenderer::Clear(const CameraView* viewport, Vec3 color, bool clearColor, bool clearDepth) {
    if (!impl_->inFrame || !impl_->Bind()) return;
    if (viewport) {
        // The view is built from the current target size; without a viewport the backend clears
        // the full target.
        const ViewTransform view(*viewport, impl_->Width(), impl_->Height());
        impl_->backend->Clear(&view, color, 1.0f, clearColor, clearDepth);
    } else {
        impl_->backend->Clear(nullptr, color, 1.0f, clearColor, clearDepth);
    }
}

void GLRenderer::DrawList(const CameraView& camera, const kgl::DrawList& list, std::span<const LightData> lights,
                          FrameStats* stats) {
    if (!impl_->inFrame || !impl_->Bind()) return;
    // Measures the time spent issuing commands on the CPU; the GPU may still be working on them
    // unless Finish is called.
    const auto t0 = std::chrono::steady_clock::now();
    const ViewTransform view(camera, impl_->Width(), impl_->Height());
    const PassCounts counts = impl_->drawer->Execute(list, view, lights);
    if (stats) {
        // Values are added rather than assigned, so one FrameStats can sum several lists; the
        // caller resets it.
        stats->drawMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        stats->draws += counts.draws;
        stats->stateBinds += counts.stateBinds;
        stats->meshUploads += counts.meshUploads;
        stats->textureUploads += counts.textureUploads;
    }
}

void GLRenderer::EndFrame() {
    if (!impl_->inFrame) return;
    // Cleared before binding, so the frame counts as ended even when the target can no longer be
    // bound.
    impl_->inFrame = false;
    if (!impl_->Bind()) return; // the target went away during the frame
    impl_->drawer->EndFrame();
    impl_->Present();
    impl_->DoneCurrent();
}

int GLRenderer::Width() const { return impl_->Width(); }
int GLRenderer::Height() const { return impl_->Height(); }

bool GLRenderer::Resize(int width, int height) {
    // A widget target follows its window instead, so the cast fails and the result is false. The
    // context and backend are kept, and the next Bind passes on the new framebuffer and size.
    auto* off = dynamic_cast<OffscreenTarget*>(impl_.get());
    if (!off || !off->MakeCurrent()) return false;
    return off->MakeBuffers(width, height, nullptr);
}

bool GLRenderer::ReadPixels(std::vector<std::uint32_t>& pixels, int& width, int& height) {
    if (!impl_->MakeCurrent()) return false;
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    auto* ef = ctx->extraFunctions();
    width = impl_->Width();
    height = impl_->Height();
    GLuint source = impl_->Framebuffer();
    if (auto* off = dynamic_cast<OffscreenTarget*>(impl_.get()); off && off->resolved) {
        // Averages the samples into the plain buffer, which is then the one read.
        QOpenGLFramebufferObject::blitFramebuffer(off->resolved.get(), off->fbo.get());
        source = off->resolved->handle();
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    ef->glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    // The buffer has no padding between rows, and an alignment of 1 makes GL write it that way.
    ef->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ef->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // GL returns the bottom row first, so rows are flipped: with a height of 3, output row 0
        // comes from row 2.
        const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + x * 4;
            // Bytes arrive as R, G, B, A: 10, 20, 30, FF in hex become 0xFF102030.
            pixels[static_cast<std::size_t>(y) * width + x] = (std::uint32_t(p[3]) << 24) |
                                                              (std::uint32_t(p[0]) << 16) |
                                                              (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    impl_->DoneCurrent();
    return true;
}

void GLRenderer::Finish() {
    if (impl_->backend && impl_->MakeCurrent()) impl_->backend->Finish();
}

void GLRenderer::SetMipmapSkipLevel(int levels) {
    impl_->mipSkip = levels;
    // No context is made current here, as the level only matters to later uploads.
    if (impl_->backend) impl_->backend->SetMipmapSkipLevel(levels);
}

void GLRenderer::SetMipmapping(bool on) {
    impl_->mipmaps = on;
    if (impl_->backend && impl_->MakeCurrent()) {
        impl_->backend->SetMipmapping(on);
        // During a frame the context is left current for the calls that follow.
        if (!impl_->inFrame) impl_->DoneCurrent();
    }
}

void GLRenderer::SetSourceLifetimes(SourceLifetime meshes, SourceLifetime images) {
    impl_->meshLifetime = meshes;
    impl_->imageLifetime = images;
    if (impl_->drawer) impl_->drawer->SetLifetimes(meshes, images);
}

// Zero until the first backend exists, and again after it is released.
std::size_t GLRenderer::CachedMeshes() const { return impl_->drawer ? impl_->drawer->CachedMeshes() : 0; }
std::size_t GLRenderer::CachedTextures() const { return impl_->drawer ? impl_->drawer->CachedTextures() : 0; }

// Filled when the backend is created: at once for an offscreen target, at the first successful
// BeginFrame for a widget.
const AdapterInfo& GLRenderer::Adapter() const { return impl_->adapter; }

AdapterInfo GLRenderer::QueryAdapter() {
    // Returned in its default state when there is no application object or no context can be made.
    AdapterInfo info;
    if (!QGuiApplication::instance()) return info;
    QOffscreenSurface surface;
    surface.setFormat(CoreFormat(0));
    surface.create();
    QOpenGLContext context;
    context.setFormat(CoreFormat(0));
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) return info;
    info = ReadAdapter(&context);
    context.doneCurrent();
    return info;
}

} // namespace kgl

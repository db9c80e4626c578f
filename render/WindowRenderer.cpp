/*
 * Keeps one renderer, a scene root and a list of cameras together and draws frames from them. The
 * constructor loads the settings and makes the renderer; after that a scene root is set, cameras
 * are made and given a frustum, and DrawFrame looks up the camera's cell for the renderer to use.
 * A cell holds its own reference to the renderer, so replacing the renderer means clearing and
 * refilling the cells as well as renderer_.
 */
#include "render/WindowRenderer.h"

#include "engine/gl/NiAlphaAccumulator.h"
#include "engine/gl/NiGLRenderer.h"
#include "platform/ui/Windows.h"

#include <algorithm>

using namespace win;

bool RendererExists = false;

WindowRenderer::WindowRenderer(HWND sizeWindow, HWND renderWindow)
    : sizeWindow_(sizeWindow), renderWindow_(renderWindow) {
    if (sizeWindow_) {
        RECT outer{};
        GetWindowRect(sizeWindow_, &outer);
        SetScreenWidth(static_cast<unsigned>(outer.right - outer.left + 1));
        SetScreenHeight(static_cast<unsigned>(outer.bottom - outer.top + 1));
    }
    SetScreenDepth(32);
    // A virtual call in a constructor reaches this class's Initialise even when a derived class
    // overrides it; ReleaseAll in the destructor behaves the same way.
    initialised_ = Initialise();
}

WindowRenderer::~WindowRenderer() {
    ReleaseAll();
}

bool WindowRenderer::Initialise() {
    if (sizeWindow_) {
        SetRegistryKey(kRendererSettingsKey);
        if (!LoadFromRegistry()) {
            // A first start: a window, at the depth every adapter offers.
            SetFullscreen(false);
            SetScreenDepth(16);
        }
    }
    if (!MakeRenderer()) return false;
    SaveToRegistry();
    return true;
}

bool WindowRenderer::MakeRenderer() {
    RECT client{};
    if (renderWindow_) GetClientRect(renderWindow_, &client);
    // Lets go of the old renderer before the new one is asked for; Recreate empties the camera
    // cells first so that they do not keep it alive.
    renderer_ = nullptr;
    // The client area replaces whatever size the settings held, and max keeps a negative
    // difference from wrapping to a huge unsigned value. Without a window both come out as 0.
    SetScreenWidth(static_cast<unsigned>(std::max(0, static_cast<int>(client.right - client.left))));
    SetScreenHeight(static_cast<unsigned>(std::max(0, static_cast<int>(client.bottom - client.top))));
    renderer_ = CreateRenderer(renderWindow_);
    RendererExists = renderer_ != nullptr;
    if (renderer_) {
        renderer_->SetMipmapping(GetMipmap());
        renderer_->SetSorter(new NiAlphaAccumulator(true));
        renderer_->SetBackgroundColor(background_);
    }
    UpdateSceneRoot();
    return renderer_ != nullptr;
}

void WindowRenderer::UpdateSceneRoot() {
    if (!sceneRoot_) return;
    sceneRoot_->UpdateProperties();
    sceneRoot_->UpdateEffects();
    sceneRoot_->Update(0.0f, true, true);
}

// Cameras already in the list keep their old scene here; each takes up the new root at its next
// SetFrustum or at Recreate.
void WindowRenderer::SetSceneRoot(NiNode* root) {
    sceneRoot_ = root;
    UpdateSceneRoot();
}

RefPtr<NiCamera>& WindowRenderer::NewCamera(RefPtr<NiCamera>& out) {
    auto cell = std::make_unique<CameraCell>();
    cell->camera = new NiCamera;
    cell->renderer = renderer_;
    cell->camera->SetScene(sceneRoot_);
    cell->camera->Update(0.0f, true, true);
    out = cell->camera;
    cameras_.push_back(std::move(cell));
    return out;
}

// At 800 by 600 the ratio is 0.75, so top and bottom are 0.375 and -0.375 while the width stays 1.
// With far at 200000 the near plane is 20; at 50000 the quotient is 5 and 12 wins.
void WindowRenderer::SetFrustum(NiCamera* camera, int width, int height, float far) {
    if (!camera) return;
    // A window shrunk to nothing keeps a usable ratio.
    const float ratio = static_cast<float>(std::max(height, 1)) / static_cast<float>(std::max(width, 1));
    NiFrustum frustum;
    frustum.m_fLeft = -0.5f;
    frustum.m_fRight = 0.5f;
    frustum.m_fTop = 0.5f * ratio;
    frustum.m_fBottom = -0.5f * ratio;
    // 12 at least, and no further than the depth buffer's range of 1 : 10000.
    frustum.m_fNear = std::max({12.0f, far / 10000.0f, 0.1f});
    frustum.m_fFar = far;
    camera->SetViewFrustum(frustum);
    camera->SetViewPort(NiViewport{0.0f, 1.0f, 1.0f, 0.0f});
    camera->SetScene(sceneRoot_);
    camera->Update(0.0f, true, true);
}

bool WindowRenderer::DrawFrame(NiCamera* camera) {
    CameraCell* cell = FindCell(camera);
    NiGLRenderer* renderer = cell ? cell->renderer.Get() : nullptr;
    if (!renderer || !renderer->BeginFrame()) return false;
    renderer->ClearBuffer(camera, NiGLRenderer::CLEAR_BACKBUFFER | NiGLRenderer::CLEAR_ZBUFFER);
    renderer->DrawScene(*camera);
    renderer->DisplayFrame();
    // Counts finished frames only; the early return above leaves it alone.
    ++frameCount_;
    return true;
}

bool WindowRenderer::Recreate() {
    for (auto& cell : cameras_)
        cell->renderer = nullptr;
    if (!MakeRenderer()) return false;
    for (auto& cell : cameras_) {
        cell->renderer = renderer_;
        cell->camera->SetScene(sceneRoot_);
        cell->camera->Update(0.0f, true, true);
    }
    return true;
}

void WindowRenderer::ReleaseAll() {
    for (auto& cell : cameras_) {
        cell->renderer = nullptr;
        // The camera's scene usually holds the camera: let go of it first.
        cell->camera->SetScene(nullptr);
    }
    cameras_.clear();
    renderer_ = nullptr;
    sceneRoot_ = nullptr;
}

void WindowRenderer::ResetBackgroundColor() {
    SetBackgroundColor(0.5f, 0.5f, 0.5f);
}

void WindowRenderer::SetBackgroundColor(float r, float g, float b) {
    // Kept as well as passed on, so that MakeRenderer can give the colour to the next renderer.
    background_ = NiColor(r, g, b);
    if (renderer_) renderer_->SetBackgroundColor(background_);
}

NiGLRenderer* WindowRenderer::GetCameraRenderer(const NiCamera* camera) const {
    for (const auto& cell : cameras_)
        if (cell->camera == camera) return cell->renderer;
    return nullptr;
}

WindowRenderer::CameraCell* WindowRenderer::FindCell(const NiCamera* camera) {
    for (auto& cell : cameras_)
        if (cell->camera == camera) return cell.get();
    return nullptr;
}

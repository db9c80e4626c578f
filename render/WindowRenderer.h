#pragma once
// One renderer bound to one window, drawing a scene root through cameras of
// its own. Its choices come from the renderer settings it is made of, kept in
// the registry when it is given a size window (whose outer size is the first
// back-buffer size). The render window has one through its render view; the
// Preview Window makes its own. Recreate replaces the renderer (after the
// driver settings changed) while the cameras and the scene stay.
#include "engine/NiCamera.h"
#include "engine/NiColor.h"
#include "engine/NiNode.h"
#include "engine/RefPtr.h"
#include "platform/WinTypes.h"
#include "render/RendererSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiGLRenderer;

// Whether the last renderer a window renderer tried to make exists.
extern bool RendererExists;

class WindowRenderer : public RendererSettings {
public:
    // The size window may be null: the settings then keep their defaults and
    // nothing is read from or written to the registry.
    WindowRenderer(win::HWND sizeWindow, win::HWND renderWindow);
    ~WindowRenderer() override;

    // Loads the settings (a first start draws in a window at 16 bits), makes
    // the renderer and saves the settings; false when no renderer was made.
    virtual bool Initialise();
    // Detaches the renderer from the cameras, releases the cameras, the
    // renderer and the scene root.
    virtual void ReleaseAll();
    // Clears the camera's viewport, draws the camera's scene and shows the
    // frame; false, with nothing drawn, while the camera has no renderer or
    // its window cannot be drawn on yet.
    virtual bool DrawFrame(NiCamera* camera);
    virtual void SetSceneRoot(NiNode* root);
    // A new camera on this renderer and scene root, kept in the camera list.
    virtual RefPtr<NiCamera>& NewCamera(RefPtr<NiCamera>& out);
    // Replaces the renderer; on failure the cameras are left without one and
    // the reason is in RendererErrorText.
    virtual bool Recreate();
    // A frustum of the window's proportions out to `far`, with the nearest
    // near plane the depth range allows (never below 12).
    virtual void SetFrustum(NiCamera* camera, int width, int height, float far);
    // A renderer for the render window's client area; true when one exists.
    virtual bool MakeRenderer();

    void ResetBackgroundColor();
    void SetBackgroundColor(float r, float g, float b);
    NiColor GetBackgroundColor() const { return background_; }

    NiGLRenderer* GetRenderer() const { return renderer_; }
    NiNode* GetSceneRoot() const { return sceneRoot_; }
    std::uint32_t GetFrameCount() const { return frameCount_; }
    bool IsInitialised() const { return initialised_; }
    win::HWND GetRenderWindow() const { return renderWindow_; }
    std::size_t GetCameraCount() const { return cameras_.size(); }
    // The renderer a camera of the list draws through; null when it has none
    // or is not in the list.
    NiGLRenderer* GetCameraRenderer(const NiCamera* camera) const;

private:
    struct CameraCell {
        RefPtr<NiCamera> camera;
        RefPtr<NiGLRenderer> renderer;
    };
    CameraCell* FindCell(const NiCamera* camera);
    void UpdateSceneRoot();

    NiColor background_{0.5f, 0.5f, 0.5f};
    RefPtr<NiNode> sceneRoot_;
    RefPtr<NiGLRenderer> renderer_;
    std::uint32_t frameCount_ = 0;
    win::HWND sizeWindow_;
    win::HWND renderWindow_;
    std::vector<std::unique_ptr<CameraCell>> cameras_;
    bool initialised_ = false;
};

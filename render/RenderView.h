#pragma once
// The render window's view: its window renderer, the camera node the camera
// moves with, and the camera under it. The camera looks along the node's y
// axis with the node's z axis up and its x axis to the right; the render
// window moves and turns the node.
#include "engine/NiCamera.h"
#include "engine/NiNode.h"
#include "engine/RefPtr.h"
#include "platform/WinTypes.h"

class WindowRenderer;
struct EditorSceneRoots;

struct RenderView {
    WindowRenderer* renderer = nullptr; // owned
    RefPtr<NiNode> cameraNode;
    NiCamera* camera = nullptr; // kept by the renderer's camera list
};

// The render window's view while the render window has one (null otherwise).
extern RenderView* TheRenderView;

// Makes the view's renderer on the scene root of `roots`, hangs a camera node
// with its camera under that root and gives the camera a frustum of the
// render window's outer size out to the clip distance ("Clip Dist"). The size
// window's outer size is the renderer's first back-buffer size. True.
bool CreateRenderView(EditorSceneRoots* roots, RenderView* view, win::HWND sizeWindow,
                      win::HWND renderWindow);
// Deletes the view's renderer and takes its camera node out of the scene. True.
bool ReleaseRenderView(RenderView* view);

// The camera node's translation and rotation (rows) of TheRenderView; false
// while there is none.
bool GetRenderViewCamera(float translation[3], float rotation[9]);
// Turns TheRenderView's camera node to the rotation (rows); nothing without one.
void SetRenderViewCameraRotation(const float rotation[9]);

#include "render/RenderView.h"

#include "engine/Matrix3.h"
#include "platform/ui/Windows.h"
#include "records/EditorSettingValues.h"
#include "render/SceneRoots.h"
#include "render/WindowRenderer.h"

using namespace win;

RenderView* TheRenderView = nullptr;

bool CreateRenderView(EditorSceneRoots* roots, RenderView* view, HWND sizeWindow, HWND renderWindow) {
    view->renderer = new WindowRenderer(sizeWindow, renderWindow);
    view->renderer->SetSceneRoot(roots->sceneRoot);
    view->cameraNode = new NiNode;
    RefPtr<NiCamera> camera;
    view->renderer->NewCamera(camera);
    view->camera = camera;
    view->cameraNode->AttachChild(camera);
    roots->sceneRoot->AttachChild(view->cameraNode);

    // The camera looks along its x axis: turn that onto the node's y axis,
    // its up (y) onto the node's z and its right (z) onto the node's x.
    Matrix3 rotation;
    rotation.SetRow(0, {0, 0, 1});
    rotation.SetRow(1, {1, 0, 0});
    rotation.SetRow(2, {0, 1, 0});
    camera->SetTranslate(0, 0, 0);
    camera->SetRotate(rotation);
    camera->Update(0.0f, true, true);

    RECT outer{};
    GetWindowRect(renderWindow, &outer);
    view->renderer->SetFrustum(camera, outer.right - outer.left, outer.bottom - outer.top, ClipDistance);
    // Picks can ask for rays before the first frame sets the size.
    RECT client{};
    GetClientRect(renderWindow, &client);
    camera->SetRenderTargetSize(static_cast<unsigned>(client.right - client.left),
                                static_cast<unsigned>(client.bottom - client.top));

    view->cameraNode->Update(0.0f, true, true);
    roots->sceneRoot->UpdateEffects();
    roots->sceneRoot->UpdateProperties();
    return true;
}

bool ReleaseRenderView(RenderView* view) {
    delete view->renderer;
    view->renderer = nullptr;
    view->camera = nullptr;
    // A view made again hangs a node of its own: this one leaves the scene.
    if (view->cameraNode)
        if (NiNode* parent = view->cameraNode->GetParent()) parent->DetachChild(view->cameraNode);
    view->cameraNode = nullptr;
    return true;
}

bool GetRenderViewCamera(float translation[3], float rotation[9]) {
    if (!TheRenderView || !TheRenderView->cameraNode) return false;
    const Point3 t = TheRenderView->cameraNode->GetTranslate();
    translation[0] = t.x;
    translation[1] = t.y;
    translation[2] = t.z;
    const Matrix3& r = TheRenderView->cameraNode->GetRotate();
    for (int row = 0; row < 3; ++row) {
        const Point3 values = r.GetRow(row);
        rotation[row * 3] = values.x;
        rotation[row * 3 + 1] = values.y;
        rotation[row * 3 + 2] = values.z;
    }
    return true;
}

void SetRenderViewCameraRotation(const float rotation[9]) {
    if (!TheRenderView || !TheRenderView->cameraNode) return;
    Matrix3 r;
    for (int row = 0; row < 3; ++row)
        r.SetRow(row, {rotation[row * 3], rotation[row * 3 + 1], rotation[row * 3 + 2]});
    TheRenderView->cameraNode->SetRotate(r);
    TheRenderView->cameraNode->Update(0.0f, true, true);
}

#pragma once
// The record under a pixel of the render window: a ray from the view's camera
// through the pixel into the object part of the scene; the first node above
// the nearest geometry hit that carries a record tie (VRK3ObjectExtraData as
// its first extra data) names the record. Landscape lies under another root
// and is never hit.
struct RenderView;
class VRK3Object;
struct EditorSceneRoots;

// x and y are client pixels of the render window. Null when nothing qualifies.
VRK3Object* PickVRK3Object(EditorSceneRoots* roots, RenderView* view, int x, int y);

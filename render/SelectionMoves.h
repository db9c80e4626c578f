#pragma once
// Moving, turning and scaling what the render window drags: the selected
// references, the selected path-grid point and the AI location marker. Moves
// follow the camera: a pixel of mouse travel moves a thing by its distance to
// the camera x "Obj Move" / 300, so a drag feels the same near and far. Grid
// and angle snapping, the axis locks and the rule that actors and the north
// marker only ever turn upright are decided here; the render window owns the
// mouse state and the undo records around a drag.
#include "engine/NiAVObject.h"
#include "engine/Point3.h"
#include "engine/RefPtr.h"

#include <list>

struct RenderView;
class VRK3Object;

// The nearest multiple of the grid, a half step going away from zero. A grid
// of 0 or less leaves the value as it is.
float SnapToGrid(float value, int grid);
// The angle brought into [0, 2pi).
float WrapAngle(float angle);
// The angle snapped toward zero to a multiple of the step (radians); a step of
// 0 or less leaves it as it is.
float SnapToAngle(float angle, float step);

// a and b are the mouse amounts in pixels the render window computes: with no
// axis lock a = dy and b = -dx, with lockY or lockX a = dx and b = dy.
bool DragSelection(RenderView* view, const std::list<VRK3Object*>& selection, int a, int b, bool lockY,
                   bool lockX, bool vertical);
// axis 1 = x, 2 = y, 3 = z; false when nothing was turned.
bool RotateSelection(RenderView* view, const std::list<VRK3Object*>& selection, int amount, int axis);
void ScaleSelection(RenderView* view, const std::list<VRK3Object*>& selection, int amount);
bool DragMarkerNode(RenderView* view, RefPtr<NiAVObject> node, int a, int b, bool lockY, bool lockX,
                    bool vertical, bool snap);
// The group turn's accumulated and applied angles back to 0.
void ResetRotationAccumulators();

// The camera's horizontal right direction (c, s) and the step factor k for a
// thing at `at`: what every move above uses. Exposed for the tests.
struct MoveFrame {
    float c = 0, s = 0, k = 0;
};
MoveFrame ComputeMoveFrame(RenderView* view, const Point3& at);
// One position moved by (a, b) as the locks say.
void ApplyMove(Point3& p, const MoveFrame& frame, int a, int b, bool lockY, bool lockX, bool vertical);

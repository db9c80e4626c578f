#pragma once
// Path-grid editing in the render window: while the Path Grid dialog hands
// the window a grid, the left button selects a point (Ctrl connects it to the
// selected one or cuts the link) and drags it, the right button adds a point
// where the camera ray meets an object or the land, and Delete removes the
// selected point.
#include "engine/Point3.h"
#include "platform/WinTypes.h"

struct RenderView;
struct RenderWindowState;
class NiAVObject;
class VRK3PathGrid;
class VRK3PathPoint;

namespace renderwindow {

// True when the message was the path-grid editing's to handle.
bool OnPathGridMouse(win::HWND window, RenderWindowState& s, win::UINT message, win::WPARAM wParam, int x,
                     int y);
bool OnPathGridKey(RenderWindowState& s, win::WPARAM key);

} // namespace renderwindow

// Moves a point by mouse amounts in the form DragSelection takes (with no
// axis lock a = dy, b = -dx); an exterior point stays inside its cell.
bool DragPathPoint(RenderView* view, VRK3PathPoint* point, int a, int b, bool lockY, bool lockX,
                   bool vertical);
// Where a new point goes for a camera ray: the nearer of the object and land
// hits (the object on a tie), else 500 units along the ray; for an exterior
// grid held inside the cell and made relative to its corner.
Point3 PlacePathPoint(VRK3PathGrid* grid, NiAVObject* objects, NiAVObject* land, const Point3& origin,
                      const Point3& direction);

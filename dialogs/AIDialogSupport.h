#pragma once
// What the AI Data dialog and the package dialogs share: texts of cells and
// number fields, the render window's messages (sent only while it is open),
// and the one location marker a package dialog may show.
#include "engine/Point3.h"
#include "engine/RefPtr.h"
#include "platform/ui/Windows.h"

#include <string>

class NiTriShape;
class VRK3Cell;
class VRK3Object;

// "%s - Interior", or the exterior form "%s - ( %i, %i )".
std::string AIPackCellText(VRK3Cell* cell);

// A field's text read as a float (text that is no number reads as 0).
float ReadFloatField(win::HWND dialog, int id);
void ShowFloatField(win::HWND dialog, int id, float value); // "%.2f"

// SendMessageA to the render window when it is open; 0 otherwise.
win::LRESULT SendToRenderWindow(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The target's ID as the "Target" field shows it ("" for none).
const char* AITargetID(VRK3Object* target);

// A package dialog's location marker: created and hung under the world's
// object root at the point, or moved there when shown already.
void ShowAILocationMarker(RefPtr<NiTriShape>& marker, const Point3& at);
// Takes a shown marker out of the scene, redraws the render window and
// releases the marker.
void RemoveAILocationMarker(RefPtr<NiTriShape>& marker);

// The render window's side of a position dialog: its request for the
// package's point (1049) and the point the user dragged the marker to (1050,
// taken at once and shown in the fields 1000 to 1002). True when the message
// was one of them.
// Without a package (x null) the message is taken and nothing changes.
bool HandleRenderWindowPoint(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                             float* x, float* y, float* z);

// The objects dropped from the Object Window (the selection collection's
// first object), or null when there is none.
VRK3Object* FirstDroppedObject();

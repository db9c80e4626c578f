/*
 * Turns mouse messages over the exterior into edits of the land: heights, softening, vertex
 * colours and textures. OnMouse chooses the stroke, a pick gives the land point, and
 * FindStrokeLand sets the land that the brush passes work on, or null where it may not be edited.
 * One shared state carries the anchor, cell and land of a stroke from press to release. Edits are
 * recorded for undo in pairs, before and after the change. The red circle that shows the brush is
 * a scene object, built and dropped by SetMode.
 */
#include "render/LandscapeEditing.h"

#include "engine/NiAlphaProperty.h"
#include "engine/NiCamera.h"
#include "engine/NiLines.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiNode.h"
#include "engine/NiVertexColorProperty.h"
#include "engine/NiZBufferProperty.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/Windows.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorSettingValues.h"
#include "render/RenderHelpers.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/SceneRoots.h"
#include "render/UndoList.h"
#include "world/LandTexture.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"

#include <cmath>

using namespace win;

namespace {

// The landscape dialog refreshes its controls from the brush settings.
constexpr UINT RefreshLandscapeDialog = 1048;
constexpr float VertexSpacing = 128.0f;

// The state of the one render window's landscape editing.
struct LandscapeState {
    RefPtr<NiLines> disc; // the brush circle while shown
    NiNode* discParent = nullptr;
    Point3 landPoint; // the land under the cursor at the last pick
    Point3 anchor;    // where the left stroke began
    VRK3Cell* brushCell = nullptr;
    VRK3Land* strokeLand = nullptr; // null when the brush cell is not editable
    bool leftStroke = false, rightStroke = false;
};

LandscapeState& State() {
    static LandscapeState state;
    return state;
}

// The land under a pixel; the last land point stays when nothing is hit.
Point3 PickLand(RenderWindowState& s, int x, int y) {
    LandscapeState& l = State();
    if (s.roots && s.roots->landscapePick && s.view && s.view->camera)
        PickLandPoint(s.roots->landscapePick.get(), s.view->camera, x, y, &l.landPoint, false);
    return l.landPoint;
}

// Finds the cell under the point and its land, which is edited only in the
// inner 3 x 3 cells of the loaded 5 x 5 grid.
void FindStrokeLand(const Point3& point) {
    LandscapeState& l = State();
    VRK* world = VRK::Current();
    DataHandler* handler = world ? world->GetDataHandler() : nullptr;
    if (!handler) {
        l.brushCell = nullptr;
        l.strokeLand = nullptr;
        return;
    }
    const std::int32_t gx = static_cast<std::int32_t>(std::lround(point.x)) >> 13;
    const std::int32_t gy = static_cast<std::int32_t>(std::lround(point.y)) >> 13;
    // Looked up each time: a cell kept from an earlier pick may have gone with a load.
    l.brushCell = static_cast<VRK3Cell*>(handler->FindExteriorCell(gx, gy));
    // Cleared before the search, so a cell in the outer ring, or one not yet loaded, does not
    // leave the land of an earlier call in place.
    l.strokeLand = nullptr;
    if (!l.brushCell) return;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            // With i and j from 1 to 3 the indexes run from 6 to 18, which leaves out the outer
            // ring of slots.
            const VRK::CellSlot& slot = world->GetSlot(VRK::GridSize * i + j);
            if (slot.state == VRK::CellSlot::Loaded && slot.cell == l.brushCell) {
                auto* land = static_cast<VRK3Land*>(l.brushCell->GetLandIfAny());
                // Land without its arrays is treated as no land, so callers need only test for
                // null.
                l.strokeLand = land && land->HasArrays() ? land : nullptr;
                return;
            }
        }
}

void Record(std::int32_t action, const Point3& centre, std::int32_t radius) {
    // Without an undo list the edit still happens, only unrecorded.
    if (!TheUndoList) return;
    LandChange change;
    change.centre = centre;
    change.radius = radius;
    TheUndoList->RecordLandChange(action, &change);
}

void MoveDisc(const Point3& point) {
    LandscapeState& l = State();
    if (!l.disc) return;
    l.disc->SetTranslate(point);
    l.disc->Update(0.0f, true, true);
}

void DropDisc() {
    LandscapeState& l = State();
    // The disc must leave its parent before the pointer here is dropped; otherwise the parent
    // would keep it and it would stay in the scene.
    if (l.disc && l.disc->GetParent()) l.disc->GetParent()->DetachChild(l.disc);
    l.disc = nullptr;
    l.discParent = nullptr;
}

void BuildDisc(NiNode* parent, const Point3& at) {
    constexpr int PointCount = 36;
    // The brush radius counts vertices, 128 units apart: a radius of 5 gives a circle of 640
    // units.
    const float r = static_cast<float>(LandscapeBrushRadius) * VertexSpacing;
    Point3 points[PointCount];
    NiColorA colors[PointCount];
    for (int i = 0; i < PointCount; ++i) {
        // Step 0 lies at (0, r) and step 9 at (r, 0). The last step is at 350 degrees, so the
        // first point is not doubled.
        const float angle = static_cast<float>(i) * 0.17453293f; // ten degrees
        points[i] = Point3(std::sin(angle) * r, std::cos(angle) * r, 0.0f);
        colors[i] = NiColorA{1, 0, 0, 1};
    }
    RefPtr<NiLines> disc = MakeRef<NiLines>(static_cast<std::uint16_t>(PointCount), points, colors, nullptr);
    disc->SetName("land mod rad disc");
    RefPtr<NiMaterialProperty> material = MakeRef<NiMaterialProperty>();
    material->SetName("bound radius: material");
    material->SetAmbientColor(NiColor(0, 0, 0));
    material->SetDiffuseColor(NiColor(0, 0, 0));
    material->SetEmittance(NiColor(1, 1, 1));
    disc->AttachProperty(material);
    RefPtr<NiAlphaProperty> alpha = MakeRef<NiAlphaProperty>();
    alpha->SetName("bound radius: alpha");
    alpha->SetAlphaBlending(true);
    alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    alpha->SetAlphaTesting(false);
    disc->AttachProperty(alpha);
    RefPtr<NiVertexColorProperty> vertexColor = MakeRef<NiVertexColorProperty>();
    vertexColor->SetName("bound radius: vertexcolor");
    // The vertex colours serve as the emitted light, and with emission alone in the lighting the
    // circle stays red in any scene light.
    vertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    vertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    disc->AttachProperty(vertexColor);
    RefPtr<NiZBufferProperty> depth = MakeRef<NiZBufferProperty>();
    // With neither test nor write the circle shows through hills and hides nothing drawn after it.
    depth->SetZBufferTest(false);
    depth->SetZBufferWrite(false);
    depth->SetTestFunction(NiZBufferProperty::TEST_LESSEQUAL);
    disc->AttachProperty(depth);
    disc->SetRotate(Matrix3::IDENTITY);
    disc->SetTranslate(at);
    parent->AttachChild(disc);
    disc->UpdateProperties();
    disc->Update(0.0f, true, true);
    State().disc = disc;
    State().discParent = parent;
}

bool Held(WPARAM wParam) {
    return (wParam & MK_CONTROL) != 0;
}

// With Ctrl and "Edit Colors" a press takes the colour under it for its button.
void PickColor(const Point3& point, std::uint32_t& color) {
    LandscapeState& l = State();
    PackedColor picked;
    // Off editable land, or where no colour is found, the button keeps the colour it had.
    if (!l.strokeLand || !l.strokeLand->GetVertexColor(point, picked)) return;
    // The top byte is dropped: 0xFF336699 is kept as 0x00336699.
    color = picked.argb & 0x00FFFFFFu;
    if (LandscapeSettingsOpen && LandscapeSettingsWindow)
        SendMessageA(LandscapeSettingsWindow, RefreshLandscapeDialog, 0, 0);
}

// The land is used without a test here, so callers must have checked strokeLand first.
void PaintColor(const Point3& point, std::uint32_t color) {
    Record(UndoList::LandColors, point, LandscapeBrushRadius);
    State().strokeLand->ColorBrushPass(point, PackedColor(color));
    Record(UndoList::LandColors, point, LandscapeBrushRadius);
}

// Softening (and flattening, which also reaches a ring beyond the brush)
// records a square five vertices wider than the brush.
void Soften(const Point3& point) {
    VRK3Land* land = State().strokeLand;
    Record(UndoList::LandHeights, point, LandscapeBrushRadius + 5);
    land->SoftenPass(point);
    // The softened heights are snapped before the second record, so that record holds the values
    // the land ends with.
    land->SnapHeightsPass(point);
    Record(UndoList::LandHeights, point, LandscapeBrushRadius + 5);
}

// Paints the square the point chooses unless it shows the selected texture
// already; "NONE" always paints.
void PaintTexture(const Point3& point) {
    VRK3Land* land = State().strokeLand;
    Point3 centre;
    // The point gives way to the centre of its paint square, so a drag inside one square tests and
    // paints the same place.
    if (!land->GetPaintSquareCentre(point, centre)) return;
    // Without this test a drag would add another pair of undo records for each move over a square
    // already painted.
    if (SelectedLandTexture && land->GetTextureAtPoint(centre) == SelectedLandTexture) return;
    if (SelectedLandTexture && SelectedLandTexture->IsDeleted()) return;
    Record(UndoList::LandTexture, centre, LandscapeBrushRadius);
    land->PaintTexture(centre);
    Record(UndoList::LandTexture, centre, LandscapeBrushRadius);
}

bool RaiseMode() {
    return !(LandscapeFlags & (LandscapeFlag::Flatten | LandscapeFlag::EditColors | LandscapeFlag::Soften));
}

// A press during a left stroke is ignored. The capture lets moves and the release arrive even from
// outside the window. Flatten changes nothing yet: the press only fixes the anchor, whose height
// the later moves aim for.
void LeftDown(HWND window, RenderWindowState& s, WPARAM wParam, int x, int y) {
    LandscapeState& l = State();
    if (l.leftStroke) return;
    l.leftStroke = true;
    SetCapture(window);
    s.downX = x;
    s.downY = y;
    l.anchor = PickLand(s, x, y);
    FindStrokeLand(l.anchor);
    if (!l.strokeLand) return;
    if (RaiseMode()) {
        // Recorded before the first change. Its partner comes at the release, so a whole raising
        // drag makes one pair.
        Record(UndoList::LandHeights, l.anchor, LandscapeBrushRadius);
    } else if (LandscapeFlags & LandscapeFlag::Soften) {
        Soften(l.landPoint);
    } else if (LandscapeFlags & LandscapeFlag::EditColors) {
        if (Held(wParam))
            PickColor(l.anchor, LandscapePaintColorA);
        else
            PaintColor(l.anchor, LandscapePaintColorA);
    }
    renderwindow::Redraw(s);
}

void LeftMove(RenderWindowState& s, int x, int y, int up) {
    LandscapeState& l = State();
    if (RaiseMode()) {
        // However far the mouse goes, the edit stays where the stroke began.
        if (!l.strokeLand) return;
        // The amount is the mouse travel since the last handled move, so successive moves add up.
        // With a sensitivity of 1, 10 pixels up pass 40.
        l.strokeLand->HeightBrushFalloffPass(l.anchor, static_cast<float>(up) * LandSensitivity * 4.0f);
        float height = l.anchor.z;
        l.strokeLand->GetLandHeight(l.anchor, height);
        MoveDisc(Point3(l.anchor.x, l.anchor.y, height));
        renderwindow::Redraw(s);
        return;
    }
    const Point3 point = PickLand(s, x, y);
    // A drag can cross into another cell, so the land is found anew at each of these moves and the
    // brush carries on there.
    FindStrokeLand(point);
    MoveDisc(point);
    renderwindow::Redraw(s);
    if (!l.strokeLand) return;
    if (LandscapeFlags & LandscapeFlag::EditColors) {
        PaintColor(point, LandscapePaintColorA);
    } else if (LandscapeFlags & LandscapeFlag::Flatten) {
        // The height where the stroke began, as a file stores heights.
        const float target = static_cast<float>(static_cast<std::int32_t>(std::lround(l.anchor.z)) & ~7);
        Record(UndoList::LandHeights, point, LandscapeBrushRadius + 5);
        // The second argument is a height here, not the travel that raising passes. Clearing the
        // low three bits takes it down to a multiple of 8: 1003 gives 1000 and -3 gives -8.
        l.strokeLand->HeightBrushFalloffPass(point, target);
        l.strokeLand->SnapHeightsPass(point);
        Record(UndoList::LandHeights, point, LandscapeBrushRadius + 5);
    } else if (LandscapeFlags & LandscapeFlag::Soften) {
        Soften(point);
    }
}

void LeftUp(RenderWindowState& s) {
    LandscapeState& l = State();
    if (!l.leftStroke) return;
    const bool raise = RaiseMode();
    // Raising leaves the heights unsnapped during the drag. They are snapped here, ahead of the
    // closing record, so that it holds the final values.
    if (l.strokeLand && !(LandscapeFlags & (LandscapeFlag::EditColors | LandscapeFlag::Soften)))
        l.strokeLand->SnapHeightsPass(l.anchor);
    l.leftStroke = false;
    // The state after the stroke pairs with the one recorded on the press.
    if (raise && l.strokeLand) Record(UndoList::LandHeights, l.anchor, LandscapeBrushRadius);
    ReleaseCapture();
    renderwindow::Redraw(s);
}

// Serves both the press and the moves of a right drag. With colours on it paints the second
// colour, otherwise the texture. With Ctrl and colours only the press picks; the moves just carry
// the disc along.
void RightStroke(RenderWindowState& s, WPARAM wParam, int x, int y, bool press) {
    LandscapeState& l = State();
    const Point3 point = PickLand(s, x, y);
    FindStrokeLand(point);
    if (!press) {
        MoveDisc(point);
        renderwindow::Redraw(s);
    }
    if (!l.strokeLand) return;
    if (!(LandscapeFlags & LandscapeFlag::EditColors)) {
        PaintTexture(point);
    } else if (!Held(wParam)) {
        PaintColor(point, LandscapePaintColorB);
    } else if (press) {
        PickColor(point, LandscapePaintColorB);
    }
    renderwindow::Redraw(s);
}

void Hover(RenderWindowState& s, int x, int y) {
    if (!(LandscapeFlags & LandscapeFlag::ShowEditRadius) || !State().disc) return;
    MoveDisc(PickLand(s, x, y));
    renderwindow::Redraw(s);
}

} // namespace

namespace landscapeedit {

bool IsActive(const RenderWindowState& s) {
    VRK* world = VRK::Current();
    return s.landscapeMode && world && !world->GetCurrentInterior();
}

// The old disc goes first, so calling this again while the mode is on rebuilds it with the current
// radius. The mode before the call is returned, which lets a caller restore it.
bool SetMode(RenderWindowState& s, bool on) {
    const bool previous = s.landscapeMode;
    s.landscapeMode = on;
    DropDisc();
    NiNode* parent = VRK::Current() ? VRK::Current()->GetObjectRoot() : nullptr;
    if (!parent && s.roots) parent = s.roots->objectRoot;
    if (on && (LandscapeFlags & LandscapeFlag::ShowEditRadius) && parent)
        BuildDisc(parent, PickLand(s, s.mouseX, s.mouseY));
    if (!on) {
        State().leftStroke = State().rightStroke = false;
        State().strokeLand = nullptr;
    }
    renderwindow::Redraw(s);
    s.cellsChanged = true;
    return previous;
}

bool OnMouse(HWND window, RenderWindowState& s, UINT message, WPARAM wParam, int x, int y) {
    if (!IsActive(s)) return false;
    LandscapeState& l = State();
    switch (message) {
    case WM_MOUSEMOVE: {
        // Returning before mouseX and mouseY change leaves the whole travel to whatever handles
        // the move instead.
        if (s.pan || s.shiftOrbit || s.holdV) return false;
        const int up = s.mouseY - y;
        // While a frame is due the move waits; the next one carries the whole way.
        if (s.dirty) return true;
        // Stored only when a move is handled. From 300, a skipped move to 297 and a handled one to
        // 290 give an up of 10, not 7.
        s.mouseX = x;
        s.mouseY = y;
        if (l.leftStroke)
            LeftMove(s, x, y, up);
        else if (l.rightStroke)
            RightStroke(s, wParam, x, y, false);
        else
            Hover(s, x, y);
        return true;
    }
    case WM_LBUTTONDOWN:
        s.leftDown = true;
        LeftDown(window, s, wParam, x, y);
        return true;
    case WM_LBUTTONUP:
        s.leftDown = false;
        LeftUp(s);
        return true;
    case WM_RBUTTONDOWN:
        if (l.rightStroke) return true;
        l.rightStroke = true;
        RightStroke(s, wParam, x, y, true);
        return true;
    case WM_RBUTTONUP:
        // Right strokes record both halves at each step, so the release has no record to close.
        l.rightStroke = false;
        return true;
    default:
        return false;
    }
}

void Reset(RenderWindowState&) {
    DropDisc();
    LandscapeState& l = State();
    l.leftStroke = l.rightStroke = false;
    // These pointers do not own the cell or the land, so they are cleared here and the next press
    // looks both up again.
    l.brushCell = nullptr;
    l.strokeLand = nullptr;
}

} // namespace landscapeedit

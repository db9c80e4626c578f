// The scene display of a path grid: a red (blue for a user point) marker per
// point, yellow double lines for its connections and a green square around
// the selected point, under one node that sits on the cell's corner.
#include "engine/NiLines.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/NiVertexColorProperty.h"
#include "records/EditorHooks.h"
#include "records/StatusHooks.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3PathGrid.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Markers float a little above their point.
constexpr float MarkerLift = 5.0f;
// The two lines of a level connection therefore run 60 units apart.
constexpr float LineOffset = 30.0f;
// Wider than the marker, whose corners reach 30 units out, so the square stays visible around it.
constexpr float SquareHalf = 45.0f;

const NiColorA Red{1, 0, 0, 1}, Blue{0, 0, 1, 1}, Yellow{1, 1, 0, 1}, Green{0, 1, 0, 1};

// The number is the point's index when the marker is built, for example "PGPt -7"; a later change
// in the list's order does not rename existing nodes.
std::string MarkerName(const VRK3PathPoint& point) {
    char name[32];
    std::snprintf(name, sizeof name, "PGPt -%i", point.GetIndex());
    return name;
}

Point3 Lifted(const VRK3PathPoint& point) {
    return point.GetPosition() + Point3(0, 0, MarkerLift);
}

// Vertex 0 is the top, 1 to 4 the ring around the middle and 5 the bottom. The first four
// triangles join the top to the ring, the last four the bottom, all wound to face outwards. The
// normals and bound are computed from these arrays, so they come last.
RefPtr<NiTriShape> MakeOctahedron(const NiColorA& color) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData();
    data->m_vertices = {{0, 0, 42}, {-30, 30, 0}, {30, 30, 0}, {30, -30, 0}, {-30, -30, 0}, {0, 0, -42}};
    data->m_colors.assign(6, color);
    data->m_triangles = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 5, 2, 3, 5, 3, 4, 5, 4, 1, 5};
    data->CalculateNormals();
    data->UpdateBound();
    return new NiTriShape(data);
}

// Two parallel segments to each drawn connection, 30 units to either side.
RefPtr<NiLines> MakeConnectionLines(const VRK3PathPoint& point, const std::vector<VRK3PathPoint*>& others) {
    std::vector<Point3> vertices;
    std::vector<bool> connect;
    const Point3 from = Lifted(point);
    for (const VRK3PathPoint* other : others) {
        const Point3 to = Lifted(*other);
        // The side vector is the unit direction turned a quarter in the horizontal plane. From (0,
        // 0, 0) to (100, 0, 0) the direction is (-1, 0, 0) and the side (0, 30, 0). Height counts
        // in the length, so steep connections get closer lines: a run of 60 with a rise of 80
        // gives 18 instead of 30. The length test avoids dividing by zero for two points on one
        // spot.
        Point3 d = from - to;
        const float length = d.Length();
        Point3 side;
        if (length > 0.000001f) {
            d = d * (1.0f / length);
            side = Point3(d.y, -d.x, 0) * LineOffset;
        }
        for (const Point3& offset : {side, side * -1.0f}) {
            // Vertices are made relative to the point but keep the lift, which is why UpdateMarker
            // moves the lines down by the same amount.
            vertices.push_back(from + offset - point.GetPosition());
            vertices.push_back(to + offset - point.GetPosition());
            // A flag tells whether its vertex is joined to the next one: true then false draws one
            // segment and keeps it apart from the following pair.
            connect.push_back(true);
            connect.push_back(false);
        }
    }
    std::vector<NiColorA> colors(vertices.size(), Yellow);
    // std::vector<bool> packs its bits and cannot hand out a bool pointer, so the flags are copied
    // to a plain array.
    std::unique_ptr<bool[]> flags(new bool[connect.size()]);
    for (std::size_t i = 0; i < connect.size(); ++i)
        flags[i] = connect[i];
    // Each connection takes four vertices, so even MaxConnections gives 1020, well within 16 bits.
    return new NiLines(static_cast<std::uint16_t>(vertices.size()), vertices.data(), colors.data(),
                       flags.get());
}

RefPtr<NiLines> MakeSelectionSquare() {
    const Point3 corners[4] = {{-SquareHalf, -SquareHalf, 0},
                               {-SquareHalf, SquareHalf, 0},
                               {SquareHalf, SquareHalf, 0},
                               {SquareHalf, -SquareHalf, 0}};
    const NiColorA colors[4] = {Green, Green, Green, Green};
    // The last flag joins the fourth corner back to the first and closes the square.
    const bool connect[4] = {true, true, true, true};
    return new NiLines(4, corners, colors, connect);
}

void RefreshSubtree(NiAVObject* node) {
    node->UpdateProperties();
    node->UpdateEffects();
    node->Update(0.0f, false, true);
}

} // namespace

void VRK3PathPoint::ReleaseNode() {
    if (!node_) return;
    if (NiNode* parent = node_->GetParent()) parent->DetachChild(node_);
    node_ = nullptr;
}

// Replaces any marker the point already has. Draw asks only for connections to later points, so a
// mutual link between points 2 and 5 is drawn once, by point 2.
void VRK3PathPoint::UpdateMarker(NiNode* parent, bool allConnections) {
    std::vector<VRK3PathPoint*> drawn;
    const std::int32_t index = GetIndex();
    for (LinkListNode* link = connections_.Head(); link; link = link->next) {
        VRK3PathPoint* other = link->As<VRK3PathPoint>();
        if (allConnections || other->GetIndex() > index) drawn.push_back(other);
    }
    ReleaseNode();
    // Child slots are fixed: 0 holds the marker, 1 the lines if there are any, 2 the selection
    // square, which RemoveMarker detaches by that number.
    node_ = new NiNode(3);
    const std::string name = MarkerName(*this);
    node_->SetName(name);
    node_->SetTranslate(Lifted(*this));
    RefPtr<NiTriShape> marker = MakeOctahedron(userPoint_ ? Blue : Red);
    marker->SetName(name);
    node_->SetAt(0, marker);
    if (!drawn.empty()) {
        RefPtr<NiLines> lines = MakeConnectionLines(*this, drawn);
        lines->SetName(name);
        // The lines hang under the point's node, which is already lifted.
        lines->SetTranslate(Point3(0, 0, -MarkerLift));
        node_->SetAt(1, lines);
    }
    if (parent) parent->AttachChild(node_, true);
    // The selection outlives the node, so a rebuilt marker gets its square back.
    if (selected_) ShowSelection();
}

void VRK3PathPoint::ShowSelection() {
    // A point selected while the grid is not drawn has no node; the flag alone is kept and
    // UpdateMarker adds the square later.
    if (!node_) return;
    RefPtr<NiLines> square = MakeSelectionSquare();
    square->SetName(MarkerName(*this));
    node_->SetAt(2, square);
}

void VRK3PathPoint::BuildMarker() {
    selected_ = true;
    ShowSelection();
    if (grid_) grid_->RefreshNode();
    RedrawRenderWindow();
}

void VRK3PathPoint::RemoveMarker() {
    selected_ = false;
    if (node_) node_->DetachChildAt(2);
    if (grid_) grid_->RefreshNode();
    RedrawRenderWindow();
}

void VRK3PathGrid::RefreshNode() {
    if (node_) RefreshSubtree(node_);
}

void VRK3PathGrid::Draw() {
    shown_ = true;
    if (node_) Undraw();
    // Set again because Undraw clears it.
    shown_ = true;
    node_ = new NiNode();
    node_->SetName("PathGrid");
    VRK3Land* land = nullptr;
    if (cell_ && !cell_->IsInterior()) {
        land = static_cast<VRK3Land*>(cell_->GetLand());
        // The node's place comes from the land, so without loaded land the grid counts as shown
        // but its node stays empty and unattached.
        if (!land || !land->IsDataLoaded()) return;
    }
    RefPtr<NiTexturingProperty> texturing = new NiTexturingProperty();
    node_->AttachProperty(texturing);
    RefPtr<NiVertexColorProperty> colors = new NiVertexColorProperty();
    // The vertex colours serve as emissive light and only that is used, so markers and lines keep
    // their colours whatever the scene's lighting.
    colors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    colors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    node_->AttachProperty(colors);
    LoadPoints();
    ShowStatusText(2, "Drawing Grid...");
    const std::uint32_t count = points_.Count();
    std::uint32_t done = 0, shownPercent = 0;
    char text[48];
    for (LinkListNode* node = points_.Head(); node; node = node->next) {
        node->As<VRK3PathPoint>()->UpdateMarker(node_, false);
        // The division is reached only with at least one point. Text is sent only when the whole
        // percentage rises: with 300 points, first at the third.
        const std::uint32_t percent = ++done * 100 / count;
        if (percent > shownPercent) {
            shownPercent = percent;
            std::snprintf(text, sizeof text, "Drawing Grid...%u%%", percent);
            ShowStatusText(2, text);
        }
    }
    ShowStatusText(2, "Done!");
    // Outside, the points count from the cell's corner, so the whole node moves there; inside it
    // stays at the origin.
    if (land && land->GetLandNode()) node_->SetTranslate(land->GetLandNode()->GetWorldTranslate());
    if (VRK* world = VRK::Current())
        if (NiNode* root = world->GetObjectRoot()) root->AttachChild(node_, true);
    // Comes after attaching, since world transforms and inherited properties depend on the parent.
    RefreshSubtree(node_);
    RedrawRenderWindow();
}

// The points' nodes are released first, even without a grid node, so that no point keeps a marker
// from the old display.
void VRK3PathGrid::Undraw() {
    shown_ = false;
    for (LinkListNode* node = points_.Head(); node; node = node->next)
        node->As<VRK3PathPoint>()->ReleaseNode();
    if (!node_) return;
    NiNode* parent = node_->GetParent();
    if (parent) {
        parent->DetachChild(node_);
        parent->Update(0.0f, false, true);
    }
    node_ = nullptr;
    RedrawRenderWindow();
}

// A reference in the scene: its node, the extra data that leads a pick back
// to it, the bound lines of a selected reference and the door markers.
#include "WorldTestSupport.h"
#include "engine/NiLines.h"
#include "engine/NiPick.h"
#include "engine/NiStringExtraData.h"
#include "engine/NiTriShape.h"
#include "engine/NiZVAnimationManager.h"
#include "records/VRK3ObjectExtraData.h"
#include "tests/engine/EngineTestScenes.h"
#include "world/BuiltInObjects.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace world_test;

// Fixture for tests that build scene nodes. Some of them install world services, which outlive a
// single test unless they are reset.
class ReferenceSceneTest : public WorldTest {
protected:
    // Puts empty services back, so a selection callback from one test cannot answer in the next
    // one.
    ~ReferenceSceneTest() override { SetWorldServices({}); }

    // An object whose model is a unit square with two texts and a stray extra data.
    TestObject* Square(const char* id) {
        // The build function makes a new node tree at each call. The plain extra data stands
        // before the texts to show that picking the first text goes by type and not by position.
        // Bounds are set apart from the geometry, and the bound lines are drawn from them.
        TestObject* object = Add("STAT", id);
        object->build = [] {
            RefPtr<NiNode> root = new NiNode();
            root->AttachChild(enginetest::MakeSquare("square", Point3()));
            root->AppendExtraData(new NiExtraData());
            root->AppendExtraData(new NiStringExtraData("first text"));
            root->AppendExtraData(new NiStringExtraData("second text"));
            return root;
        };
        object->SetBounds(Point3(-0.5f, -0.5f, 0), Point3(0.5f, 0.5f, 1));
        return object;
    }
};

TEST_F(ReferenceSceneTest, TheNodeIsPlacedAndCarriesTheReferenceFirstAndOneText) {
    VRK3Reference* reference = Place(NewExterior(0, 0), Square("tile"), Point3(100, 200, 300));
    reference->GetPlacement()->rotation = Point3(0, 0, 1.0f);
    // Rotation and scale are set before the first GetSceneNode, since the node takes its transform
    // from the reference when it is built.
    reference->SetScale(1.5f, true);
    NiAVObject* node = reference->GetSceneNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetTranslate(), Point3(100, 200, 300));
    EXPECT_EQ(node->GetRotate(), reference->GetRotationMatrix());
    EXPECT_FLOAT_EQ(node->GetScale(), 1.5f);
    const auto& extras = node->GetExtraDataList();
    // The model came with three extra data, and two remain: the one that ties the node to its
    // reference, put first, and the first text. The plain one and the second text are gone.
    ASSERT_EQ(extras.size(), 2u);
    auto* tie = NiDynamicCast<VRK3ObjectExtraData>(extras[0].Get());
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->GetObject(), reference);
    auto* text = NiDynamicCast<NiStringExtraData>(extras[1].Get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), "first text");
    // Later calls return the same node, so changes made to it on screen are not lost.
    EXPECT_EQ(reference->GetSceneNode(), node) << "built once";
    reference->SetDeleted(true);
    EXPECT_EQ(reference->GetSceneNode(), nullptr);
}

TEST_F(ReferenceSceneTest, ThePickOfItsGeometryFindsTheReference) {
    VRK3Cell* cell = NewExterior(0, 0);
    VRK3Reference* near = Place(cell, Square("near"), Point3(0, 0, 10));
    VRK3Reference* far = Place(cell, Square("far"), Point3(0, 0, 0));
    // GetSceneNode builds a node but does not hang it in the scene, so the test attaches both
    // itself.
    for (VRK3Reference* reference : {near, far})
        cell->Get3DNode()->AttachChild(reference->GetSceneNode());
    // Works out the world transforms. Without it the pick would not see the squares where they
    // were placed.
    cell->Get3DNode()->Update(0.0f);
    NiPick pick;
    pick.SetTarget(cell->Get3DNode());
    // The ray starts at z = 100 and points down through both squares, meeting near (z = 10) after
    // 90 units and far (z = 0) after 100, hence the expected order.
    ASSERT_TRUE(pick.Pick(Point3(0.1f, 0.1f, 100), Point3(0, 0, -1)));
    ASSERT_EQ(pick.GetSize(), 2u);
    EXPECT_EQ(ReferenceOfNode(pick.GetResults()[0].GetAVObject()), near);
    EXPECT_EQ(ReferenceOfNode(pick.GetResults()[1].GetAVObject()), far);
    // The cell's own node carries no tie to a reference, so the search ends with null.
    EXPECT_EQ(ReferenceOfNode(cell->Get3DNode()), nullptr);
}

TEST_F(ReferenceSceneTest, ANewNodeTakesTheOldOnesPlaceInTheScene) {
    VRK3Cell* cell = NewExterior(0, 0);
    VRK3Reference* reference = Place(cell, Square("tile"), Point3(5, 6, 7));
    NiAVObject* old = reference->GetSceneNode();
    cell->Get3DNode()->AttachChild(old);
    // The node now differs from the stored placement of (5, 6, 7). The replacement must copy the
    // transform of the old node; taking the placement would undo the drag.
    old->SetTranslate(Point3(50, 60, 70)); // dragged on screen
    Matrix3 turned;
    turned.MakeZRotation(0.5f);
    old->SetRotate(turned);
    // Held by its own pointer, so it can still be examined after the reference has let go of it
    // below.
    RefPtr<NiNode> replacement = new NiNode();
    reference->SetSceneNode(replacement);
    EXPECT_EQ(old->GetParent(), nullptr);
    EXPECT_EQ(replacement->GetParent(), cell->Get3DNodeIfAny());
    EXPECT_EQ(replacement->GetTranslate(), Point3(50, 60, 70));
    EXPECT_EQ(replacement->GetRotate(), turned);
    ASSERT_NE(reference->GetBoundLines(), nullptr) << "the bound lines are built again";
    // None: the reference builds a fresh node on demand.
    reference->SetSceneNode(nullptr);
    EXPECT_EQ(replacement->GetParent(), nullptr);
    EXPECT_EQ(reference->GetBoundLines(), nullptr);
    EXPECT_NE(reference->GetSceneNode(), nullptr);
}

// Twelve edges of the object's box, each fading out towards the upper corner.
TEST_F(ReferenceSceneTest, TheBoundLinesAreTheObjectsBoxBuiltOnce) {
    TestObject* object = Square("box");
    object->SetBounds(Point3(-1, -2, -3), Point3(4, 5, 6));
    VRK3Reference* reference = Place(NewExterior(0, 0), object);
    // The node is asked for first, because the bound lines exist only once there is one.
    ASSERT_NE(reference->GetSceneNode(), nullptr);
    NiLines* lines = reference->GetBoundLines();
    ASSERT_NE(lines, nullptr);
    // Setting a bound neither rebuilds nor reshapes the lines: the pointer stays the same, and the
    // vertices below still show the object's box and not the (9, 9, 9) given here.
    EXPECT_TRUE(reference->SetBound(Point3(), Point3(9, 9, 9)));
    EXPECT_EQ(reference->GetBoundLines(), lines);
    NiLinesData* data = lines->GetData();
    // 12 edges with 2 vertices each. Vertices 0 to 7 are the x edges, 8 to 15 the y edges and 16
    // to 23 the z edges, so vertex 9 ends the first y edge.
    ASSERT_EQ(data->GetVertexCount(), 24u);
    const Point3* vertices = data->GetVertices();
    EXPECT_EQ(vertices[0], Point3(-1, -2, -3));
    EXPECT_EQ(vertices[1], Point3(4, -2, -3)); // an x edge
    EXPECT_EQ(vertices[9], Point3(-1, 5, -3)); // a y edge
    EXPECT_EQ(vertices[23], Point3(4, 5, 6));  // the last z edge
    const NiColorA* colors = data->GetColors();
    ASSERT_NE(colors, nullptr);
    // The colour follows the axis: red for x, green for y, blue for z. Alpha is 1 at the even
    // vertex that starts an edge and 0 at the odd one that ends it.
    EXPECT_EQ(colors[0], (NiColorA{1, 0, 0, 1}));
    EXPECT_EQ(colors[1], (NiColorA{1, 0, 0, 0}));
    EXPECT_EQ(colors[8], (NiColorA{0, 1, 0, 1}));
    EXPECT_EQ(colors[17], (NiColorA{0, 0, 1, 0}));
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(data->GetFlags()[i], i % 2 == 0 ? 1 : 0) << i;
    EXPECT_EQ(lines->GetName(), "x\\test.nif");
    // The fade needs both properties: vertex colours to bring in the alpha values, and alpha
    // blending to make them visible.
    EXPECT_NE(lines->GetProperty(NiProperty::ALPHA), nullptr);
    EXPECT_NE(lines->GetProperty(NiProperty::VERTEX_COLOR), nullptr);
}

TEST_F(ReferenceSceneTest, ASelectedReferenceIsHighlightedOnceItsNodeExists) {
    // Static, so that the callback can read it without capturing anything.
    static VRK3Object* selected = nullptr;
    WorldServices services;
    services.isSelected = [](VRK3Object* reference) { return reference == selected; };
    SetWorldServices(services);
    VRK3Reference* reference = Place(NewExterior(0, 0), Square("tile"));
    // Set before the node is first built, since that is when the reference asks whether it is
    // selected.
    selected = reference;
    auto* node = static_cast<NiNode*>(reference->GetSceneNode());
    ASSERT_NE(reference->GetBoundLines(), nullptr);
    EXPECT_EQ(reference->GetBoundLines()->GetParent(), node);
    reference->SetHighlight(false);
    // Turning the highlight off detaches the lines but keeps them, so they can be attached again
    // without being rebuilt.
    EXPECT_EQ(reference->GetBoundLines()->GetParent(), nullptr);
    reference->SetHighlight(true);
    // Repeated on purpose: a second call must not add the lines as a child twice, which the count
    // below checks.
    reference->SetHighlight(true);
    int attached = 0;
    for (const auto& child : node->GetChildren())
        attached += child == reference->GetBoundLines();
    EXPECT_EQ(attached, 1);
    // The static outlives the test and would otherwise keep pointing to this reference.
    selected = nullptr;
}

TEST_F(ReferenceSceneTest, TheRotationIsAboutXThenYThenZ) {
    VRK3Reference reference;
    // The three angles differ and none is zero. Rotations about different axes do not commute, so
    // a product taken in another order would give other entries.
    reference.GetPlacement()->rotation = Point3(0.3f, -0.7f, 1.9f);
    Matrix3 x, y, z;
    x.MakeXRotation(0.3f);
    y.MakeYRotation(-0.7f);
    z.MakeZRotation(1.9f);
    const Matrix3 expected = x * y * z;
    const Matrix3 actual = reference.GetRotationMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(actual.GetEntry(r, c), expected.GetEntry(r, c));
}

// A door gets a marker where it leads; moving the marker marks nothing.
TEST_F(ReferenceSceneTest, ADoorMarkerIsMadeInItsCellAndMovedInPlace) {
    Add("STAT", "DoorMarker");
    handler_.CreateBuiltInObjects();
    VRK3Cell* hall = Interior("Hall");
    VRK3Cell* home = NewExterior(0, 0);
    VRK3Reference* door = Place(home, Add("DOOR", "door"));
    Point3 at(10, 20, 30), turn(0, 0, 1);
    VRK3DoorDestination* destination = door->CreateDoorMarker(hall, &at, &turn);
    ASSERT_NE(destination, nullptr);
    VRK3Reference* marker = destination->marker;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetCell(), hall);
    EXPECT_EQ(marker->GetMarker(), door);
    EXPECT_EQ(marker->GetStoredPosition(), at);
    EXPECT_EQ(marker->GetSceneNode()->GetParent(), hall->Get3DNodeIfAny());
    // Making the marker may have marked any of these records, so all four are cleared before the
    // move is tried.
    for (VRK3Form* record : std::initializer_list<VRK3Form*>{hall, home, door, marker})
        record->SetModified(false);
    Point3 moved(-5, -5, 0);
    // No cell is needed this time: the door already has a marker, so the same one is moved and the
    // same destination returned.
    EXPECT_EQ(door->CreateDoorMarker(nullptr, &moved, &turn), destination);
    EXPECT_EQ(destination->marker, marker);
    EXPECT_EQ(marker->GetStoredPosition(), moved);
    // The position is kept in several places, and the stored one, the current one and the one on
    // the node all have to follow the move.
    EXPECT_EQ(marker->GetPosition(), moved);
    EXPECT_EQ(marker->GetSceneNode()->GetTranslate(), moved);
    for (VRK3Form* record : std::initializer_list<VRK3Form*>{hall, home, door, marker})
        EXPECT_FALSE(record->IsModified());
    // Without a cell, the destination is the exterior cell under the point.
    VRK3Reference* gate = Place(home, handler_.FindObject("door"));
    // Just below zero in x counts as column -1, and 9000 in y as row 1. This test did not make
    // that cell beforehand.
    Point3 outside(-100, 9000, 0);
    VRK3DoorDestination* out = gate->CreateDoorMarker(nullptr, &outside, &turn);
    ASSERT_NE(out->marker, nullptr);
    EXPECT_EQ(out->marker->GetCell(), Exterior(-1, 1));
}

// A cell's node runs the animations of what hangs below it.
TEST_F(ReferenceSceneTest, ACellsNodeIsNamedForTheCellAndManagesAnimation) {
    VRK3Cell* hall = Interior("Hall");
    VRK3Cell* field = NewExterior(-3, 4);
    EXPECT_NE(NiDynamicCast<NiZVAnimationManager>(hall->Get3DNode()), nullptr);
    // The name ends in a space, which is part of what is compared. An exterior cell without a name
    // of its own is called Wilderness and shows its grid position.
    EXPECT_EQ(hall->Get3DNode()->GetName(), "Cell \"Hall\" (Interior) ");
    EXPECT_EQ(field->Get3DNode()->GetName(), "Cell \"Wilderness\" (-3, 4) ");
    RefPtr<NiNode> parent = new NiNode();
    parent->AttachChild(field->Get3DNode());
    // Unloading must also detach the node from its parent, or the scene would go on showing a cell
    // that has dropped it.
    field->Unload3D(nullptr);
    EXPECT_EQ(parent->GetChildCount(), 0u);
    // Get3DNode would build a new node here, so the check uses the call that only looks.
    EXPECT_EQ(field->Get3DNodeIfAny(), nullptr);
}

} // namespace

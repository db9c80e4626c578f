// The store's services to the world: the cell under a point, placing and
// moving references, the built-in objects, the references of an object and
// the model check.
#include "world/WorldServices.h"
#include "WorldTestSupport.h"
#include "records/CellServices.h"
#include "records/WorldGrid.h"
#include "world/BuiltInObjects.h"
#include "world/WorldPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace world_test;

// Tests how the store answers the world: which cell a point lies in, how references are placed,
// moved, deleted and handed to a file, and how built-in objects and models are checked. Most tests
// fill the handler with small test objects, call one service and then compare the cell, the scene
// node, the flags and the collected warnings. What the view would supply, such as the shown
// interior or the land height, comes from hooks installed with SetWorldServices. Those hooks
// outlive a single call, so the fixture clears them when each test ends.
class WorldServicesTest : public WorldTest {
protected:
    // Runs before the base class is torn down, so no hook from this test remains to answer with
    // its cells in the next one.
    ~WorldServicesTest() override { SetWorldServices({}); }
};

// One rule everywhere: the whole-number part, toward zero, shifted right by
// 13, so every coordinate below 0 lies in a cell below 0.
TEST(CellGrid, IsTheWholeNumberPartShiftedRightByThirteen) {
    struct Case {
        float coordinate;
        int32_t grid;
    };
    // Cutting toward zero comes first, so -0.5 becomes 0 and stays in cell 0, and -8192.5 becomes
    // -8192, which is still cell -1; -8193 is the first whole number in cell -2. Values too large
    // either way stop at the 16-bit limits, and a NaN gives 0.
    const Case cases[] = {
        {0.0f, 0},
        {8191.9f, 0},
        {8192.0f, 1},
        {-0.5f, 0},
        {-1.0f, -1},
        {-8192.0f, -1},
        {-8192.5f, -1},
        {-8193.0f, -2},
        {1e12f, 32767},
        {-1e12f, -32768},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellGridOf(c.coordinate), c.grid) << c.coordinate;
}

TEST_F(WorldServicesTest, TheCellUnderAPointIsMadeOnceAndTheInteriorWinsWhileShown) {
    bool created = false;
    VRK3Form* cell = handler_.GetOrCreateExteriorCell(-1.0f, 8192.0f, 0, &created);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(static_cast<VRK3Cell*>(cell)->GetGridX(), -1);
    EXPECT_EQ(static_cast<VRK3Cell*>(cell)->GetGridY(), 1);
    // Making a cell just to answer a query does not count as a change to it.
    EXPECT_FALSE(cell->IsModified());
    // Another point of the same cell: -8000 still lies in column -1 and 16000 in row 1, so the
    // first cell comes back and the flag is reset to false.
    EXPECT_EQ(handler_.GetOrCreateExteriorCell(-8000.0f, 16000.0f, 0, &created), cell);
    EXPECT_FALSE(created);

    // Static so that the hook's lambda can reach it without a capture.
    static VRK3Cell* shown = nullptr;
    shown = Interior("Shown");
    WorldServices services;
    services.currentInterior = [] { return shown; };
    SetWorldServices(services);
    // As an exterior point, 50000 would fall in column 6; while an interior is shown the
    // coordinates are not used to choose the cell.
    EXPECT_EQ(handler_.GetOrCreateExteriorCell(50000.0f, 0, 0, &created), shown);
    EXPECT_FALSE(created);
}

// A new reference lands in front of the view, farther for larger objects.
TEST_F(WorldServicesTest, ANewReferenceIsPushedAlongTheViewBySizeOfItsObject) {
    struct Case {
        float largest;
        float distance;
    };
    // The distance is 2.5 times the largest side plus 60, at most 4096: 100 gives 310, and 1614.4
    // gives 4036 + 60, just reaching the limit. An object without size still lands 60 units away.
    const Case cases[] = {{100.0f, 310.0f}, {1614.4f, 4096.0f}, {5000.0f, 4096.0f}, {0.0f, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        TestObject* object = Add("STAT", ("thing" + std::to_string(int(c.largest))).c_str());
        // The three sides differ, so the expected distance comes out only if the largest one is
        // used.
        object->SetBounds(Point3(0, 0, 0), Point3(c.largest, c.largest / 2, c.largest / 4));
        // Set afresh for each case because the call writes the pushed position back into it.
        Point3 position(100, 200, 0);
        Point3 view(0, 1, 0);
        bool created = false;
        VRK3Object* made = handler_.CreateReference(object, &position, &view, &created, nullptr, nullptr);
        ASSERT_NE(made, nullptr);
        auto* reference = static_cast<VRK3Reference*>(made);
        EXPECT_NEAR(position.y, 200.0f + c.distance, 0.01f);
        EXPECT_EQ(reference->GetStoredPosition(), position);
        EXPECT_EQ(reference->GetPosition(), position);
        EXPECT_TRUE(reference->IsModified());
        EXPECT_TRUE(object->HasFlag(VRK3Form::FlagEditedInScene));
        VRK3Cell* cell = reference->GetCell();
        ASSERT_NE(cell, nullptr);
        // The cell must be the one under the pushed position, not under the point that was passed
        // in.
        EXPECT_EQ(cell->GetGridY(), CellGridOf(position.y));
        NiAVObject* node = reference->GetSceneNode();
        ASSERT_NE(node, nullptr);
        // The node hangs under its cell's node, yet its translation is the world position, not one
        // relative to the cell.
        EXPECT_EQ(node->GetParent(), cell->Get3DNodeIfAny());
        EXPECT_EQ(node->GetTranslate(), position);
    }
}

TEST_F(WorldServicesTest, ANewReferenceRisesOntoTheLandAndAMarkerIsHiddenUnlessShown) {
    WorldServices services;
    // Flat land at height 75 everywhere, so the push along x does not affect the expected height.
    services.landHeightAt = [](const Point3&, float* height) {
        *height = 75.0f;
        return true;
    };
    SetWorldServices(services);
    TestObject* marker = Add("STAT", "marker");
    marker->marker = true;
    Point3 position(0, 0, 10);
    Point3 view(1, 0, 0);
    auto* placed = static_cast<VRK3Reference*>(
        handler_.CreateReference(marker, &position, &view, nullptr, nullptr, nullptr));
    ASSERT_NE(placed, nullptr);
    // The start height of 10 is below the land, so the reference is lifted to 75, and the caller's
    // position shows it.
    EXPECT_FLOAT_EQ(position.z, 75.0f);
    EXPECT_TRUE(placed->GetSceneNode()->GetAppCulled());
    services.markersShown = [] { return true; };
    SetWorldServices(services);
    // The first call moved this point, so it is set again, this time above the land.
    position = Point3(0, 0, 100);
    placed = static_cast<VRK3Reference*>(
        handler_.CreateReference(marker, &position, &view, nullptr, nullptr, nullptr));
    EXPECT_FLOAT_EQ(position.z, 100.0f) << "above the land it stays";
    EXPECT_FALSE(placed->GetSceneNode()->GetAppCulled());
}

TEST_F(WorldServicesTest, AGivenReferenceIsPlacedWhereItIsAndNotAddedAgain) {
    TestObject* object = Add("STAT", "statue");
    object->SetScale(1.5f, true);
    VRK3Cell* cell = NewExterior(0, 0);
    VRK3Reference* reference = Place(cell, object, Point3(10, 20, 30));
    reference->SetScale(2.0f, true);
    Point3 position(10, 20, 30);
    Point3 rotation(0, 0, 1.5f);
    // With a reference given, the second vector is its rotation rather than a view direction, and
    // the position is taken as it is, without a push.
    EXPECT_EQ(handler_.CreateReference(object, &position, &rotation, nullptr, reference, cell), reference);
    EXPECT_EQ(position, Point3(10, 20, 30));
    EXPECT_EQ(References(cell).size(), 1u);
    EXPECT_FLOAT_EQ(reference->GetRotation().z, 1.5f);
    // The node's scale is the product of both scales: 2.0 of the reference times 1.5 of the
    // object.
    EXPECT_FLOAT_EQ(reference->GetSceneNode()->GetScale(), 3.0f);
    // Place already counted this use; placing the same reference again must not count it twice.
    EXPECT_EQ(object->GetUseCount(), 1);
}

TEST_F(WorldServicesTest, WhatCannotBePlacedIsRefusedAndAGivenReferenceStaysItsCallers) {
    UnplaceableObject spell("spell");
    Point3 position, view(1, 0, 0);
    EXPECT_EQ(handler_.CreateReference(&spell, &position, &view, nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(Warnings().find("Trying to create reference for non-BoundObject 'spell'."), std::string::npos);

    TestObject* broken = Add("STAT", "broken");
    broken->hasModel = false;
    EXPECT_EQ(handler_.CreateReference(broken, &position, &view, nullptr, nullptr, nullptr), nullptr);
    // Checked before the test makes a cell of its own: a failed placement must leave no cell
    // behind either.
    EXPECT_EQ(handler_.GetCellCount(), 0u) << "nothing went into any cell";
    VRK3Cell* cell = NewExterior(0, 0);
    VRK3Reference* given = Place(cell, broken);
    EXPECT_EQ(handler_.CreateReference(broken, &position, &view, nullptr, given, cell), nullptr);
    // On failure a reference passed in is neither deleted nor taken out of its cell, since it
    // still belongs to the caller.
    EXPECT_EQ(References(cell), (std::vector<VRK3Reference*>{given}));
    EXPECT_NE(Warnings().find("Object \"broken\" model \"x\\test.nif\" not found."), std::string::npos);
}

TEST_F(WorldServicesTest, MovingAMarkerLeavesTheCellsModifiedFlagAsItWas) {
    VRK3Cell* from = NewExterior(0, 0);
    VRK3Cell* to = NewExterior(1, 0);
    // The target cell gets its node first, so that the marker's scene node has a new parent to
    // move to.
    to->Get3DNode();
    VRK3Reference* marker = Place(from, Add("STAT", "DoorMarker"));
    VRK3Reference* crate = Place(from, Add("STAT", "crate"));
    NiAVObject* node = marker->GetSceneNode();
    // Hung under the old cell's node, so the later check proves that the move changes the parent.
    from->Get3DNode()->AttachChild(node);
    ASSERT_TRUE(MoveReferenceToCell(to, marker));
    EXPECT_FALSE(to->IsModified());
    EXPECT_EQ(marker->GetCell(), to);
    EXPECT_EQ(node->GetParent(), to->Get3DNodeIfAny());
    ASSERT_TRUE(MoveReferenceToCell(to, crate));
    EXPECT_EQ(crate->GetCell(), to);
}

// A door's destination marker is deleted and restored with the door's references.
TEST_F(WorldServicesTest, DeletingADoorsReferencesTakesTheirMarkersAlong) {
    Add("STAT", "DoorMarker");
    handler_.CreateBuiltInObjects();
    TestObject* door = Add("DOOR", "door");
    VRK3Cell* cell = NewExterior(0, 0);
    VRK3Reference* reference = Place(cell, door);
    reference->SetFlag8(false);
    // Loading the destination makes the marker, and resolving the door then puts it into a cell,
    // here the door's own, since (10, 10) lies in cell (0, 0). The deletion below depends on that,
    // hence the assertion.
    VRK3Reference* marker = reference->LoadDoorDestination(Point3(10, 10, 0), Point3())->marker;
    reference->Resolve(&handler_);
    ASSERT_EQ(marker->GetCell(), cell);
    EXPECT_TRUE(handler_.DeleteReferencesOf(door));
    EXPECT_TRUE(reference->IsDeleted());
    EXPECT_TRUE(marker->IsDeleted());
    EXPECT_TRUE(marker->IsModified());
    EXPECT_TRUE(handler_.UndeleteReferencesOf(door));
    EXPECT_FALSE(reference->IsDeleted());
    EXPECT_FALSE(marker->IsDeleted());
    // Another object's references are left alone.
    VRK3Reference* crate = Place(cell, Add("STAT", "crate"));
    // The crate shares the cell with the door, so a deletion that went by cell instead of by
    // object would take it too.
    handler_.DeleteReferencesOf(door);
    EXPECT_FALSE(crate->IsDeleted());
}

TEST_F(WorldServicesTest, ACellHasChangesThroughItsReferencesButNotItsMarkers) {
    VRK3Cell* cell = NewExterior(0, 0);
    VRK3Reference* marker = Place(cell, Add("STAT", "TravelMarker"));
    VRK3Reference* crate = Place(cell, Add("STAT", "crate"));
    EXPECT_FALSE(handler_.CellHasChanges(cell));
    // The marker stays modified for the rest of the test, so the later results also show that it
    // is ignored.
    marker->SetModified(true);
    EXPECT_FALSE(handler_.CellHasChanges(cell));
    crate->SetModified(true);
    EXPECT_TRUE(handler_.CellHasChanges(cell));
    // Cleared so that the next answer can come only from exporting, where a reference without a
    // source file counts as a change even when unmodified.
    crate->SetModified(false);
    handler_.SetExporting(true); // crate has no source file
    EXPECT_TRUE(handler_.CellHasChanges(cell));
    handler_.SetExporting(false);
    // With exporting off and the crate unmodified, the record of a moved reference is the only
    // change left.
    auto record = std::make_unique<VRK3MovedRef>();
    record->reference = crate;
    cell->AddMovedRef(std::move(record));
    EXPECT_TRUE(handler_.CellHasChanges(cell));
}

TEST_F(WorldServicesTest, TransferringACellGivesTheFileThePluginsReferencesOnly) {
    // Master and plug-in each put a reference numbered 1 into the same cell, so the loaded cell
    // holds references from both files.
    Write("M.qvm", Header(true) + Static("rock") + ExteriorCell(0, 0, Group(1, "rock")), 20);
    Write("P.qvp",
          Header(false, {{"M.qvm", SizeOf("M.qvm")}}) + Static("crate") +
              Record("CELL", Subrecord("NAME", Z("")) + CellData(2, 0, 0) + Subrecord("NAM0", U32(1)) +
                                 Group(1, "crate")),
          10);
    ASSERT_TRUE(Load({"M.qvm", "P.qvp"}));
    VRK3Cell* cell = Exterior(0, 0);
    Place(cell, handler_.FindObject("crate")); // made in the editor: no file
    Place(cell, Add("STAT", "DoorMarker"));
    VRK3File target("Data Files\\", "Target.qvp", 1);
    // The two are the plug-in's crate and the crate made in the editor, which has no file. The
    // master's rock and the door marker stay as they were.
    EXPECT_EQ(TransferCellReferences(cell, &target), 2u);
    for (VRK3Reference* reference : References(cell)) {
        SCOPED_TRACE(reference->GetID());
        // Both transferred references are crates, so the object's ID is enough to tell them from
        // the rest.
        const bool moved = std::string(reference->GetID()) == "crate";
        EXPECT_EQ(reference->GetSourceFile() == &target, moved);
        EXPECT_EQ(reference->IsModified(), moved);
    }
}

TEST_F(WorldServicesTest, BuiltInObjectsAreMadeOnceAndMarkersStayBuiltInWhenChanged) {
    handler_.CreateBuiltInObjects();
    for (const char* id : {"DoorMarker", "TravelMarker", "NorthMarker", "PrisonMarker", "TempleMarker",
                           "DivineMarker", "VFX_DefaultCast", "VFX_DefaultHit", "VFX_DefaultArea"}) {
        SCOPED_TRACE(id);
        VRK3Object* object = handler_.FindObject(id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetTag(), MakeTag("STAT"));
        EXPECT_FALSE(object->IsModified());
        EXPECT_TRUE(IsBuiltInObject(object));
    }
    EXPECT_STREQ(handler_.FindObject("DoorMarker")->GetModel(), "Marker_Arrow.nif");
    EXPECT_STREQ(handler_.FindObject("VFX_DefaultArea")->GetModel(), "VFX_DefaultArea.NIF");
    const uint32_t count = handler_.GetObjects()->GetCount();
    // A second call finds the objects by their IDs and adds nothing.
    handler_.CreateBuiltInObjects();
    EXPECT_EQ(handler_.GetObjects()->GetCount(), count);
    // A change affects the two kinds differently: a marker remains built-in, while a changed
    // effect object counts as an ordinary one from then on.
    handler_.FindObject("DoorMarker")->SetModified(true);
    handler_.FindObject("VFX_DefaultCast")->SetModified(true);
    EXPECT_TRUE(IsBuiltInObject(handler_.FindObject("DoorMarker")));
    EXPECT_FALSE(IsBuiltInObject(handler_.FindObject("VFX_DefaultCast")));
    EXPECT_FALSE(IsBuiltInObject(Add("STAT", "crate")));
    // A marker a file made persistent is not.
    handler_.FindObject("NorthMarker")->SetPersistent(true);
    // Calling it again also resets the persistent flag on a marker that already exists.
    handler_.CreateBuiltInObjects();
    EXPECT_FALSE(handler_.FindObject("NorthMarker")->IsPersistent());
}

TEST_F(WorldServicesTest, TheModelCheckFindsMissingModelsAndEmbeddedTextures) {
    TestObject* present = Add("STAT", "present");
    present->model = "x\\here.nif";
    TestObject* prefixed = Add("STAT", "prefixed");
    // No file has this exact name; only "xanim.nif" is written below, and the check must accept it
    // in place of "anim.nif".
    prefixed->model = "y\\anim.nif";
    TestObject* missing = Add("STAT", "missing");
    missing->model = "x\\gone.nif";
    Add("STAT", "nomodel")->model = "";
    game_.SetIni("[General]\r\n");
    std::filesystem::create_directories(game_.Data("Meshes/x"));
    std::filesystem::create_directories(game_.Data("Meshes/y"));
    WriteFileBytes(game_.Data("Meshes/x/here.nif"), "model");
    // The mark sits in the file's very last bytes.
    WriteFileBytes(game_.Data("Meshes/y/xanim.nif"), std::string(40, 'm') + "NiRawImageData");
    handler_.VerifyObjectModels();
    const std::string warnings = Warnings();
    EXPECT_EQ(warnings.find("\"x\\here.nif\""), std::string::npos);
    EXPECT_NE(warnings.find("Model \"x\\gone.nif\" not found for Static \"missing\"."), std::string::npos);
    EXPECT_NE(warnings.find("again without textures embedded."), std::string::npos);
    // The file with the prefixed name is found, so this model gets the warning about textures but
    // not the one about a missing model.
    EXPECT_EQ(warnings.find("y\\anim.nif\" not found"), std::string::npos);
}

} // namespace

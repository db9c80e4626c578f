// The sample game's world through a whole round: the master's cells with the
// plug-in that moves one reference, deletes another and adds a third, loaded,
// saved and loaded again.
#include "SampleRecords.h"

#include "actors/ActorKinds.h"
#include "objects/ObjectKinds.h"
#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "tests/support/TempDir.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldKinds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Turns the global WarningsQuiet on for as long as the object lives and then puts back the value
// it found, not plain false. A failed ASSERT returns from the test early, and the destructor still
// restores the flag on that path.
class QuietReports {
public:
    QuietReports() : quiet_(WarningsQuiet) { WarningsQuiet = true; }
    ~QuietReports() { WarningsQuiet = quiet_; }

private:
    bool quiet_;
};

// Empties the handler first, so a second call starts from nothing and pointers taken from an
// earlier load must not be used after it. The folder is a relative name, so the current directory
// has to hold "Data Files". The result is false when the plug-in is not listed or the load itself
// fails.
bool LoadSample(DataHandler& handler) {
    handler.ClearData();
    handler.buildFileList("Data Files\\");
    VRK3File* plugin = handler.FindFile("Sample.qvp");
    if (!plugin) return false;
    plugin->SetSelected(true);
    plugin->SetActive(true);
    return handler.LoadSelectedFiles();
}

// Every cell with its lists and moved-reference records, as text.
std::vector<std::string> WorldOf(DataHandler& handler) {
    std::vector<std::string> lines;
    // A line longer than the buffer is cut by snprintf, not overrun. Both snapshots are cut alike,
    // so they still compare, but differences past the cut would not show.
    char text[256];
    for (PtrListNode* node = handler.GetCells()->Head(); node; node = node->next) {
        auto* cell = node->As<VRK3Cell>();
        std::snprintf(text, sizeof text, "%s (%d, %d) moved %u", cell->GetID(), cell->GetGridX(),
                      cell->GetGridY(), cell->GetMovedRefCount());
        lines.push_back(text);
        // Mobile references come before the others, and each list is walked in its own order. The
        // order is therefore part of the comparison: a reload that shuffled a list would give
        // different text.
        for (ObjectList* list : {&cell->GetMobileReferences(), &cell->GetOtherReferences()})
            for (VRK3Object* object = list->First(); object; object = object->GetNext()) {
                auto* reference = static_cast<VRK3Reference*>(object);
                const Point3& at = reference->GetStoredPosition();
                // Positions are rounded to one decimal, so a smaller drift goes unnoticed. The
                // suffixes record the deleted state and Flag40 for this reference.
                std::snprintf(text, sizeof text, "  %s %.1f %.1f %.1f%s%s", reference->GetID(), double(at.x),
                              double(at.y), double(at.z), reference->IsDeleted() ? " deleted" : "",
                              reference->HasFlag(VRK3Form::Flag40) ? " moved" : "");
                lines.push_back(text);
            }
    }
    return lines;
}

// Looks through the mobile list, then the other one, and gives the first reference with that id,
// or null. Where a cell holds several of one id, the later ones cannot be reached this way.
VRK3Reference* Find(VRK3Cell* cell, const char* id) {
    for (ObjectList* list : {&cell->GetMobileReferences(), &cell->GetOtherReferences()})
        for (VRK3Object* object = list->First(); object; object = object->GetNext())
            if (std::string(object->GetID()) == id) return static_cast<VRK3Reference*>(object);
    return nullptr;
}

TEST(SampleWorld, APluginsMovedDeletedAndAddedReferencesComeBackAsSaved) {
    test::TempDir dir;
    ASSERT_TRUE(WriteSampleRecords(dir.path()));
    // Read before anything loads or saves, so the comparison after the save is against the bytes
    // WriteSampleRecords wrote.
    const std::string saved = dir.Read("Data Files/Sample.qvp");
    test::TempDir current(test::TempDir::MakeCurrent);
    // LoadSample works with a path relative to the current directory, so this has to come before
    // the first load.
    std::filesystem::current_path(dir.path());
    QuietReports quiet;
    RegisterObjectKinds();
    RegisterActorKinds();
    RegisterWorldKinds();
    {
        // The handler sits in a block of its own so that it is destroyed before the current
        // directory changes back.
        DataHandler handler;
        ASSERT_TRUE(LoadSample(handler));
        auto* crossing = static_cast<VRK3Cell*>(handler.FindExteriorCell(0, 0));
        auto* east = static_cast<VRK3Cell*>(handler.FindExteriorCell(1, 0));
        auto* southWest = static_cast<VRK3Cell*>(handler.FindExteriorCell(-1, -1));
        auto* northEast = static_cast<VRK3Cell*>(handler.FindExteriorCell(1, 1));
        ASSERT_TRUE(crossing && east && southWest && northEast);
        EXPECT_STREQ(crossing->GetID(), "Sample Crossing");
        // Moved: it lives in the cell it moved to, its home keeps its record.
        EXPECT_EQ(Find(crossing, "sample_lever"), nullptr);
        // The count is asserted, not just expected, because front() below needs a record to be
        // there.
        ASSERT_EQ(crossing->GetMovedRefCount(), 1u);
        // The lever is reached through the record its home cell keeps. That record and the cell it
        // moved to share one reference, which is why its GetCell() gives the eastern cell.
        VRK3Reference* lever = crossing->GetMovedRefs().front()->reference;
        ASSERT_NE(lever, nullptr);
        EXPECT_EQ(lever->GetCell(), east);
        EXPECT_TRUE(lever->HasFlag(VRK3Form::Flag40));
        EXPECT_FLOAT_EQ(lever->GetStoredPosition().x, 8192.0f + 500.0f);
        // Deleted: one of the two crates of the south-west.
        int deletedCrates = 0;
        // Walks the list by hand because Find would stop at the first crate, which may be the one
        // left alone. Each match adds 1, as the && result converts to 0 or 1.
        for (VRK3Object* object = southWest->GetOtherReferences().First(); object; object = object->GetNext())
            deletedCrates += std::string(object->GetID()) == "sample_crate" && object->IsDeleted();
        EXPECT_EQ(deletedCrates, 1);
        // Added: the plug-in's shed.
        ASSERT_NE(Find(northEast, "sample_shed"), nullptr);
        EXPECT_FALSE(Find(northEast, "sample_shed")->IsFromMaster());
        // The hall's references as the master made them.
        auto* hall = static_cast<VRK3Cell*>(handler.FindCell("Sample Hall"));
        ASSERT_NE(hall, nullptr);
        // Five of its own, one of every item kind and light, and the door's marker.
        EXPECT_EQ(hall->GetReferenceCount(), 21u);
        for (const char* item :
             {"sample_chest", "sample_retort", "sample_root", "sample_pick", "sample_probe", "sample_tongs",
              "sample_key", "sample_helm", "sample_robe", "sample_book", "sample_sword", "sample_arrow",
              "sample_pack", "sample_lantern", "sample_glow"})
            EXPECT_NE(Find(hall, item), nullptr) << item;
        VRK3Reference* chest = Find(hall, "sample_chest");
        ASSERT_NE(chest->GetLockData(), nullptr);
        EXPECT_TRUE(chest->GetLockData()->IsLocked());
        EXPECT_EQ(chest->GetLockData()->level, 25);
        // Compares pointers: the lock's key has been resolved to the very object the handler finds
        // by that id.
        EXPECT_EQ(chest->GetLockData()->key, handler.FindObject("sample_key"));
        // The crossing's door leads into the hall, to its marker there.
        VRK3Reference* door = Find(crossing, "sample_door");
        ASSERT_NE(door, nullptr);
        ASSERT_NE(door->GetDoorDestination(), nullptr);
        EXPECT_EQ(door->GetDoorDestination()->cell, hall);
        ASSERT_NE(door->GetDoorDestination()->marker, nullptr);
        EXPECT_EQ(door->GetDoorDestination()->marker->GetCell(), hall);
        EXPECT_FLOAT_EQ(door->GetDoorDestination()->marker->GetStoredPosition().y, -200.0f);
        EXPECT_FLOAT_EQ(Find(hall, "sample_crate")->GetScale(), 1.25f);
        EXPECT_TRUE(Find(hall, "sample_lever")->IsBlocked());
        EXPECT_EQ(Find(hall, "sample_potion_heal")->GetItemData()->count, 3);
        EXPECT_FLOAT_EQ(hall->GetFogDensity(), 0.75f);

        // The snapshot is text because the next LoadSample clears the handler, and the cells and
        // references used so far go with it.
        const std::vector<std::string> world = WorldOf(handler);
        ASSERT_TRUE(handler.saveActiveData("Sample.qvp", false));
        // Nothing was changed since the load, so saving has to reproduce the plug-in byte for
        // byte.
        EXPECT_EQ(dir.Read("Data Files/Sample.qvp"), saved);
        ASSERT_TRUE(LoadSample(handler));
        EXPECT_EQ(WorldOf(handler), world);
        handler.ClearData();
    }
    // Leaves dir before the locals are destroyed, which happens in reverse order: current goes
    // before dir.
    std::filesystem::current_path(current.path());
}

} // namespace

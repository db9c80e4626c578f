// The generated large data files through the store: loading them on several
// threads gives the store of a load on one thread, and saving what was loaded
// gives the same bytes back.
#include "SampleRecords.h"

#include "actors/ActorKinds.h"
#include "objects/ObjectKinds.h"
#include "platform/MessageBox.h"
#include "records/DataHandler.h"
#include "records/ParallelRecordReader.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "scripting/ScriptKinds.h"
#include "tests/records/DataHandlerFixtures.h"
#include "tests/records/StoreDump.h"
#include "tests/support/TempDir.h"
#include "tests/tools/LoadFilesAndDump.h"
#include "world/CellReferencesBeside.h"
#include "world/LandTexture.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3PathGrid.h"
#include "world/VRK3Reference.h"
#include "world/WorldKinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

using datafile_test::Bytes;
using datafile_test::Ints;
using store_test::LoadFilesAndDump;
using store_test::StoreDump;

class LargeLoad : public ::testing::Test {
protected:
    void SetUp() override {
        quiet_ = WarningsQuiet;
        WarningsQuiet = true;
        RegisterObjectKinds();
    }
    void TearDown() override {
        WarningsQuiet = quiet_;
        ParallelRecordReader::SetBlockSize(0);
    }

    // The large plug-in (active) and the sample plug-in on the large master.
    // The sample plug-in's moved reference is not in the large master: the
    // question whether to make a new one is answered No.
    StoreDump Load(std::uint32_t threads) { return LoadFilesAndDump({"Large.qvp", "Sample.qvp"}, threads); }

    // The classes of every kind the large data holds, beside the objects'.
    static void RegisterEveryKind() {
        RegisterActorKinds();
        RegisterWorldKinds();
        RegisterScriptKinds();
    }

    test::TempDir folder_{test::TempDir::MakeCurrent};
    bool quiet_ = false;
};

TEST_F(LargeLoad, ReadingAheadOnThreadsGivesTheStoreOfASequentialLoad) {
    // The plug-in first: it writes the sample master, which the large master then replaces.
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 20000, true));
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 60000, false));
    const StoreDump sequential = Load(1);
    ASSERT_TRUE(sequential.loaded);
    // Classes, redefinitions and warnings are all there (every kind of the
    // large data has its class).
    EXPECT_NE(sequential.records.find(" Large.qvp large_activator_0000003\n"), std::string::npos);
    EXPECT_NE(sequential.records.find("DIAL "), std::string::npos);
    EXPECT_NE(sequential.warnings.find("Missing object \"sample_crate\" for reference"), std::string::npos);
    EXPECT_GT(sequential.bytes.size(), 10u << 20);

    const StoreDump parallel = Load(0);
    EXPECT_SAME_STORE(sequential, parallel);
    ParallelRecordReader::SetBlockSize(100000);
    const StoreDump smallBlocks = Load(3);
    EXPECT_SAME_STORE(sequential, smallBlocks);
}

// The cells as loaded: each with its flags, grid and water, its references
// (object, number, flags, place) list by list, its land and its path grid.
std::string DescribeCells(DataHandler& handler) {
    std::string lines;
    char line[256];
    for (PtrListNode* node = handler.GetCells()->Head(); node; node = node->next) {
        auto* cell = node->As<VRK3Cell>();
        std::snprintf(line, sizeof line,
                      "CELL %08x %02x (%d, %d) %g %s '%s' moved %u light %06x %06x %06x %g map %06x\n",
                      cell->GetFlags(), cell->GetCellFlags(), cell->GetGridX(), cell->GetGridY(),
                      cell->GetWaterHeight(), cell->GetSourceFile() ? cell->GetSourceFile()->GetName() : "-",
                      cell->GetID(), cell->GetMovedRefCount(), cell->GetAmbientColor(),
                      cell->GetSunlightColor(), cell->GetFogColor(), cell->GetFogDensity(),
                      cell->GetMapColor());
        lines += line;
        for (ObjectList* list : {&cell->GetMobileReferences(), &cell->GetOtherReferences()}) {
            lines += list == &cell->GetMobileReferences() ? "  ACTORS\n" : "  OTHERS\n";
            for (VRK3Object* object = list->First(); object; object = object->GetNext()) {
                auto* reference = static_cast<VRK3Reference*>(object);
                const Point3& at = reference->GetStoredPosition();
                const Point3& turn = reference->GetPlacement()->rotation;
                std::snprintf(line, sizeof line, "  REF %s %08x %08x %s (%g, %g, %g) (%g, %g, %g) uses %d\n",
                              reference->GetID(), reference->GetReferenceNumber(), reference->GetFlags(),
                              reference->GetSourceFile() ? reference->GetSourceFile()->GetName() : "-", at.x,
                              at.y, at.z, turn.x, turn.y, turn.z,
                              reference->GetBase() ? reference->GetBase()->GetUseCount() : -1);
                lines += line;
            }
        }
        if (auto* land = static_cast<VRK3Land*>(cell->GetLandIfAny())) {
            std::snprintf(line, sizeof line, "  LAND %08x %08x (%d, %d)", land->GetFlags(),
                          land->GetDataFlags(), land->GetGridX(), land->GetGridY());
            lines += line;
            // The squares that show a texture, with its place in the list.
            for (int entry = 0; entry < LandGrid::TextureEntries; ++entry)
                if (const std::uint16_t texture = land->GetTextureIndex(entry);
                    texture != LandGrid::NoTexture) {
                    std::snprintf(line, sizeof line, " %d:%u", entry, static_cast<unsigned>(texture));
                    lines += line;
                }
            lines += "\n";
        }
        if (auto* grid = static_cast<VRK3PathGrid*>(cell->GetPathGrid())) {
            std::snprintf(line, sizeof line, "  PGRD %08x %u granularity %u read %u at %u %s %s\n",
                          grid->GetFlags(), grid->GetPointCount(), grid->GetGranularity(),
                          grid->GetPointsRead(), grid->GetRecordOffset(),
                          grid->ArePointsLoaded() ? "loaded" : "left",
                          grid->GetSourceFile() ? grid->GetSourceFile()->GetName() : "-");
            lines += line;
        }
    }
    // The highest reference number each file gave.
    for (const char* name : {"Quenlith.qvm", "Large.qvp", "Sample.qvp", "Damaged.qvp"})
        if (VRK3File* file = handler.FindFile(name)) {
            std::snprintf(line, sizeof line, "FILE %s highest %u\n", name, file->GetHighestReference());
            lines += line;
        }
    if (VRK3Form* player = handler.GetPlayerReference()) {
        std::snprintf(line, sizeof line, "PLAYER %08x\n", player->GetFlags());
        lines += line;
    }
    return lines;
}

// Loads the files (the first one active) and describes the loaded cells.
StoreDump LoadDescribingCells(std::initializer_list<const char*> names, std::uint32_t threads,
                              std::string& cells) {
    return LoadFilesAndDump(names, threads, [&](DataHandler& handler) { cells = DescribeCells(handler); });
}

// Threads to load on, and the reader's block size (0: its own).
struct LoadWay {
    std::uint32_t threads;
    std::size_t block;
};

// Loads the files each way and checks the store and the cells against those
// of the load on one thread.
void ExpectCellsLoadsAsSequential(std::initializer_list<const char*> names, const StoreDump& sequential,
                                  const std::string& sequentialCells, std::initializer_list<LoadWay> ways) {
    for (const LoadWay& way : ways) {
        SCOPED_TRACE(testing::Message() << way.threads << " threads, blocks of " << way.block);
        ParallelRecordReader::SetBlockSize(way.block);
        std::string cells;
        const StoreDump parallel = LoadDescribingCells(names, way.threads, cells);
        EXPECT_SAME_STORE(sequential, parallel);
        EXPECT_EQ(sequentialCells, cells);
    }
}

// A response's DATA: type, disposition, no rank, gender or player rank.
std::string ResponseData(std::int8_t type) {
    const std::uint8_t data[12] = {
        static_cast<std::uint8_t>(type), 0, 0, 0, 10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    return Bytes(data, sizeof data);
}

// The large master's first topic again, its first five responses redefined
// in a stretch, each with the text and its number.
void AddMasterResponsesRedefined(std::vector<store_test::Rec>& records, const std::string& text) {
    const std::string z(1, '\0');
    records.push_back({"DIAL", {{"NAME", "large topic_0000000" + z}, {"DATA", std::string(1, '\0')}}});
    for (int i = 0; i < 5; ++i)
        records.push_back({"INFO",
                           {{"INAM", std::to_string(1000000000ull + i * 7919ull) + z},
                            {"PNAM", z},
                            {"DATA", ResponseData(0)},
                            {"NAME", text + std::to_string(i) + "."}}});
}

// A plug-in on the large master with what is hard on records read ahead: a
// response before any topic, responses whose look-ups find records of the
// same file read just before them or nothing, whose filters come before their
// type, whose slots are used twice, without an ID; a redefined topic and
// response of the master; cells of the master merged, a cell cut short, land
// and a path grid of cells that are not there, land before any cell, a path
// grid of a cell defined twice; and a cell whose plain reference groups (made
// ahead) stand between every other kind of group: one naming a missing object,
// a short DATA, a deletion, the player, one that a moved-reference record
// waits for, a master's deleted reference, a scaled one, a too long NAME.
void WriteDamagedPlugin() {
    using store_test::Rec;
    const std::string z(1, '\0');
    const std::string place = Bytes("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 24);
    const float scale = 1.25f;
    std::vector<Rec> records = {
        {"LAND", {{"INTV", Ints({-99, -100})}, {"DATA", Ints({0})}}},
        {"INFO", {{"INAM", "orphan" + z}, {"DATA", ResponseData(0)}, {"ONAM", "nobody" + z}}},
        {"GLOB", {{"NAME", "damaged_global" + z}, {"FNAM", "s"}, {"FLTV", Ints({0})}}},
        // An exterior of the master named anew: found by its new name below.
        {"CELL", {{"NAME", "Renamed Exterior" + z}, {"DATA", Ints({2, -99, -93})}}},
        {"DIAL", {{"NAME", "damaged topic" + z}, {"DATA", std::string(1, '\0')}}},
        // Found and missing filters, conditions on the global just read, a
        // missing item whose value follows, a missing variable, a journal.
        {"INFO",
         {{"INAM", "damaged 1" + z},
          {"PNAM", z},
          {"NNAM", z},
          {"DATA", ResponseData(0)},
          {"ONAM", "large_static_0000001" + z},
          {"RNAM", "no_such_race" + z},
          {"CNAM", "no_such_class" + z},
          {"FNAM", "FFFF" + z},
          {"DNAM", "no_such_faction" + z},
          {"ANAM", "renamed EXTERIOR" + z},
          {"NAME", "A response with every filter."},
          {"SCVR", "02f00damaged_global"},
          {"FLTV", Ints({0x40000000})},
          {"SCVR", "15I03missing_item"},
          {"INTV", Ints({3})},
          {"SCVR", "23s00missing_variable"},
          {"INTV", Ints({1})},
          {"SCVR", "34J00no_such_quest"},
          {"INTV", Ints({10})},
          {"SCVR", "4BX00large interior_0000003"},
          {"INTV", Ints({0})},
          {"SCVR", "5BX00no_such_cell"},
          {"INTV", Ints({0})},
          {"BNAM", "; only a comment"}}},
        // Filters before the type and text; a slot used twice; no ID.
        {"INFO",
         {{"ONAM", "nobody_before_data" + z},
          {"SCVR", "35I03missing_first"},
          {"INTV", Ints({4})},
          {"SCVR", "32f00damaged_global"},
          {"FLTV", Ints({0})},
          {"DATA", ResponseData(1)},
          {"FNAM", "no_such_faction" + z},
          {"NAME", "Said without an ID."},
          {"SCVR", "9zzz0no slot"}}},
        // Left to be read in turn: a condition without a slot before the type,
        // a DATA of a wrong size, a second text after a look-up.
        {"INFO", {{"INAM", "damaged 3" + z}, {"SCVR", "9zzz0no slot"}, {"DATA", ResponseData(0)}}},
        {"INFO", {{"INAM", "damaged 4" + z}, {"DATA", std::string(5, 'd')}, {"ONAM", "nobody" + z}}},
        {"INFO",
         {{"INAM", "damaged 5" + z},
          {"DATA", ResponseData(0)},
          {"NAME", "first"},
          {"ONAM", "nobody" + z},
          {"NAME", "second"}}},
        {"INFO", {{"INAM", "damaged 6" + z}, {"NAME", "No DATA at all."}, {"ONAM", "nobody" + z}}},
        // The master's first topic again, a response of it redefined and a new one.
        {"DIAL", {{"NAME", "large topic_0000000" + z}, {"DATA", std::string(1, '\0')}}},
        {"INFO",
         {{"INAM", std::to_string(1000000000ull + 7919ull) + z},
          {"PNAM", z},
          {"DATA", ResponseData(0)},
          {"NAME", "Redefined."}}},
        {"INFO",
         {{"INAM", "damaged 7" + z}, {"DATA", ResponseData(0)}, {"ONAM", "large_static_0000002" + z}}},
        // An interior and an exterior of the master, each with a new reference.
        {"CELL",
         {{"NAME", "LARGE INTERIOR_0001500" + z},
          {"DATA", Ints({1, 0, 0})},
          {"FRMR", Ints({1})},
          {"NAME", "large_static_0000002" + z},
          {"DATA", place}}},
        {"CELL",
         {{"NAME", z},
          {"DATA", Ints({2, -99, -100})},
          {"FRMR", Ints({2})},
          {"NAME", "large_static_0000003" + z},
          {"DATA", place}}},
        {"LAND", {{"INTV", Ints({500, 500})}, {"DATA", Ints({1})}}},
        {"PGRD", {{"DATA", Ints({777, 777, 0})}, {"NAME", "no such cell" + z}}},
        {"CELL",
         {{"NAME", "Twice Cell" + z},
          {"DATA", Ints({1, 0, 0})},
          {"FRMR", Ints({10})},
          {"NAME", "large_static_0000005" + z},
          {"DATA", place}}},
        {"CELL",
         {{"NAME", "twice CELL" + z},
          {"DATA", Ints({1, 0, 0})},
          {"FRMR", Ints({11})},
          {"NAME", "large_static_0000006" + z},
          {"DATA", place}}},
        {"PGRD", {{"DATA", Ints({0, 0, 0})}, {"NAME", "Twice Cell" + z}}},
        {"CELL",
         {{"NAME", "Mixed Cell" + z},
          {"DATA", Ints({1, 0, 0})},
          {"FRMR", Ints({20})},
          {"NAME", "large_static_0000007" + z},
          {"DATA", Bytes("\0\0\x80\x3f\0\0\0\x40\0\0\x40\x40\0\0\x80\x40\0\0\xa0\x40\0\0\xc0\x40", 24)},
          {"FRMR", Ints({21})},
          {"NAME", "no_such_static" + z},
          {"DATA", place},
          {"FRMR", Ints({22})},
          {"NAME", "large_static_0000008" + z},
          {"DATA", std::string(20, '\0')},
          {"FRMR", Ints({23})},
          {"NAME", "large_static_0000009" + z},
          {"DELE", Ints({0})},
          {"FRMR", Ints({24})},
          {"NAME", "PlayerSaveGame" + z},
          {"DATA", place},
          {"MVRF", Ints({25})},
          {"CNAM", "Mixed Cell" + z},
          {"FRMR", Ints({25})},
          {"NAME", "large_static_0000010" + z},
          {"DATA", place},
          {"FRMR", Ints({0x01000003})},
          {"NAME", "large_static_0000011" + z},
          {"DELE", Ints({0})},
          {"FRMR", Ints({26})},
          {"NAME", "large_static_0000012" + z},
          {"XSCL", Bytes(&scale, 4)},
          {"DATA", place},
          {"FRMR", Ints({27})},
          {"NAME", std::string(40, 'n') + z},
          {"DATA", place},
          {"FRMR", Ints({90})},
          {"NAME", "large_static_0000013" + z},
          {"DATA", place}}},
    };
    store_test::WriteDataFile("Damaged.qvp", false, {"Quenlith.qvm"}, records, 50);
    // A cell cut short: its reference's DATA runs past the record, then a
    // response follows that still has the topic.
    std::string torn = datafile_test::Subrecord("NAME", "Torn Cell" + z) +
                       datafile_test::Subrecord("DATA", Ints({1, 0, 0})) +
                       datafile_test::Subrecord("FRMR", Ints({3})) +
                       datafile_test::Subrecord("NAME", "large_static_0000004" + z) + "DATA";
    datafile_test::PutU32(torn, 1000);
    torn += "xy";
    std::string bytes = datafile_test::ReadFileBytes("Data Files/Damaged.qvp");
    bytes += datafile_test::Record("CELL", torn);
    bytes += datafile_test::Record("INFO", datafile_test::Subrecord("INAM", "damaged 8" + z) +
                                               datafile_test::Subrecord("DATA", ResponseData(0)));
    datafile_test::WriteFileBytes("Data Files/Damaged.qvp", bytes);
}

// Every kind registered as the editor registers them, the large files and the
// damaged plug-in: the store, its cells, the warnings and the status texts of
// a load on threads are those of a load on one thread.
// After a load, on one thread or on several, every exterior cell has a land,
// and those given to cells that had none join no texture's users (the users
// of the lands read are compared with a load in turn by ResolveOrder).
TEST_F(LargeLoad, EveryExteriorCellEndsWithALandAndOnlyReadLandsUseTextures) {
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 20000, true));
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 20000, false));
    for (const std::uint32_t threads : {1u, 0u}) {
        SCOPED_TRACE(threads);
        std::size_t exteriors = 0, without = 0, read = 0, given = 0, givenUsing = 0;
        const StoreDump dump =
            LoadFilesAndDump({"Large.qvp", "Sample.qvp"}, threads, [&](DataHandler& handler) {
                std::set<const VRK3Land*> using_;
                LinkList* textures = handler.GetRecordList(DataHandler::LandTextures);
                for (LinkListNode* node = textures->Head(); node; node = node->next)
                    for (const VRK3Land* land : node->As<LandTexture>()->GetUsers())
                        using_.insert(land);
                for (PtrListNode* node = handler.GetCells()->Head(); node; node = node->next) {
                    auto* cell = static_cast<VRK3Cell*>(node->As<VRK3Form>());
                    if (cell->IsInterior()) continue;
                    ++exteriors;
                    const auto* land = static_cast<const VRK3Land*>(cell->GetLandIfAny());
                    if (!land) {
                        ++without;
                        continue;
                    }
                    ++(land->HasData() ? read : given);
                    if (!land->HasData() && using_.count(land)) ++givenUsing;
                }
            });
        ASSERT_TRUE(dump.loaded);
        EXPECT_EQ(without, 0u);
        EXPECT_EQ(givenUsing, 0u);
        EXPECT_EQ(read + given, exteriors);
        // Both sorts are there.
        EXPECT_GT(read, 0u);
        EXPECT_GT(given, 0u);
    }
}

TEST_F(LargeLoad, ReadingAheadEveryKindGivesTheStoreOfASequentialLoad) {
    RegisterEveryKind();
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 12000, true));
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 40000, false));
    WriteDamagedPlugin();
    std::string sequentialCells;
    const StoreDump sequential = LoadDescribingCells({"Large.qvp", "Sample.qvp", "Damaged.qvp"}, 1, sequentialCells);
    ASSERT_TRUE(sequential.loaded);
    // What the comparison is about is there.
    for (const char* report :
         {"Race \"no_such_race\" not found for dialogue type Topic\r\nInfo \"EMPTY\"",
          "Object \"missing_item\" not found for dialogue type Topic\r\nInfo \"A response with every filter.\"",
          "Object \"missing_item\" not found", "Script variable \"missing_variable\" not found",
          "Object \"nobody_before_data\" not found for dialogue type Topic\r\nInfo \"EMPTY\"",
          "Faction \"no_such_faction\" not found for dialogue type Voice\r\nInfo \"EMPTY\"",
          "No ID found. Voice - UNKNOWN - Said without an ID.", "has no slot 0 to 5 for dialogue type Voice",
          "Unrecognized TOPIC_INFO_DATA", "Could not locate cell 'no such cell'",
          "Object \"nobody\" not found"})
        EXPECT_NE(sequential.warnings.find(report), std::string::npos) << report;
    EXPECT_EQ(sequential.warnings.find("orphan"), std::string::npos);
    EXPECT_EQ(sequential.warnings.find("Object \"damaged_global\" not found"), std::string::npos);
    EXPECT_EQ(sequential.warnings.find("Global variable \"damaged_global\" not found"), std::string::npos);
    EXPECT_NE(sequentialCells.find("'Torn Cell'"), std::string::npos);
    for (const char* report : {"Missing object \"no_such_static\" for reference during cell \"Mixed Cell\"",
                               "Chunk size 41 too big in chunk NAME_ID", "is shorter than its 28 bytes"})
        EXPECT_NE(sequential.warnings.find(report), std::string::npos) << report;
    EXPECT_NE(
        sequentialCells.find("REF large_static_0000007 00000000 00000008 Damaged.qvp (1, 2, 3) (4, 5, 6)"),
        std::string::npos);
    // The group a moved-reference record waited for went with the refused question.
    EXPECT_EQ(sequentialCells.find("REF large_static_0000010 00000000 00000008 Damaged.qvp"),
              std::string::npos);
    EXPECT_NE(sequentialCells.find("PLAYER "), std::string::npos);
    EXPECT_NE(sequentialCells.find("FILE Damaged.qvp highest 90\n"), std::string::npos);
    EXPECT_NE(sequentialCells.find("REF large_static_0000002 "), std::string::npos);
    EXPECT_NE(sequentialCells.find("'LARGE INTERIOR_0001500'"), std::string::npos);
    EXPECT_NE(sequentialCells.find("(-99, -93) 0 Damaged.qvp 'Renamed Exterior'"), std::string::npos);
    EXPECT_EQ(sequential.warnings.find("Cell \"renamed EXTERIOR\" not found"), std::string::npos);
    EXPECT_EQ(sequential.warnings.find("large interior_0000003\" not found"), std::string::npos);
    EXPECT_NE(sequential.warnings.find("Cell \"no_such_cell\" not found"), std::string::npos);
    EXPECT_NE(sequential.records.find(" Damaged.qvp damaged topic\n"), std::string::npos);

    ExpectCellsLoadsAsSequential({"Large.qvp", "Sample.qvp", "Damaged.qvp"}, sequential, sequentialCells, {{0, 0}, {3, 65536}});
}

// Cells whose heading (name, deletion, flags and grid, read before the rest)
// is out of the ordinary, each with a plain reference group: a heading of 24
// bytes, a short one (reported), a name too long (reported), a deletion
// before the DATA, flags beyond a byte (reported by the store), a name after
// the DATA (not the heading's), no DATA at all, and the master's cells met
// again by name and by grid.
void WriteHeadingsPlugin() {
    using store_test::Rec;
    const std::string z(1, '\0');
    const std::string place(24, '\0');
    int number = 0;
    const auto cell = [&](std::vector<store_test::Sub> heading) {
        Rec record{"CELL", std::move(heading)};
        record.subs.push_back({"FRMR", Ints({++number})});
        record.subs.push_back({"NAME", "large_static_000000" + std::to_string(number % 10) + z});
        record.subs.push_back({"DATA", place});
        return record;
    };
    const std::vector<Rec> records = {
        cell({{"NAME", "Heading Long Data" + z}, {"DATA", Ints({1, 7, 8, 9, 10, 11})}}),
        cell({{"NAME", "Heading Short Data" + z}, {"DATA", Ints({1, 7})}}),
        cell({{"NAME", std::string(70, 'h') + z}, {"DATA", Ints({1, 0, 0})}}),
        cell({{"NAME", "Heading Deleted" + z}, {"DELE", Ints({0})}, {"DATA", Ints({1, 0, 0})}}),
        cell({{"NAME", "Heading Wide Flags" + z}, {"DATA", Ints({0x102, 4, 5})}}),
        cell({{"DATA", Ints({2, 41, 42})}, {"NAME", "Heading Name After Data" + z}}),
        cell({{"NAME", "Heading Without Data" + z}}),
        cell({{"NAME", "LARGE INTERIOR_0000003" + z}, {"DATA", Ints({1, 0, 0})}}),
        cell({{"NAME", z}, {"DATA", Ints({2, -99, -100})}}),
        // An exterior without a name goes by its region's name once its Load
        // has read the region: a later interior of that name clashes with it.
        {"REGN",
         {{"NAME", "Test Heath" + z},
          {"FNAM", "Heath Of Tests" + z},
          {"WEAT", std::string("\x0a\x14\x1e\x14\x0a\x05\x05\x00\x00\x00", 10)},
          {"CNAM", Ints({0x00804020})}}},
        {"CELL", {{"NAME", z}, {"DATA", Ints({2, 150, 151})}, {"RGNN", "Test Heath" + z}}},
        {"CELL", {{"NAME", "Heath Of Tests" + z}, {"DATA", Ints({1, 0, 0})}}},
        // Renaming the region, or the name of exteriors without one, renames
        // every such cell at once: later interiors of the new names clash too.
        {"REGN",
         {{"NAME", "Test Heath" + z},
          {"FNAM", "Heath Renamed" + z},
          {"WEAT", std::string("\x0a\x14\x1e\x14\x0a\x05\x05\x00\x00\x00", 10)},
          {"CNAM", Ints({0x00804020})}}},
        {"CELL", {{"NAME", "Heath Renamed" + z}, {"DATA", Ints({1, 0, 0})}}},
        {"GMST", {{"NAME", "sDefaultCellname"}, {"STRV", "Open Country"}}},
        {"CELL", {{"NAME", "Open Country" + z}, {"DATA", Ints({1, 0, 0})}}},
        // The exterior read again with a region that is not there goes by the
        // default name from then on: an interior of its region's name no
        // longer clashes.
        {"CELL", {{"NAME", z}, {"DATA", Ints({2, 150, 151})}, {"RGNN", "No Such Heath" + z}}},
        {"CELL", {{"NAME", "Heath Renamed" + z}, {"DATA", Ints({1, 0, 0})}}},
    };
    store_test::WriteDataFile("Headings.qvp", false, {"Quenlith.qvm"}, records, 50);
}

TEST_F(LargeLoad, CellHeadingsReadAheadGiveTheStoreOfASequentialLoad) {
    RegisterWorldKinds();
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 12000, false));
    WriteHeadingsPlugin();
    std::string sequentialCells;
    const StoreDump sequential = LoadDescribingCells({"Headings.qvp"}, 1, sequentialCells);
    ASSERT_TRUE(sequential.loaded);
    // What the comparison is about is there.
    for (const char* report : {"is shorter than its 12 bytes", "Chunk size 71 too big in chunk NAME_ID",
                               "contains corrupt data for cell 'Heading Wide Flags'",
                               "Interior Cell 'Heath Of Tests' trying to become Exterior Cell (150, 151)",
                               "Interior Cell 'Heath Renamed' trying to become Exterior Cell (150, 151)",
                               "Interior Cell 'Open Country' trying to become Exterior Cell"})
        EXPECT_NE(sequential.warnings.find(report), std::string::npos) << report;
    for (const char* cell : {"'Heading Long Data'", "'Heading Short Data'", "'Heading Deleted'",
                             "'LARGE INTERIOR_0000003'", "'renamed_clash_1'", "'renamed_clash_3'"})
        EXPECT_NE(sequentialCells.find(cell), std::string::npos) << cell;
    // A name longer than a heading holds is cut as the data file cuts a text
    // (its 64 bytes with the zero at their end).
    const std::string cutName = "'" + std::string(63, 'h') + "'";
    EXPECT_NE(sequentialCells.find(cutName), std::string::npos);
    EXPECT_EQ(sequentialCells.find("'Heading Name After Data'"), std::string::npos);
    const std::string clash = "Interior Cell 'Heath Renamed' trying to become Exterior Cell";
    EXPECT_EQ(sequential.warnings.find(clash, sequential.warnings.find(clash) + 1), std::string::npos);
    EXPECT_NE(sequential.warnings.find("Unable to find Region 'No Such Heath'"), std::string::npos);
    EXPECT_NE(sequentialCells.find(" Headings.qvp 'Heath Renamed'"), std::string::npos);
    ExpectCellsLoadsAsSequential({"Headings.qvp"}, sequential, sequentialCells, {{0, 0}, {3, 0}, {0, 4096}, {3, 4096}});
}

// Cells whose every sub-record a loading thread can tell the store's walk
// about (their fields and runs of plain groups), beside cells it cannot: the
// fields of interiors, of interiors like exteriors and of exteriors before,
// between and after the groups (the walk reads only those of the cell's
// kind), a region not there (reported among the groups' reports), and a
// second DATA (reported), a moved reference, a group that is not plain, and
// more fields than the thread notes, each among plain groups.
void WriteFieldsPlugin() {
    using store_test::Rec;
    using store_test::Sub;
    const std::string z(1, '\0');
    const std::string place(24, '\0');
    const float scale = 1.5f;
    int number = 0;
    const auto group = [&](const char* id) {
        return std::vector<Sub>{{"FRMR", Ints({++number})}, {"NAME", id + z}, {"DATA", place}};
    };
    // The heading, then a plain group, the fields, another two groups.
    const auto cell = [&](const std::string& name, std::int32_t flags, std::int32_t x, std::int32_t y,
                          std::vector<Sub> fields, std::vector<Sub> after = {}) {
        Rec record{"CELL", {{"NAME", name + z}, {"DATA", Ints({flags, x, y})}}};
        for (std::vector<Sub>* part : {&fields, &after}) {
            for (const Sub& sub : group(part == &fields ? "large_static_0000001" : "no_such_static"))
                record.subs.push_back(sub);
            for (const Sub& sub : *part)
                record.subs.push_back(sub);
        }
        for (const Sub& sub : group("large_static_0000002"))
            record.subs.push_back(sub);
        return record;
    };
    const std::string ambient = Ints({0x00102030, 0x00405060, 0x00708090, 0x3F000000});
    std::vector<Sub> manyFields;
    for (int i = 0; i < 10; ++i)
        manyFields.push_back({"NAM5", Ints({0x00010101 * i})});
    const std::vector<Rec> records = {
        {"REGN",
         {{"NAME", "Fields Moor" + z},
          {"FNAM", "Moor Of Fields" + z},
          {"WEAT", std::string("\x0a\x14\x1e\x14\x0a\x05\x05\x00\x00\x00", 10)},
          {"CNAM", Ints({0x00804020})}}},
        cell("Fields Interior", 1, 0, 0, {{"WHGT", Ints({0x42C80000})}, {"AMBI", ambient}},
             {{"NAM0", Ints({2})}}),
        cell("Fields Old Water", 1, 0, 0, {{"INTV", Ints({-75})}}, {{"AMBI", ambient}}),
        cell("Fields Like Exterior", 0x81, 0, 0,
             {{"NAM5", Ints({0x00332211})}, {"WHGT", Ints({0x42C80000})}, {"AMBI", ambient}},
             {{"RGNN", "Fields Moor" + z}}),
        cell("", 2, 170, 171, {{"RGNN", "Fields Moor" + z}, {"AMBI", ambient}},
             {{"NAM5", Ints({0x00665544})}}),
        cell("", 2, 172, 173, {{"RGNN", "No Such Moor" + z}}, {{"WHGT", Ints({0x42C80000})}}),
        cell("Fields Data Twice", 1, 0, 0, {{"DATA", Ints({1, 0, 0})}}, {{"WHGT", Ints({0x42C80000})}}),
        cell("Fields Moved", 1, 0, 0, {{"MVRF", Ints({5})}, {"CNAM", "Fields Interior" + z}},
             {{"AMBI", ambient}}),
        cell("Fields Scaled", 1, 0, 0,
             {{"FRMR", Ints({90})},
              {"NAME", "large_static_0000003" + z},
              {"XSCL", Bytes(&scale, 4)},
              {"DATA", place}},
             {{"WHGT", Ints({0x42C80000})}}),
        cell("", 2, 174, 175, manyFields, {{"RGNN", "Fields Moor" + z}}),
        // Fields of other sizes than the blocks read (short, longer), two
        // regions (the first reported, the second kept) and a region's ID
        // longer than an ID (cut, then not found).
        cell("Fields Odd Sizes", 1, 0, 0,
             {{"WHGT", std::string("\x80\x3f", 2)}, {"AMBI", ambient + Ints({7})}},
             {{"INTV", Ints({-20, 3})}}),
        cell("", 0x81, 0, 0, {{"NAM5", Ints({0x00998877, 1})}}, {{"NAM5", std::string("\x11\x22", 2)}}),
        cell("", 2, 176, 177, {{"RGNN", "No Such Moor" + z}}, {{"RGNN", "Fields Moor" + z}}),
        cell("", 2, 178, 179, {{"RGNN", std::string(40, 'm') + z}}),
    };
    store_test::WriteDataFile("Fields.qvp", false, {"Quenlith.qvm"}, records, 50);
}

TEST_F(LargeLoad, CellsReadWholeAheadGiveTheFieldsAndReportsOfCellsReadInTurn) {
    RegisterWorldKinds();
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 12000, false));
    WriteFieldsPlugin();
    std::string sequentialCells;
    const StoreDump sequential = LoadDescribingCells({"Fields.qvp"}, 1, sequentialCells);
    ASSERT_TRUE(sequential.loaded);
    // What the comparison is about is there: the fields read (the saved
    // bytes hold the colours), the reports in their order.
    EXPECT_NE(sequentialCells.find("100 Fields.qvp 'Fields Interior'"), std::string::npos);
    EXPECT_NE(sequentialCells.find("-75 Fields.qvp 'Fields Old Water'"), std::string::npos);
    EXPECT_NE(sequentialCells.find("'Moor Of Fields' moved 0 light 000000 000000 000000 0 map 665544"),
              std::string::npos);
    EXPECT_NE(sequentialCells.find("'Fields Interior' moved 0 light 102030 405060 708090 0.5 map 000000"),
              std::string::npos);
    const std::size_t region = sequential.warnings.find("Unable to find Region 'No Such Moor'");
    ASSERT_NE(region, std::string::npos);
    EXPECT_LT(sequential.warnings.rfind("Missing object \"no_such_static\"", region), region);
    EXPECT_NE(sequential.warnings.find("Missing object \"no_such_static\"", region), std::string::npos);
    EXPECT_NE(sequential.warnings.find("Attempting to reload data for cell 'Fields Data Twice'"),
              std::string::npos);
    EXPECT_NE(sequential.warnings.find("Unable to find Region 'No Such Moor'", region + 1),
              std::string::npos);
    EXPECT_NE(sequential.warnings.find("Unable to find Region '" + std::string(31, 'm') + "'"),
              std::string::npos);
    ExpectCellsLoadsAsSequential({"Fields.qvp"}, sequential, sequentialCells, {{0, 0}, {3, 0}, {0, 4096}, {3, 4096}});
}

// Lands of a file that is not the active one, read ahead as the store reads
// them in turn: textures of the file's own numbers and a number it does not
// give, textures named before the flags that allow them, a second grid and
// second flags and textures, a grid too short to read, a land whose cell
// comes from the master, and one larger than the smaller blocks the loads
// below read.
void WriteLandsPlugins() {
    using store_test::Rec;
    using store_test::Sub;
    const std::string z(1, '\0');
    const auto textures = [](std::initializer_list<std::uint16_t> numbers) {
        std::string bytes(512, '\0');
        std::size_t at = 0;
        for (std::uint16_t number : numbers) {
            std::memcpy(&bytes[at], &number, 2);
            at += 2;
        }
        return bytes;
    };
    const auto texture = [&](const char* id, std::int32_t number) {
        return Rec{"LTEX",
                   {{"NAME", id + z}, {"INTV", Ints({number})}, {"DATA", "lands_" + std::string(id) + z}}};
    };
    const auto cell = [&](std::int32_t x, std::int32_t y) {
        return Rec{"CELL", {{"NAME", z}, {"DATA", Ints({2, x, y})}}};
    };
    const std::string large(13000, '\x7f');
    const std::vector<Rec> records = {
        texture("Lands Grass", 0),
        texture("Lands Rock", 1),
        cell(160, 161),
        {"LAND", {{"INTV", Ints({160, 161})}, {"DATA", Ints({0x5})}, {"VTEX", textures({1, 2, 0, 2, 3})}}},
        cell(162, 163),
        {"LAND", {{"INTV", Ints({162, 163})}, {"VTEX", textures({1, 1})}, {"DATA", Ints({0x4})}}},
        cell(164, 165),
        {"LAND",
         {{"INTV", Ints({164, 165})},
          {"DATA", Ints({0x4})},
          {"VTEX", textures({7, 2})},
          {"INTV", Ints({166, 167})},
          {"DATA", Ints({0x0C})},
          {"VTEX", textures({0, 9, 1})}}},
        cell(168, 169),
        {"LAND",
         {{"INTV", Ints({168})}, {"INTV", Ints({168, 169})}, {"DATA", Ints({0x4})}, {"VTEX", textures({2})}}},
        {"LAND", {{"INTV", Ints({-99, -100})}, {"DATA", Ints({0x4})}, {"VTEX", textures({2, 1})}}},
        cell(170, 171),
        {"LAND",
         {{"INTV", Ints({170, 171})},
          {"DATA", Ints({0x7})},
          {"VNML", large},
          {"VTEX", textures({1, 0, 2})},
          {"VCLR", large}}},
    };
    store_test::WriteDataFile("Lands.qvp", false, {"Quenlith.qvm"}, records, 40);
    // The active file, which reads its own lands whole, holds none.
    store_test::WriteDataFile("Lands Active.qvp", false, {"Quenlith.qvm"}, {cell(172, 173)}, 50);
}

TEST_F(LargeLoad, LandsReadAheadGiveTheLandsAndReportsOfLandsReadInTurn) {
    RegisterWorldKinds();
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 12000, false));
    WriteLandsPlugins();
    std::string sequentialCells;
    const StoreDump sequential = LoadDescribingCells({"Lands Active.qvp", "Lands.qvp"}, 1, sequentialCells);
    ASSERT_TRUE(sequential.loaded);
    // What the comparison is about is there: textures found and not, the
    // later grid and flags, the reports in their order, with the grid the
    // land had when its texture numbers were read.
    for (const char* land : {"00000005 (160, 161)", "00000004 (162, 163)\n", "00000004 (166, 167)",
                             "00000004 (168, 169)", "00000004 (-99, -100)", "00000007 (170, 171)"})
        EXPECT_NE(sequentialCells.find(std::string("  LAND 00000000 ") + land), std::string::npos) << land;
    const std::size_t missing = sequential.warnings.find("Land (160, 161) unable to load texture idx 2.");
    ASSERT_NE(missing, std::string::npos);
    const std::size_t later =
        sequential.warnings.find("Land (164, 165) unable to load texture idx 6.", missing);
    ASSERT_NE(later, std::string::npos);
    EXPECT_NE(sequential.warnings.find("Land (166, 167) unable to load texture idx 8.", later),
              std::string::npos);
    ExpectCellsLoadsAsSequential({"Lands Active.qvp", "Lands.qvp"}, sequential, sequentialCells,
                                 {{0, 0}, {3, 0}, {0, 4096}, {3, 4096}});
}

// Path grids of a plug-in that is not active are taken ready, in the cells'
// runs: grids of the cell just read (by its grid or its name), of another
// cell (named in another case), of none, without a name, with the name in an
// old DATA, with a DATA too short for a grid, with a name too long to be
// noted ahead, with points, one after another; the active file's grids
// (their points read) are read in turn.
void WriteGridsPlugins() {
    using store_test::Rec;
    const std::string z(1, '\0');
    const auto grid = [&](std::int32_t x, std::int32_t y, const std::string& name, std::uint16_t points) {
        Rec record{"PGRD", {{"DATA", Ints({x, y}) + Bytes("\0\x02", 2) + Bytes(&points, 2)}}};
        if (!name.empty()) record.subs.push_back({"NAME", name + z});
        return record;
    };
    const auto withPoints = [&](const std::string& name) {
        Rec record = grid(0, 0, name, 2);
        record.subs.push_back({"PGRP", std::string(32, '\x01')});
        record.subs.push_back({"PGRC", Ints({1, 0})});
        return record;
    };
    const auto interior = [&](const std::string& name) {
        return Rec{"CELL", {{"NAME", name + z}, {"DATA", Ints({1, 0, 0})}}};
    };
    const auto exterior = [&](std::int32_t x, std::int32_t y) {
        return Rec{"CELL", {{"NAME", z}, {"DATA", Ints({2, x, y})}}};
    };
    // The older DATA: the grid, the cell's name in 32 bytes, granularity 256 and 3 points.
    const std::string old = Ints({0, 0}) + "Grid Cellar" + std::string(21, '\0') + Bytes("\0\x01\x03\0", 4);
    const std::vector<Rec> records = {
        interior("Grid Attic"),
        interior("Grid Hall"),
        grid(0, 0, "Grid Hall", 1),
        grid(0, 0, "Grid Hall", 4),
        exterior(180, 181),
        grid(180, 181, "Wilds", 5),
        interior("Grid Cellar"),
        grid(0, 0, "grid attic", 6),
        grid(777, 777, "no such grid cell", 0),
        grid(0, 0, "", 0),
        {"PGRD", {{"DATA", old}}},
        exterior(182, 183),
        grid(182, 183, std::string(100, 'g'), 7),
        grid(0, 0, std::string(64, 'h'), 0),
        interior("Grid Vault"),
        {"PGRD", {{"DATA", Ints({182})}, {"NAME", "Grid Vault" + z}}},
        interior("Grid Porch"),
        withPoints("Grid Porch"),
        exterior(184, 185),
        grid(184, 185, "Wilds Again", 8),
    };
    store_test::WriteDataFile("Grids.qvp", false, {"Quenlith.qvm"}, records, 40);
    store_test::WriteDataFile(
        "Grids Active.qvp", false, {"Quenlith.qvm"},
        {interior("Active Hall"), grid(0, 0, "Active Hall", 9), withPoints("Active Hall")}, 50);
}

TEST_F(LargeLoad, PathGridsReadAheadGiveTheGridsAndReportsOfGridsReadInTurn) {
    RegisterWorldKinds();
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 12000, false));
    WriteGridsPlugins();
    std::string sequentialCells;
    const StoreDump sequential = LoadDescribingCells({"Grids Active.qvp", "Grids.qvp"}, 1, sequentialCells);
    ASSERT_TRUE(sequential.loaded);
    // What the comparison is about is there: each cell's last grid, found by
    // the cell's grid or name, the points read only in the active file, and
    // the reports in their order.
    const auto gridOf = [](const std::string& cell, const std::string& grid) {
        return "'" + cell + "' moved 0 light 000000 000000 000000 0 map 000000\n  ACTORS\n  OTHERS\n  PGRD " +
               grid;
    };
    for (const std::string& grid : {gridOf("Grid Attic", "00000000 0 granularity 512 read 6 "),
                                    gridOf("Grid Hall", "00000000 0 granularity 512 read 4 "),
                                    gridOf("Grid Cellar", "00000000 0 granularity 256 read 3 "),
                                    gridOf("Grid Vault", "00000000 0 granularity 1024 read 0 "),
                                    gridOf("Grid Porch", "00000000 0 granularity 512 read 2 "),
                                    gridOf("Active Hall", "00000002 2 granularity 512 read 2 "),
                                    std::string("  PGRD 00000000 0 granularity 512 read 5 "),
                                    std::string("  PGRD 00000000 0 granularity 512 read 7 "),
                                    std::string("  PGRD 00000000 0 granularity 512 read 8 ")})
        EXPECT_NE(sequentialCells.find(grid), std::string::npos) << grid;
    const std::size_t missing =
        sequential.warnings.find("Could not locate cell 'no such grid cell' ( 777, 777 ) for PathGrid load.");
    ASSERT_NE(missing, std::string::npos);
    const std::size_t invalid = sequential.warnings.find("Invalid PathGrid data.", missing);
    ASSERT_NE(invalid, std::string::npos);
    EXPECT_NE(
        sequential.warnings.find("Could not locate cell '" + std::string(64, 'h') + "' ( 0, 0 )", invalid),
        std::string::npos);
    ExpectCellsLoadsAsSequential({"Grids Active.qvp", "Grids.qvp"}, sequential, sequentialCells,
                                 {{0, 0}, {3, 0}, {0, 4096}, {3, 4096}});
}

// References made ahead carry the key of the ID they name; the store must
// find their objects as a load in turn does where the ID it looks up is not
// the text read: an ID the file renamed after a clash, other spellings, IDs
// that only begin like those held, the player, an object of the same file,
// and cells of fewer and of more groups than the store looks ahead.
void WriteRenamingPlugin() {
    using store_test::Rec;
    const std::string z(1, '\0');
    const std::string place(24, '\0');
    std::vector<Rec> records = {
        // A static's ID taken by a misc item: renamed through the prompt.
        {"MISC", {{"NAME", "large_static_0000001" + z}}},
        {"MISC", {{"NAME", "Renaming Own Item" + z}}},
        {"CELL",
         {{"NAME", "Renaming Small" + z},
          {"DATA", Ints({1, 0, 0})},
          {"FRMR", Ints({1})},
          {"NAME", "large_static_0000001" + z},
          {"DATA", place}}},
    };
    Rec big{"CELL", {{"NAME", "Renaming Big" + z}, {"DATA", Ints({1, 0, 0})}}};
    const std::string names[] = {"large_static_0000001",
                                 "LARGE_STATIC_0000001",
                                 "Large_Static_0000002",
                                 "large_static_000000",
                                 "large_static_00000033",
                                 "renaming own item",
                                 "PlayerSaveGame",
                                 "no_such_static",
                                 "large_static_0000003",
                                 "renamed_clash_1",
                                 ""};
    for (int i = 0; i < 40; ++i) {
        big.subs.push_back({"FRMR", Ints({10 + i})});
        big.subs.push_back({"NAME", names[i % std::size(names)] + z});
        big.subs.push_back({"DATA", place});
    }
    records.push_back(big);
    store_test::WriteDataFile("Renaming.qvp", false, {"Quenlith.qvm"}, records, 50);
}

TEST_F(LargeLoad, ReferencesReadAheadFindTheirObjectsAsReferencesReadInTurn) {
    RegisterWorldKinds();
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 12000, false));
    WriteRenamingPlugin();
    std::string sequentialCells;
    const StoreDump sequential = LoadDescribingCells({"Renaming.qvp"}, 1, sequentialCells);
    ASSERT_TRUE(sequential.loaded);
    // The references of the renamed ID went to the misc item, under its new ID.
    EXPECT_NE(sequentialCells.find("REF renamed_clash_1 00000000 0000000a Renaming.qvp"), std::string::npos);
    EXPECT_NE(sequentialCells.find("REF Renaming Own Item "), std::string::npos);
    EXPECT_NE(sequentialCells.find("REF large_static_0000002 "), std::string::npos);
    EXPECT_NE(sequential.warnings.find(
                  "Missing object \"no_such_static\" for reference during cell \"Renaming Big\""),
              std::string::npos);
    EXPECT_NE(sequential.warnings.find("Missing object \"large_static_000000\" for reference"),
              std::string::npos);
    ExpectCellsLoadsAsSequential({"Renaming.qvp"}, sequential, sequentialCells, {{0, 0}, {2, 0}});
}

// Cells whose references the loading threads may look up ahead, among objects
// that change the ID map: cells before any object (looked up ahead whatever
// the threads do), a run of cells many blocks after the objects before them
// (looked up ahead too), cells right after an object (left to the store),
// IDs renamed after a clash before them, objects defined after the cells
// that name them, missing objects, a spell (not placeable), actors (which go
// to the cell's list of actors) and the player.
void WriteInterleavedPlugin() {
    using store_test::Rec;
    const std::string z(1, '\0');
    const std::string place(24, '\0');
    int cells = 0;
    int number = 0;
    const auto cell = [&](std::initializer_list<const char*> ids) {
        Rec record{"CELL",
                   {{"NAME", "Interleaved " + std::to_string(++cells) + z}, {"DATA", Ints({1, 0, 0})}}};
        for (const char* id : ids) {
            record.subs.push_back({"FRMR", Ints({++number})});
            record.subs.push_back({"NAME", id + z});
            record.subs.push_back({"DATA", place});
        }
        return record;
    };
    const auto item = [&](const std::string& id) { return Rec{"MISC", {{"NAME", id + z}}}; };
    const std::initializer_list<const char*> named = {
        "large_static_0000001", "LARGE_STATIC_0000002", "large_static_000000", "large_spell_0000001",
        "PlayerSaveGame",       "no_such_static",       "interleaved_late",    "large_static_0000005",
        "renamed_clash_1",      "interleaved_item_3",   "interleaved_item_30",  "large_npc_0000001",
        "large_static_0000006", "large_creature_0000002"};
    std::vector<Rec> records;
    for (int i = 0; i < 3; ++i)
        records.push_back(cell(named));
    for (int i = 0; i < 40; ++i)
        records.push_back(item("interleaved_item_" + std::to_string(i)));
    // A static's ID taken by a misc item: renamed through the prompt.
    records.push_back(item("large_static_0000005"));
    for (int i = 0; i < 60; ++i)
        records.push_back(cell(named));
    records.push_back(item("interleaved_late"));
    for (int i = 0; i < 30; ++i) {
        records.push_back(item("interleaved_item_" + std::to_string(40 + i)));
        records.push_back(cell({"interleaved_late", "large_static_0000001", "renamed_clash_1",
                                ("interleaved_item_" + std::to_string(40 + i)).c_str(), "no_such_static"}));
    }
    store_test::WriteDataFile("Interleaved.qvp", false, {"Quenlith.qvm"}, records, 50);
}

TEST_F(LargeLoad, ReferencesLookedUpAheadAmongObjectsFindWhatTheStoreFinds) {
    RegisterActorKinds();
    RegisterWorldKinds();
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 12000, false));
    WriteInterleavedPlugin();
    std::string sequentialCells;
    const StoreDump sequential = LoadDescribingCells({"Interleaved.qvp"}, 1, sequentialCells);
    ASSERT_TRUE(sequential.loaded);
    // What the comparison is about is there.
    for (const char* reference :
         {"REF large_static_0000001 ", "REF large_static_0000002 ", "REF renamed_clash_1 ",
          "REF interleaved_item_3 ", "REF interleaved_item_45 ", "REF interleaved_late ", "PLAYER "})
        EXPECT_NE(sequentialCells.find(reference), std::string::npos) << reference;
    // The references read before their objects have none.
    EXPECT_NE(sequential.warnings.find("Missing object \"interleaved_late\" for reference during cell "
                                       "\"Interleaved 63\""),
              std::string::npos);
    EXPECT_NE(sequential.warnings.find("Missing object \"interleaved_item_30\" for reference during cell "
                                       "\"Interleaved 1\""),
              std::string::npos);
    EXPECT_EQ(sequential.warnings.find("Missing object \"interleaved_item_30\" for reference during cell "
                                       "\"Interleaved 4\""),
              std::string::npos);
    EXPECT_NE(sequential.warnings.find("Missing object \"renamed_clash_1\" for reference during cell "
                                       "\"Interleaved 3\""),
              std::string::npos);
    EXPECT_NE(sequential.warnings.find("non-BoundObject 'large_spell_0000001'"), std::string::npos);
    // The actors went to the actors' list, before the others.
    const std::size_t interleaved = sequentialCells.find("'Interleaved 1'");
    const std::size_t actors = sequentialCells.find("  ACTORS\n", interleaved);
    const std::size_t others = sequentialCells.find("  OTHERS\n", interleaved);
    ASSERT_LT(actors, others);
    for (const char* actor : {"REF large_npc_0000001 ", "REF large_creature_0000002 "}) {
        const std::size_t at = sequentialCells.find(actor, interleaved);
        EXPECT_GT(at, actors) << actor;
        EXPECT_LT(at, others) << actor;
    }
    // Blocks of a few cells each: most cells after the objects are read when
    // the store is blocks past them, the ones right after an object are not.
    ExpectCellsLoadsAsSequential({"Interleaved.qvp"}, sequential, sequentialCells, {{0, 0}, {3, 0}, {0, 2048}, {3, 2048}});
}

// A master whose cells' references a thread beside the store may take (the
// groups all found ahead, bound and not the player), among cells whose
// references the store takes itself: a missing object, a spell, the player,
// an object defined only after the cells that name it. Some cells are deleted
// (their references count no use), some hold an actor; lands, path grids and
// a static come between the cells.
void WriteBesideMaster() {
    using store_test::Rec;
    const std::string z(1, '\0');
    const std::string place(24, '\0');
    std::vector<Rec> records;
    for (int i = 0; i < 12; ++i)
        records.push_back(
            {"STAT", {{"NAME", "beside_static_" + std::to_string(i) + z}, {"MODL", "b.nif" + z}}});
    records.push_back({"SPEL", {{"NAME", "beside_spell" + z}}});
    records.push_back({"NPC_", {{"NAME", "beside_npc" + z}}});
    int cells = 0;
    int number = 0;
    const auto cell = [&](std::vector<std::string> ids, bool deleted = false) {
        const int n = ++cells;
        Rec record{"CELL", {{"NAME", z}}};
        if (deleted) record.subs.push_back({"DELE", Ints({0})});
        record.subs.push_back({"DATA", Ints({0, n, -n})});
        for (const std::string& id : ids) {
            record.subs.push_back({"FRMR", Ints({++number})});
            record.subs.push_back({"NAME", id + z});
            record.subs.push_back({"DATA", place});
        }
        records.push_back(record);
        return n;
    };
    const auto statics = [](int from) {
        std::vector<std::string> ids;
        for (int i = 0; i < 6; ++i)
            ids.push_back("beside_static_" + std::to_string((from + i * 5) % 12));
        return ids;
    };
    for (int round = 0; round < 160; ++round) {
        const int n = cell(statics(round), round % 9 == 4);
        if (round % 3 == 0) records.push_back({"LAND", {{"INTV", Ints({n, -n})}, {"DATA", Ints({0})}}});
        if (round % 4 == 1) records.push_back({"PGRD", {{"DATA", Ints({n, -n, 0})}, {"NAME", z}}});
        if (round % 10 == 2) cell({"beside_static_1", "beside_npc", "BESIDE_STATIC_2"});
        if (round == 7) cell({"beside_static_3", "no_such_static", "beside_static_4"});
        if (round == 11) cell({"beside_spell", "beside_static_5"});
        if (round == 15) cell({"PlayerSaveGame", "beside_static_6"});
        if (round == 20) cell({"beside_late", "beside_static_7"});
        if (round == 25) records.push_back({"STAT", {{"NAME", "beside_late" + z}, {"MODL", "b.nif" + z}}});
        if (round > 25) cell({"beside_late", "beside_static_8", "beside_npc"});
    }
    std::filesystem::create_directories("Data Files");
    store_test::WriteDataFile("Beside.qvm", true, {}, records, 50);
}

TEST_F(LargeLoad, ReferencesTakenBesideTheStoreGiveTheCellsOfASequentialLoad) {
    RegisterEveryKind();
    WriteBesideMaster();
    std::string sequentialCells;
    const StoreDump sequential = LoadDescribingCells({"Beside.qvm"}, 1, sequentialCells);
    ASSERT_TRUE(sequential.loaded);
    for (const char* seen : {"REF beside_npc ", "REF beside_late ", "PLAYER ", "REF beside_static_11 "})
        EXPECT_NE(sequentialCells.find(seen), std::string::npos) << seen;
    EXPECT_NE(sequential.warnings.find("Missing object \"no_such_static\""), std::string::npos);
    EXPECT_NE(sequential.warnings.find("Missing object \"beside_late\""), std::string::npos);
    EXPECT_NE(sequential.warnings.find("non-BoundObject 'beside_spell'"), std::string::npos);
    const std::uint64_t handedBefore = CellReferencesBeside::HandedCount();
    ExpectCellsLoadsAsSequential({"Beside.qvm"}, sequential, sequentialCells,
                                 {{0, 0}, {3, 0}, {0, 2048}, {3, 2048}, {2, 300}});
    // The threads took the references of many cells (those looked up ahead:
    // not those read right after an object), in most loads more than a turn
    // of cells each.
    EXPECT_GT(CellReferencesBeside::HandedCount() - handedBefore, 3 * 128u);
}

TEST_F(LargeLoad, SavingTheLoadedPluginGivesItsBytesBack) {
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 30000, true));
    const std::string before = folder_.Read("Data Files/Large.qvp");
    ASSERT_GT(before.size(), 4u << 20);
    DataHandler handler;
    handler.buildFileList("Data Files\\");
    handler.FindFile("Large.qvp")->SetSelected(true);
    handler.FindFile("Large.qvp")->SetActive(true);
    ASSERT_TRUE(handler.LoadSelectedFiles());
    ASSERT_TRUE(handler.saveActiveData("Large.qvp", false));
    const std::string after = folder_.Read("Data Files/Large.qvp");
    EXPECT_EQ(after.size(), before.size());
    std::size_t first = 0;
    while (first < std::min(after.size(), before.size()) && after[first] == before[first])
        ++first;
    EXPECT_EQ(first, std::min(after.size(), before.size())) << "the first differing byte";
    handler.ClearData();
}

// As the editor saves it: every kind read into its class (cells with their
// references, lands encoded again from their vertices, path grids, scripts,
// dialogue, actors), the saved file is the generated one, byte for byte.
TEST_F(LargeLoad, SavingThePluginReadIntoEveryClassGivesItsBytesBack) {
    RegisterEveryKind();
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 30000, true));
    const std::string before = folder_.Read("Data Files/Large.qvp");
    DataHandler handler;
    handler.buildFileList("Data Files\\");
    handler.FindFile("Large.qvp")->SetSelected(true);
    handler.FindFile("Large.qvp")->SetActive(true);
    ASSERT_TRUE(handler.LoadSelectedFiles());
    EXPECT_GT(handler.GetRecordList(DataHandler::Dialogues)->Count(), 0u);
    for (int save = 0; save < 2; ++save) {
        ASSERT_TRUE(handler.saveActiveData("Large.qvp", false)) << save;
        const std::string after = folder_.Read("Data Files/Large.qvp");
        EXPECT_EQ(after.size(), before.size()) << save;
        std::size_t first = 0;
        while (first < std::min(after.size(), before.size()) && after[first] == before[first])
            ++first;
        EXPECT_EQ(first, std::min(after.size(), before.size())) << "the first differing byte, save " << save;
        // The backup is the file as it was before this save.
        EXPECT_EQ(folder_.Read("Data Files/pukcab.bak"), before) << save;
    }
    handler.ClearData();
}

// A plug-in on the large master whose responses leave their Load's look-ups
// and reports to the store's thread, or nothing: a response before any topic;
// in a topic of another type, responses without any look-up, without DATA,
// whose only report is a missing ID (it names the topic's type), whose result
// is only comments; look-ups whose names fill their sub-records or run past
// them, found in other spellings or missing; and the master's responses
// redefined (one moved to the front, one with a look-up) with a new one after.
void WriteDialoguePlugin() {
    using store_test::Rec;
    const std::string z(1, '\0');
    const std::string second = std::to_string(1000000000ull + 7919ull) + z;
    const std::string third = std::to_string(1000000000ull + 2 * 7919ull) + z;
    const std::vector<Rec> records = {
        {"INFO", {{"INAM", "before any topic" + z}, {"DATA", ResponseData(0)}}},
        {"DIAL", {{"NAME", "dialogue voice" + z}, {"DATA", std::string(1, '\1')}}},
        {"INFO", {{"INAM", "plain 1" + z}, {"PNAM", z}, {"NAME", "Nothing to look up."}}},
        {"INFO", {{"PNAM", "plain 1" + z}, {"NAME", "Nothing but a missing ID."}}},
        {"INFO",
         {{"INAM", "plain 2" + z},
          {"PNAM", "plain 1" + z},
          {"DATA", ResponseData(1)},
          {"BNAM", "; a comment\r\n  ; and another"}}},
        {"INFO",
         {{"INAM", "long names" + z},
          {"PNAM", "plain 2" + z},
          {"DATA", ResponseData(1)},
          {"ONAM", std::string(31, 'o') + z},
          {"ANAM", std::string(63, 'c') + z},
          {"FNAM", std::string(40, 'f') + z},
          {"NAME", "Long names."},
          {"SCVR", "05I03" + std::string(100, 'i')},
          {"INTV", Ints({1})},
          {"SCVR", "1BX00" + std::string(70, 'x')},
          {"INTV", Ints({0})}}},
        {"INFO",
         {{"INAM", "found" + z},
          {"PNAM", "long names" + z},
          {"DATA", ResponseData(1)},
          {"ONAM", "LARGE_STATIC_0000001" + z},
          {"SCVR", "25I03Large_Static_0000002"},
          {"INTV", Ints({1})}}},
        {"DIAL", {{"NAME", "large topic_0000000" + z}, {"DATA", std::string(1, '\0')}}},
        {"INFO", {{"INAM", third}, {"PNAM", z}, {"DATA", ResponseData(0)}, {"NAME", "Moved to the front."}}},
        {"INFO",
         {{"INAM", second},
          {"PNAM", third},
          {"DATA", ResponseData(0)},
          {"ONAM", "no_such_speaker" + z},
          {"NAME", "Redefined with a look-up."}}},
        {"INFO",
         {{"INAM", "new after" + z},
          {"PNAM", second},
          {"DATA", ResponseData(0)},
          {"CNAM", "no_such_class" + z}}},
    };
    store_test::WriteDataFile("Dialogue.qvp", false, {"Quenlith.qvm"}, records, 50);
}

TEST_F(LargeLoad, ResponsesReadAheadGiveTheStoreOfASequentialLoad) {
    RegisterEveryKind();
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 12000, false));
    WriteDialoguePlugin();
    const StoreDump sequential = LoadFilesAndDump({"Dialogue.qvp"}, 1);
    ASSERT_TRUE(sequential.loaded);
    for (const std::string& report :
         {std::string("No ID found. Voice - UNKNOWN - Nothing but a missing ID."),
          "Object \"" + std::string(31, 'o') + "\" not found for dialogue type Voice\r\nInfo \"EMPTY\"",
          "Cell \"" + std::string(63, 'c') + "\" not found",
          "Object \"" + std::string(100, 'i') + "\" not found",
          "Cell \"" + std::string(70, 'x') + "\" not found",
          std::string("Object \"no_such_speaker\" not found for dialogue type Topic\r\nInfo \"EMPTY\""),
          std::string("Class \"no_such_class\" not found")})
        EXPECT_NE(sequential.warnings.find(report), std::string::npos) << report;
    EXPECT_EQ(sequential.warnings.find("LARGE_STATIC_0000001"), std::string::npos);
    EXPECT_EQ(sequential.warnings.find("Large_Static_0000002"), std::string::npos);
    EXPECT_EQ(sequential.warnings.find("before any topic"), std::string::npos);
    EXPECT_NE(sequential.bytes.find("Moved to the front."), std::string::npos);

    for (std::uint32_t threads : {0u, 3u}) {
        SCOPED_TRACE(threads);
        ParallelRecordReader::SetBlockSize(threads == 3 ? 4096 : 0);
        EXPECT_SAME_STORE(sequential, LoadFilesAndDump({"Dialogue.qvp"}, threads));
    }
}

// A plug-in of long stretches of responses, which the store takes from the
// threads as runs, with among them what a run must leave to the ordinary way
// or do as it does: a response too long (its Load warns), one with a
// condition it cannot read, one whose look-up's report names a text it
// replaces later (read in turn), look-ups found and
// missing, a response without an ID, responses of the master redefined, and
// topics between the stretches.
void WriteResponseRunsPlugin() {
    using store_test::Rec;
    const std::string z(1, '\0');
    std::vector<Rec> records;
    for (int topic = 0; topic < 6; ++topic) {
        records.push_back(
            {"DIAL", {{"NAME", "runs topic " + std::to_string(topic) + z}, {"DATA", std::string(1, '\0')}}});
        std::string previous = z;
        for (int i = 0; i < 60; ++i) {
            const std::string id = "run " + std::to_string(topic) + " " + std::to_string(i) + z;
            Rec response{"INFO", {{"INAM", id}, {"PNAM", previous}, {"DATA", ResponseData(0)}}};
            switch ((i + topic) % 13) {
            case 3:
                response.subs.push_back({"NAME", std::string(600, 'l')});
                break;
            case 5:
                // Its missing speaker's report names the text it met first.
                response.subs.push_back({"NAME", "First text."});
                response.subs.push_back({"ONAM", "no_such_speaker" + z});
                response.subs.push_back({"NAME", "Second text."});
                break;
            case 9:
                // A condition it cannot read before its DATA.
                response.subs.insert(response.subs.begin() + 2, {"SCVR", "zz"});
                break;
            case 7:
                response.subs.push_back({"ONAM", "no_such_speaker" + z});
                break;
            case 8:
                response.subs.push_back({"ONAM", "LARGE_STATIC_0000001" + z});
                break;
            case 11:
                response.subs.erase(response.subs.begin());
                break;
            default:
                response.subs.push_back({"NAME", "Response " + std::to_string(i) + "."});
                break;
            }
            records.push_back(response);
            previous = id;
        }
    }
    AddMasterResponsesRedefined(records, "Redefined ");
    store_test::WriteDataFile("Responses.qvp", false, {"Quenlith.qvm"}, records, 50);
}

TEST_F(LargeLoad, RunsOfResponsesGiveTheStoreOfASequentialLoad) {
    RegisterEveryKind();
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 12000, false));
    WriteResponseRunsPlugin();
    const StoreDump sequential = LoadFilesAndDump({"Responses.qvp"}, 1);
    ASSERT_TRUE(sequential.loaded);
    for (const std::string& report :
         {std::string("Infostring is too long"),
          std::string("not found for dialogue type Topic\r\nInfo \"First text.\""),
          std::string("Condition \"zz\" has no slot"),
          std::string("Object \"no_such_speaker\" not found for dialogue type Topic"),
          std::string("No ID found.")})
        EXPECT_NE(sequential.warnings.find(report), std::string::npos) << report;
    EXPECT_NE(sequential.bytes.find("Redefined 4."), std::string::npos);
    for (std::size_t size : {std::size_t(0), std::size_t(4096), std::size_t(30000)}) {
        SCOPED_TRACE(size);
        ParallelRecordReader::SetBlockSize(size);
        EXPECT_SAME_STORE(sequential, LoadFilesAndDump({"Responses.qvp"}, 3));
    }
}

// A plug-in whose first topic starts a long stretch of dialogue after many
// objects, with among its responses what the stretch's thread must leave to
// the store's arrival (look-ups of the file's last object before them, of
// none, of a cell) or to the ordinary way (a report, a condition read in
// turn), an ignored record, the master's responses redefined; then objects
// again and a second stretch of dialogue, which the store handles itself.
// Without objects before, the stretch starts where the store's reader is
// already: the store takes it all itself.
void WriteApartPlugin(int objectsBefore, int lookUpEvery, int reportEvery) {
    using store_test::Rec;
    const std::string z(1, '\0');
    std::vector<Rec> records;
    // Enough before the stretch that its thread is well on when the store
    // comes; records of no known kind among them report as they come.
    for (int i = 0; i < objectsBefore; ++i) {
        records.push_back(
            {"STAT", {{"NAME", "apart_static_" + std::to_string(i) + z}, {"MODL", "x.nif" + z}}});
        if (i % 1000 == 999) records.push_back({"ZZAP", {{"NAME", "unknown " + std::to_string(i) + z}}});
    }
    const auto topic = [&](const std::string& name, int responses, int first) {
        records.push_back({"DIAL", {{"NAME", name + z}, {"DATA", std::string(1, '\0')}}});
        std::string previous = z;
        for (int i = 0; i < responses; ++i) {
            const int n = first + i;
            const std::string id = name + " " + std::to_string(i) + z;
            Rec response{"INFO", {{"INAM", id}, {"PNAM", previous}, {"DATA", ResponseData(0)}}};
            if (lookUpEvery && n % lookUpEvery == lookUpEvery - 1)
                response.subs.push_back(
                    {"ONAM", std::string(n / lookUpEvery % 2 ? "no_such_speaker" : "Apart_Static_5999") + z});
            else if (reportEvery && n % reportEvery == reportEvery - 1)
                response.subs.push_back({"NAME", std::string(600, 'l')});
            else if (n == 17)
                response.subs.push_back({"ANAM", "large interior_0000003" + z});
            else if (n == 23)
                response.subs.insert(response.subs.begin() + 2, {"SCVR", "zz"});
            else
                response.subs.push_back({"NAME", "Apart " + std::to_string(n) + "."});
            if (n == 11) response.flags = DataFileLayout::IgnoredRecordFlag;
            records.push_back(response);
            previous = id;
        }
    };
    for (int t = 0; t < 8; ++t)
        topic("apart topic " + std::to_string(t), 50, 50 * t);
    AddMasterResponsesRedefined(records, "Redefined apart ");
    records.push_back({"STAT", {{"NAME", "after_the_stretch" + z}, {"MODL", "x.nif" + z}}});
    topic("second stretch", 30, 1000);
    store_test::WriteDataFile("Apart.qvp", false, {"Quenlith.qvm"}, records, 50);
}

TEST_F(LargeLoad, DialogueStoredApartGivesTheStoreOfASequentialLoad) {
    RegisterEveryKind();
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 12000, false));
    // Look-ups and reports soon, late, or none at all: the stretch's thread
    // waits for the store early, late or never.
    // Cut short, the file ends inside the stretch, in a record.
    const struct {
        int objectsBefore;
        int lookUpEvery;
        int reportEvery;
        std::size_t cut;
    } plugins[] = {{6000, 7, 0, 0}, {6000, 0, 5, 0}, {6000, 150, 0, 0}, {0, 150, 0, 0}, {6000, 0, 0, 5003}};
    for (const auto& plugin : plugins) {
        SCOPED_TRACE(testing::Message()
                     << plugin.objectsBefore << " objects before, look-up every " << plugin.lookUpEvery
                     << ", report every " << plugin.reportEvery << ", cut " << plugin.cut);
        WriteApartPlugin(plugin.objectsBefore, plugin.lookUpEvery, plugin.reportEvery);
        if (plugin.cut) {
            const std::string bytes = datafile_test::ReadFileBytes("Data Files/Apart.qvp");
            datafile_test::WriteFileBytes("Data Files/Apart.qvp", bytes.substr(0, bytes.size() - plugin.cut));
        }
        ParallelRecordReader::SetBlockSize(0);
        const StoreDump sequential = LoadFilesAndDump({"Apart.qvp"}, 1);
        ASSERT_TRUE(sequential.loaded);
        EXPECT_EQ(sequential.bytes.find("after_the_stretch") != std::string::npos, !plugin.cut);
        if (plugin.lookUpEvery) {
            EXPECT_NE(sequential.warnings.find("no_such_speaker"), std::string::npos);
        }
        for (std::size_t size : {std::size_t(2048), std::size_t(30000)}) {
            SCOPED_TRACE(size);
            ParallelRecordReader::SetBlockSize(size);
            std::uint64_t apart = 0;
            EXPECT_SAME_STORE(sequential, LoadFilesAndDump({"Apart.qvp"}, 3, [&apart](DataHandler& handler) {
                                  apart = handler.GetRecordsStoredApart();
                              }));
            // The master's dialogue and the plug-in's first stretch at least in part.
            EXPECT_GT(apart, 1000u);
        }
    }
}

} // namespace

#include "world/VRK3Cell.h"

#include "WorldTestSupport.h"
#include "platform/ModalHook.h"
#include "records/DataHandler.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK3Reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

namespace {

using namespace world_test;

class CellTest : public WorldTest {};

// A plug-in's own cells are written in full and come back byte for byte:
// the cell's fields, a persistent reference before NAM0, the temporary ones
// after it, and every reference sub-record the writer knows.
TEST_F(CellTest, APluginsInteriorCellRoundTripsByteForByte) {
    const std::string room =
        Record("CELL",
               Subrecord("NAME", Z("Quiet Room")) + CellData(0x05, 0x00302010, std::bit_cast<int32_t>(0.5f)) +
                   Subrecord("WHGT", Floats({-120.5f})) +
                   Subrecord("AMBI", U32(0x00112233) + U32(0x00445566) + U32(0x00302010) + Floats({0.5f})) +
                   Group(1, "well", "", {1, 2, 3, 0, 0, 1.5f}) + Subrecord("NAM0", U32(2)) +
                   Group(2, "crate",
                         Subrecord("UNAM", std::string(1, '\0')) + Subrecord("XSCL", Floats({1.5f})) +
                             Subrecord("ZNAM", std::string(1, '\0')),
                         {-4, 5, 6.25f, 0.1f, 0.2f, 0.3f}) +
                   Group(3, "crate"));
    const std::string records = Static("crate") + Static("well", "x\\w.nif", 0x400) + room;
    Write("P.qvp", Header(false) + records);
    ASSERT_TRUE(Load({}, "P.qvp"));
    VRK3Cell* cell = Cell("Quiet Room");
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->IsPlainInterior());
    EXPECT_EQ(cell->GetFogColor(), 0x00302010u);
    EXPECT_FLOAT_EQ(cell->GetFogDensity(), 0.5f);
    EXPECT_FLOAT_EQ(cell->GetWaterHeight(), -120.5f);
    EXPECT_EQ(cell->GetAmbientColor(), 0x00112233u);
    EXPECT_EQ(cell->GetReferenceCount(), 3u);
    VRK3Reference* blocked = References(cell)[1];
    EXPECT_TRUE(blocked->IsBlocked());
    EXPECT_TRUE(blocked->HasFlag(VRK3Form::Flag800));
    EXPECT_FLOAT_EQ(blocked->GetScale(), 1.5f);
    EXPECT_EQ(AfterHeader(Save("P.qvp")), records);
}

TEST_F(CellTest, APluginsExteriorCellRoundTripsByteForByte) {
    const std::string field =
        Record("CELL", Subrecord("NAME", Z("Ashen Field")) + CellData(0x46, -3, 7) +
                           Subrecord("NAM5", U32(0x00AABBCC)) + Subrecord("NAM0", U32(1)) +
                           Group(1, "crate", "", {-24000, 57400, 12, 0, 0, 3.1f}));
    const std::string records = Static("crate") + field;
    Write("P.qvp", Header(false) + records);
    ASSERT_TRUE(Load({}, "P.qvp"));
    VRK3Cell* cell = Exterior(-3, 7);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetMapColor(), 0x00AABBCCu);
    EXPECT_EQ(AfterHeader(Save("P.qvp")), records);
}

// Until path grids have a class of their own they are kept as read; they and
// the lands are written back right after the cell they followed.
TEST_F(CellTest, LandsAndPathGridsStayWithTheirCells) {
    const std::string hall = InteriorCell("Hall", "");
    const std::string pathGrid =
        Record("PGRD", Subrecord("DATA", U32(0) + U32(0) + U32(1024)) + Subrecord("NAME", Z("Hall")));
    const std::string records =
        Static("crate") + ExteriorCell(2, 3, Subrecord("NAM0", U32(1)) + Group(1, "crate")) +
        Record("LAND", Subrecord("INTV", U32(2) + U32(3)) + Subrecord("DATA", U32(1))) + hall + pathGrid +
        ExteriorCell(4, 4, Subrecord("NAM0", U32(1)) + Group(2, "crate"));
    Write("P.qvp", Header(false) + records);
    ASSERT_TRUE(Load({}, "P.qvp"));
    const std::string saved = AfterHeader(Save("P.qvp"));
    std::vector<std::string> tags;
    for (std::size_t at = 0; at + 16 <= saved.size();) {
        tags.push_back(saved.substr(at, 4));
        std::uint32_t size = 0;
        std::memcpy(&size, saved.data() + at + 4, 4);
        at += 16 + size;
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"STAT", "CELL", "LAND", "CELL", "PGRD", "CELL"}));
    // The path grid, still as read, comes back byte for byte after its cell.
    EXPECT_NE(saved.find(hall + pathGrid), std::string::npos);
}

// The loader's CELL branch normalises the flags before the cell reads the rest.
TEST_F(CellTest, ReadingNormalisesTheFlags) {
    struct Case {
        uint32_t flags;
        uint8_t expected;
        bool corrupt;
    };
    const Case cases[] = {
        {0x00, 0x02, false}, // an exterior has water
        {0x01, 0x01, false}, // a plain interior has no water of its own
        {0x81, 0x83, false}, // an interior that behaves like an exterior has water
        {0x104, 0x05, true}, // above 255: corrupt, read as an interior
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        const std::string name = "cell" + std::to_string(index++);
        Write("P.qvp", Header(false) + Record("CELL", Subrecord("NAME", Z(name)) + CellData(c.flags, 5, 5)));
        const long before = reports_.Count();
        ASSERT_TRUE(Load({}, "P.qvp"));
        VRK3Cell* cell = static_cast<VRK3Cell*>(handler_.GetCell(0));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetCellFlags(), c.expected);
        EXPECT_EQ(Warnings().find("contains corrupt data for cell") != std::string::npos, c.corrupt);
        EXPECT_EQ(reports_.Count() > before, c.corrupt);
        std::filesystem::remove("Warnings.txt");
    }
}

TEST_F(CellTest, FieldsOfTheOtherKindAreIgnoredWhenRead) {
    // AMBI and WHGT in an exterior, NAM5 and RGNN in a plain interior change nothing.
    Write("P.qvp", Header(false) +
                       ExteriorCell(1, 1,
                                    Subrecord("AMBI", U32(7) + U32(7) + U32(7) + Floats({7})) +
                                        Subrecord("WHGT", Floats({9}))) +
                       InteriorCell("Cellar", Subrecord("NAM5", U32(0x123456))));
    ASSERT_TRUE(Load({}, "P.qvp"));
    VRK3Cell* field = Exterior(1, 1);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetGridX(), 1);
    EXPECT_EQ(field->GetAmbientColor(), 0u);
    EXPECT_EQ(field->GetFogColor(), 0u);
    EXPECT_EQ(Cell("Cellar")->GetMapColor(), 0u);
}

TEST_F(CellTest, AnExteriorNamedWildernessIsWrittenWithoutAName) {
    VRK3Form* form = handler_.CreateExteriorCell("wILDERNESS", 4, 4);
    auto* cell = static_cast<VRK3Cell*>(form);
    cell->SetModified(true);
    EXPECT_STREQ(cell->GetID(), "wILDERNESS");
    const std::string bytes = Save("New.qvp");
    EXPECT_EQ(SubrecordsOf(bytes, "CELL"), (std::vector<std::string>{"NAME", "DATA"}));
    EXPECT_EQ(AfterHeader(bytes).substr(16, 9), Subrecord("NAME", Z("")));
    // Read back, its ID is the game setting's default.
    ASSERT_TRUE(Load({}, "New.qvp"));
    EXPECT_STREQ(Exterior(4, 4)->GetID(), "Wilderness");
}

TEST_F(CellTest, NamesKeepSixtyThreeCharacters) {
    auto* cell = static_cast<VRK3Cell*>(handler_.CreateInteriorCell(std::string(70, 'n').c_str()));
    EXPECT_EQ(std::string(cell->GetName()), std::string(63, 'n'));
    EXPECT_TRUE(cell->RenameInterior(std::string(70, 'm').c_str()));
    EXPECT_EQ(std::string(cell->GetID()), std::string(63, 'm'));
    cell->SetName("");
    EXPECT_STREQ(cell->GetName(), "");
}

TEST_F(CellTest, KindAccessorsAnswerNothingForTheOtherKind) {
    VRK3Cell interior;
    interior.SetCellFlags(VRK3Cell::Interior);
    interior.SetGridX(5);
    interior.SetMapColor(0x123);
    interior.SetWaterHeight(12.0f);
    interior.SetFogColor(0x00FF0000);
    EXPECT_EQ(interior.GetGridX(), 0);
    EXPECT_EQ(interior.GetMapColor(), 0u);
    EXPECT_FLOAT_EQ(interior.GetWaterHeight(), 12.0f);
    EXPECT_FLOAT_EQ(interior.GetFogLight().z, 1.0f);
    VRK3Cell exterior;
    exterior.SetCellFlags(VRK3Cell::HasWater);
    exterior.SetWaterHeight(12.0f);
    exterior.SetAmbientColor(0xFF);
    exterior.SetGridX(-7);
    EXPECT_FLOAT_EQ(exterior.GetWaterHeight(), 0.0f);
    EXPECT_EQ(exterior.GetAmbientColor(), 0u);
    EXPECT_EQ(exterior.GetGridX(), -7);
    EXPECT_FLOAT_EQ(exterior.GetSunlight().x, 1.0f);
    EXPECT_FLOAT_EQ(exterior.GetFogLightDensity(), 1.0f);
}

// Plug-in cells are written only when they hold something of the plug-in.
TEST_F(CellTest, AnEmptyPluginCellIsNotWritten) {
    handler_.CreateExteriorCell("", 0, 0); // as the world makes cells it passes through
    VRK3Cell* kept = static_cast<VRK3Cell*>(handler_.CreateExteriorCell("", 1, 0));
    kept->SetModified(true);
    const std::string bytes = Save("New.qvp");
    EXPECT_EQ(RecordsOf(bytes), (std::vector<std::string>{"CELL:"}));
    EXPECT_EQ(SubrecordsOf(bytes, "CELL"), (std::vector<std::string>{"NAME", "DATA"}));
}

TEST_F(CellTest, NAM0IsAbsentWhenEveryOtherReferenceIsPersistent) {
    Write("P.qvp",
          Header(false) + Static("well", "x\\w.nif", 0x400) + InteriorCell("Room", Group(1, "well")));
    ASSERT_TRUE(Load({}, "P.qvp"));
    const std::vector<std::string> tags = SubrecordsOf(Save("P.qvp"), "CELL");
    EXPECT_EQ(tags, (std::vector<std::string>{"NAME", "DATA", "WHGT", "AMBI", "FRMR", "NAME", "DATA"}));
}

// Renaming a master's interior leaves a deleted cell of the old name, so the
// plug-in removes the old cell and brings its references under the new one.
TEST_F(CellTest, RenamingAMastersInteriorLeavesADeletedCellBehind) {
    Write("M.qvm", Header(true) + Static("crate") + InteriorCell("Old Hall", Group(1, "crate")), 20);
    Write("P.qvp", Header(false, {{"M.qvm", SizeOf("M.qvm")}}), 10);
    ASSERT_TRUE(Load({"M.qvm"}, "P.qvp"));
    VRK3Cell* hall = Cell("Old Hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_TRUE(hall->RenameInterior("old hall x"));
    EXPECT_STREQ(hall->GetID(), "old hall x");
    VRK3Cell* stub = Cell("Old Hall");
    ASSERT_NE(stub, nullptr);
    EXPECT_TRUE(stub->IsDeleted());
    EXPECT_TRUE(stub->IsFromMaster());
    EXPECT_FALSE(References(hall)[0]->IsFromMaster());
    EXPECT_TRUE(References(hall)[0]->IsModified());
    // Another cell's ID is refused.
    handler_.CreateInteriorCell("Taken");
    EXPECT_FALSE(hall->RenameInterior("TAKEN"));
    EXPECT_STREQ(hall->GetID(), "old hall x");
    // A change of letter case alone renames without a stub.
    const uint32_t cells = handler_.GetCellCount();
    EXPECT_TRUE(hall->RenameInterior("Old Hall X"));
    EXPECT_STREQ(hall->GetID(), "Old Hall X");
    EXPECT_EQ(handler_.GetCellCount(), cells);

    const std::string bytes = Save("P.qvp");
    EXPECT_EQ(RecordsOf(bytes), (std::vector<std::string>{"CELL:Old Hall X", "CELL:Old Hall", "CELL:Taken"}));
    // The stub comes from the master: its changed-only form carries DELE.
    EXPECT_EQ(SubrecordsOf(bytes, "CELL", 1),
              (std::vector<std::string>{"NAME", "DELE", "DATA", "WHGT", "AMBI"}));
}

} // namespace

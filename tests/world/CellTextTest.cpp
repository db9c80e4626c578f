/*
 * Checks the tab-separated text form of cells by writing known cells out, reading lines back in
 * and comparing both the bytes and the cells that result. The fixture holds two interiors and one
 * exterior whose modified marks are cleared, so a mark seen later comes from the test itself.
 * Imported text goes through a file in the game's data folder, and rejected lines are looked up in
 * the warnings text. An interior is found by its name and an exterior by its coordinates, after
 * which the remaining fields are applied in order.
 */
#include "world/CellText.h"

#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace world_test;

class CellTextTest : public WorldTest {
protected:
    CellTextTest() {
        hall_ = Interior("Great Hall");
        hall_->SetCellFlag(VRK3Cell::NoSleeping, true);
        cellar_ = Interior("Cellar");
        field_ = NewExterior(-2, 3);
        field_->SetName("Ashen Field");
        field_->SetCellFlag(VRK3Cell::MapColorSet, true);
        // Red is the lowest byte: 0x11, 0x22 and 0x33 are exported as the fields 17, 34 and 51.
        field_->SetMapColor(0x00332211);
        // Clears whatever marks the setup left, since the export of modified cells and the checks
        // of IsModified() depend on a clean start.
        for (VRK3Cell* cell : {hall_, cellar_, field_})
            cell->SetModified(false);
    }
    std::string Text(const std::string& name) { return ReadFileBytes(game_.Data(name)); }
    // Overwrites in.txt on each call, so one test can import several texts in turn without the
    // earlier lines coming back.
    void Import(bool interiors, const std::string& text) {
        WriteFileBytes(game_.Data("in.txt"), text);
        if (interiors)
            ImportInteriorCellData(game_.Data("in.txt").c_str());
        else
            ImportExteriorCellData(game_.Data("in.txt").c_str());
    }

    VRK3Cell* hall_;
    VRK3Cell* cellar_;
    VRK3Cell* field_;
};

TEST_F(CellTextTest, InteriorsAndExteriorsAreWrittenOneLineEach) {
    ExportInteriorCellData(game_.Data("interiors.txt").c_str(), false);
    EXPECT_EQ(Text("interiors.txt"), "\"CELL\"\t\"Great Hall\"\t\"Great Hall\"\t\"1\"\t\"0\"\t\r\n"
                                     "\"CELL\"\t\"Cellar\"\t\"Cellar\"\t\"0\"\t\"0\"\t\r\n");
    ExportExteriorCellData(game_.Data("exteriors.txt").c_str(), false);
    EXPECT_EQ(Text("exteriors.txt"),
              "\"CELL\"\t\"-2\"\t\"3\"\t\"Ashen Field\"\t\"0\"\t\"1\"\t\"17\"\t\"34\"\t\"51\"\t\r\n");
    // With the last argument true, the export is limited to modified cells. The hall is missing
    // from the result, which also shows that the full export before it did not mark it.
    cellar_->SetModified(true);
    ExportInteriorCellData(game_.Data("new.txt").c_str(), true);
    EXPECT_EQ(Text("new.txt"), "\"CELL\"\t\"Cellar\"\t\"Cellar\"\t\"0\"\t\"0\"\t\r\n");
}

TEST_F(CellTextTest, AnExportedFileReadBackChangesNothingButMarksTheCellsModified) {
    ExportInteriorCellData(game_.Data("interiors.txt").c_str(), false);
    ExportExteriorCellData(game_.Data("exteriors.txt").c_str(), false);
    ImportInteriorCellData(game_.Data("interiors.txt").c_str());
    ImportExteriorCellData(game_.Data("exteriors.txt").c_str());
    EXPECT_EQ(reports_.Count(), 0);
    EXPECT_STREQ(hall_->GetID(), "Great Hall");
    EXPECT_EQ(hall_->GetCellFlags(), VRK3Cell::Interior | VRK3Cell::NoSleeping);
    EXPECT_EQ(field_->GetMapColor(), 0x00332211u);
    EXPECT_STREQ(field_->GetName(), "Ashen Field");
    // Reading a line marks its cell modified even when the values in it equal those the cell
    // already has.
    for (VRK3Cell* cell : {hall_, cellar_, field_})
        EXPECT_TRUE(cell->IsModified()) << cell->GetID();
}

// The key field is escaped like the name, so a tab in a name cannot break its line.
TEST_F(CellTextTest, ANameWithATabComesBackThroughItsOwnLine) {
    hall_->RenameInterior("Great\tHall");
    ExportInteriorCellData(game_.Data("interiors.txt").c_str(), false);
    EXPECT_NE(Text("interiors.txt").find("\"CELL\"\t\"Great[TAB]Hall\"\t\"Great[TAB]Hall\"\t"),
              std::string::npos);
    // The key is turned back from [TAB] to a real tab before the search, otherwise the renamed
    // hall would not be found. The line stops after the new name, which is enough for a rename.
    Import(true, "\"CELL\"\t\"Great[TAB]Hall\"\t\"Grand\"\t\r\n");
    EXPECT_EQ(reports_.Count(), 0);
    EXPECT_STREQ(hall_->GetID(), "Grand");
}

TEST_F(CellTextTest, ImportRenamesInteriorsAndRefusesAnotherCellsName) {
    // The lines take effect in order: the first gives the hall the name Throne Room, so the second
    // finds it taken. Fields are accepted with or without quotes, and the two numbers are the
    // no-sleeping and water flags.
    Import(true, "CELL\tGreat Hall\tThrone Room\t0\t1\t\r\n"
                 "\"CELL\"\t\"Cellar\"\t\"Throne Room\"\t\r\n");
    EXPECT_STREQ(hall_->GetID(), "Throne Room");
    EXPECT_EQ(hall_->GetCellFlags(), VRK3Cell::Interior | VRK3Cell::HasWater);
    EXPECT_STREQ(cellar_->GetID(), "Cellar");
    EXPECT_NE(Warnings().find("Interior Cell 'Cellar' could not be renamed to '\"Throne Room\"'."),
              std::string::npos);
    // The refused rename still leaves the cellar marked modified.
    EXPECT_TRUE(cellar_->IsModified());
}

TEST_F(CellTextTest, BadLinesAreReportedAndSkipped) {
    struct Case {
        bool interiors;
        const char* line;
        const char* report;
    };
    // The type must match CELL exactly, case included, and is compared without its quotes. An
    // exterior needs both coordinates, so a lone 4 counts as none.
    const Case cases[] = {
        {true, "\t\r\n", "No Type found on line 1. Skipping object."},
        {true, "Cell\tCellar\t\r\n", "Invalid type 'Cell' found on line 1. Skipping object."},
        {true, "\"CEL\"\tCellar\t\r\n", "Invalid type 'CEL' found on line 1. Skipping object."},
        {true, "CELL\r\n", "No ID found on line 1. Skipping cell."},
        {true, "CELL\t\"Attic\"\t\r\n", "Unable to find Cell 'Attic' on line 1. Skipping cell."},
        {false, "CELL\t\"4\"\t\r\n", "No coordinates found on line 1. Skipping cell."},
        {false, "CELL\t\"4\"\t\"4\"\t\r\n", "Unable to find Cell (4, 4) on line 1. Skipping cell."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Clears the reports of the previous case, so that a match can come from this line alone.
        // Removing a file that does not exist is no error here.
        std::filesystem::remove("Warnings.txt");
        Import(c.interiors, c.line);
        EXPECT_NE(Warnings().find(c.report), std::string::npos) << Warnings();
    }
    // Two of the lines name the cellar, but a line with a bad type is dropped before its cell is
    // touched.
    EXPECT_FALSE(cellar_->IsModified());
}

TEST_F(CellTextTest, AnExteriorTakesOnlyTheFieldsItsLineHas) {
    // Red and green alone leave the colour alone; a name of 70 is cut to 63.
    Import(false, "CELL\t-2\t3\t\"" + std::string(70, 'a') + "\"\t1\t\t9\t8\t\r\n");
    EXPECT_EQ(std::string(field_->GetName()), std::string(63, 'a'));
    EXPECT_EQ(field_->GetMapColor(), 0x00332211u);
    EXPECT_TRUE(field_->GetCellFlags() & VRK3Cell::NoSleeping);
    EXPECT_FALSE(field_->GetCellFlags() & VRK3Cell::MapColorSet) << "an empty field is a field";
    // The name is string 4 because CELL and the two coordinates count as 1 to 3. The limit of 64
    // includes the terminator, which leaves 63 characters.
    EXPECT_NE(
        Warnings().find("Import string 4 on line 1 exceeds maximum length of 64. Data will be truncated."),
        std::string::npos);
    Import(false, "CELL\t-2\t3\t\t0\t0\t300\t1\t2\t\r\n");
    // 300 is 0x12C: its low byte 0x2C lands in red, and the bit above it coincides with green's 1.
    // With blue 2 this gives 0x0002012C; a value held to 255 would have given 0xFF in red.
    EXPECT_EQ(field_->GetMapColor(), 0x0002012Cu);
    EXPECT_FALSE(field_->GetCellFlags() & VRK3Cell::MapColorSet);
    EXPECT_STREQ(field_->GetName(), "");
}

TEST_F(CellTextTest, ALastLineEndingInABareCarriageReturnEndsTheImport) {
    // The second line has a carriage return but no line feed, so it is reported and not applied,
    // while the first line's rename stands.
    Import(true, "CELL\tGreat Hall\tFirst\t\r\nCELL\tCellar\tSecond\t\r");
    EXPECT_STREQ(hall_->GetID(), "First");
    EXPECT_STREQ(cellar_->GetID(), "Cellar");
    EXPECT_NE(Warnings().find("CR/LF not found on line 2."), std::string::npos);
}

} // namespace

// The Region Painter over a store of the test's own: the map's squares in
// their regions' colours, the cells it names under the cursor, and painting.
#include "shell/RegionPainter.h"

#include "SampleRecords.h"
#include "actors/ActorKinds.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WinKeys.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "tests/shell/ObjectWindowFixture.h"
#include "tests/support/TempDir.h"
#include "world/RegionMap.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Region.h"
#include "world/WorldKinds.h"

#include <filesystem>

namespace object_window_test {
namespace {

class RegionPainterTest : public ObjectWindowTest {
protected:
    void SetUp() override {
        ObjectWindowTest::SetUp();
        RegisterWorldKinds();
    }
    void TearDown() override {
        if (painter_ && IsWindow(painter_)) DestroyWindow(painter_);
        ObjectWindowTest::TearDown();
    }
    VRK3Region* AddRegion(const char* id, std::uint32_t color) {
        auto* region = new VRK3Region();
        region->SetID(id);
        region->SetMapColor(color);
        handler_->GetRecordList(DataHandler::Regions)->Append(region);
        return region;
    }
    VRK3Cell* Exterior(int x, int y, VRK3Region* region) {
        auto* cell = static_cast<VRK3Cell*>(handler_->CreateExteriorCell("", x, y));
        cell->SetRegion(region);
        cell->SetModified(false);
        return cell;
    }
    // The middle of a cell's square, in the map's own coordinates.
    POINT Middle(int column, int row) {
        const RegionMapSquare square = GetRegionPainterMap(painter_)->SquareOf(column, row);
        return {square.left + square.size / 2, square.top + square.size / 2};
    }
    // A mouse message at a map point, as the dialog gets it.
    void Mouse(UINT message, POINT at, WPARAM keys) {
        MapWindowPoints(GetDlgItem(painter_, 101), painter_, &at, 1);
        SendMessageA(painter_, message, keys, MAKELPARAM(at.x, at.y));
    }
    std::string TextOf(int id) {
        char text[128] = {};
        GetDlgItemTextA(painter_, id, text, sizeof text);
        return text;
    }

    HWND painter_ = nullptr;
};

TEST_F(RegionPainterTest, TheMapShowsEachCellInItsRegionsColourAndMissingCellsBlack) {
    VRK3Region* moors = AddRegion("Moors", 0x00306040);
    VRK3Region* vale = AddRegion("Vale", 0x0040A0C0);
    // A 3 x 2 block from (-1, 4) with (1, 5) missing; (0, 4) has no region.
    VRK3Cell* southWest = Exterior(-1, 4, moors);
    Exterior(0, 4, nullptr);
    Exterior(1, 4, vale);
    Exterior(-1, 5, vale);
    VRK3Cell* north = Exterior(0, 5, moors);
    handler_->CreateInteriorCell("Hall");
    painter_ = OpenRegionPainter(MainWindow);
    ASSERT_NE(painter_, nullptr);
    const RegionMap* map = GetRegionPainterMap(painter_);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetColumns(), 3);
    ASSERT_EQ(map->GetRows(), 2);
    EXPECT_EQ(map->CellAt(0, 0), southWest) << "the smallest grid is the bottom-left square";
    HDC image = GetRegionPainterImage(painter_);
    ASSERT_NE(image, nullptr);
    struct Square {
        int column, row;
        COLORREF color;
        const char* text;
    } squares[] = {
        {0, 0, 0x00306040, "Moors ( -1, 4 )"}, {1, 0, RegionMap::White, nullptr},
        {2, 0, 0x0040A0C0, nullptr},           {0, 1, 0x0040A0C0, nullptr},
        {1, 1, 0x00306040, nullptr},           {2, 1, 0, "-NO CELL- ( 1, 5 )"},
    };
    for (const Square& s : squares) {
        const POINT at = Middle(s.column, s.row);
        EXPECT_EQ(GetPixel(image, at.x, at.y), s.color) << s.column << "," << s.row;
        if (!s.text) continue;
        Mouse(WM_MOUSEMOVE, at, 0);
        EXPECT_EQ(TextOf(1677), s.text);
    }
    EXPECT_EQ(north->GetRegion(), moors);
}

TEST_F(RegionPainterTest, PaintingGivesCellsThePaintRegionAndMarksOnlyChangedOnes) {
    VRK3Region* moors = AddRegion("Moors", 0x00306040);
    VRK3Region* vale = AddRegion("Vale", 0x0040A0C0);
    VRK3Cell* west = Exterior(0, 0, moors);
    VRK3Cell* east = Exterior(1, 0, vale);
    painter_ = OpenRegionPainter(MainWindow);
    ASSERT_NE(painter_, nullptr);
    EXPECT_EQ(TextOf(1679), "Moors") << "the first region is chosen";
    // Dragging over the west cell, which has the region, changes nothing.
    Mouse(WM_MOUSEMOVE, Middle(0, 0), MK_LBUTTON);
    EXPECT_FALSE(west->IsModified());
    Mouse(WM_MOUSEMOVE, Middle(1, 0), MK_LBUTTON);
    EXPECT_EQ(east->GetRegion(), moors);
    EXPECT_TRUE(east->IsModified());
    const POINT at = Middle(1, 0);
    EXPECT_EQ(GetPixel(GetRegionPainterImage(painter_), at.x, at.y), COLORREF(0x00306040));
    Mouse(WM_LBUTTONUP, at, 0);
    // The right button takes a cell's region as the one to paint with.
    east->SetRegion(vale);
    Mouse(WM_MOUSEMOVE, at, 0);
    Mouse(WM_RBUTTONDOWN, at, 0);
    EXPECT_EQ(TextOf(1679), "Vale");
}

// The user points at the map itself: its moves and presses reach the painter.
TEST_F(RegionPainterTest, TheMouseOnTheMapNamesAndPaintsTheCellUnderIt) {
    AddRegion("Moors", 0x00306040);
    VRK3Region* vale = AddRegion("Vale", 0x0040A0C0);
    Exterior(0, 0, nullptr);
    VRK3Cell* east = Exterior(1, 0, vale);
    painter_ = OpenRegionPainter(MainWindow);
    ASSERT_NE(painter_, nullptr);
    HWND map = GetDlgItem(painter_, 101);
    const POINT at = Middle(1, 0);
    ui::MoveTo(map, at.x, at.y, 0);
    EXPECT_EQ(TextOf(1677), "Vale ( 1, 0 )");
    ui::PressAt(map, at.x, at.y);
    ui::ReleaseAt(map, at.x, at.y);
    EXPECT_STREQ(east->GetRegion()->GetID(), "Moors");
    EXPECT_TRUE(east->IsModified());
}

TEST_F(RegionPainterTest, WithoutAnExteriorCellThePainterStaysHidden) {
    AddRegion("Moors", 1);
    handler_->CreateInteriorCell("Hall");
    painter_ = OpenRegionPainter(MainWindow);
    ASSERT_NE(painter_, nullptr);
    EXPECT_TRUE(GetRegionPainterMap(painter_)->IsEmpty());
    EXPECT_FALSE(IsWindowVisible(painter_));
}

// The sample master's 3 x 3 block: its western column on the moors, the rest
// in the vale.
TEST_F(RegionPainterTest, TheSamplesExteriorCellsShowInTheirRegionsColours) {
    test::TempDir dir;
    ASSERT_TRUE(WriteSampleRecords(dir.path()));
    test::TempDir current(test::TempDir::MakeCurrent);
    std::filesystem::current_path(dir.path());
    RegisterActorKinds();
    // A store made after the sample's writer, so that it is the one its
    // records look things up in.
    DataHandler sample;
    TheDataHandler = &sample;
    sample.buildFileList("Data Files\\");
    VRK3File* master = sample.FindFile("Quenlith.qvm");
    ASSERT_NE(master, nullptr);
    master->SetSelected(true);
    ASSERT_TRUE(sample.LoadSelectedFiles());
    painter_ = OpenRegionPainter(MainWindow);
    ASSERT_NE(painter_, nullptr);
    const RegionMap* map = GetRegionPainterMap(painter_);
    ASSERT_EQ(map->GetColumns(), 3);
    ASSERT_EQ(map->GetRows(), 3);
    HDC image = GetRegionPainterImage(painter_);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            const POINT at = Middle(column, row);
            EXPECT_EQ(GetPixel(image, at.x, at.y), column == 0 ? COLORREF(0x00306040) : COLORREF(0x0040A0C0))
                << column << "," << row;
        }
    Mouse(WM_MOUSEMOVE, Middle(1, 1), 0);
    EXPECT_EQ(TextOf(1677), "Sample Crossing ( 0, 0 )");
    DestroyWindow(painter_);
    TheDataHandler = handler_.get();
    sample.ClearData();
}

} // namespace
} // namespace object_window_test

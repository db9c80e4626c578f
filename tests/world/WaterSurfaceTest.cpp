// The water plane: its tiles and their texture repeat from the ini's "Water"
// section, its properties, and where it moves.
#include "world/WaterSurface.h"
#include "LandTestSupport.h"
#include "engine/NiAlphaProperty.h"
#include "engine/NiStencilProperty.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiZBufferProperty.h"

using namespace land_test;

namespace {

// Tests the water plane by building it from ini text and reading the result back through its scene
// node, its tiles and the tiles' shared geometry. Each test goes through Build, which writes the
// "Water" section before the surface exists and keeps the surface in the fixture, where Repeat and
// Alpha read its first tile. A second Build replaces the surface, so a reference returned by an
// earlier one must not be used after it.
class WaterTest : public ::testing::Test {
protected:
    // Builds the plane with the ini's "Water" section holding these lines.
    WaterSurface& Build(const std::string& lines, float halfSize = 20480.0f) {
        game_.SetIni("[Water]\r\n" + lines);
        water_ = std::make_unique<WaterSurface>();
        water_->Build(halfSize);
        return *water_;
    }
    // The first vertex is the corner farthest along x and y, so its texture coordinate holds the
    // whole repeat count of a tile.
    float Repeat() const { return water_->GetTile(0)->GetData()->GetTextures()[0].x; }
    // The ini's alpha ends up in the vertex colours, so any vertex of the shared geometry can
    // answer for the plane.
    float Alpha() const { return water_->GetTile(0)->GetData()->GetColors()[0].a; }

    GameFolder game_;
    QuietReports reports_;
    // Declared last so that it is destroyed first, while the game folder and the report catcher
    // still exist.
    std::unique_ptr<WaterSurface> water_;
};

} // namespace

TEST_F(WaterTest, DefaultsGiveSixtyFourTilesOf5120RepeatingTheTextureTenTimes) {
    WaterSurface& water = Build("");
    ASSERT_EQ(water.GetTileCount(), 8u);
    NiNode* node = water.GetNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), "Water Node");
    EXPECT_EQ(node->GetChildCount(), 64u);
    EXPECT_EQ(water.GetTile(0)->GetName(), "Water 0,0");
    EXPECT_EQ(water.GetTile(1)->GetName(), "Water 1,0") << "the column first";
    EXPECT_EQ(water.GetTile(8)->GetName(), "Water 0,1");
    // Tiles are placed by their centres: the plane runs from -20480 to 20480, and half a tile of
    // 5120 is 2560, so the first centre is -20480 + 2560 = -17920.
    EXPECT_EQ(water.GetTile(0)->GetTranslate(), Point3(-17920, -17920, 0));
    EXPECT_EQ(water.GetTile(63)->GetTranslate(), Point3(17920, 17920, 0));
    const NiGeometryData* data = water.GetTile(0)->GetModelData();
    EXPECT_EQ(data->GetVertices()[0], Point3(2560, 2560, 0)) << "5120 units wide";
    EXPECT_EQ(data, water.GetTile(63)->GetModelData()) << "one shared geometry";
    EXPECT_EQ(Repeat(), 10.0f);
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(water.GetTexturePath(), "Textures\\water\\CAUST00.tga");

    auto* alpha = static_cast<NiAlphaProperty*>(node->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetFlags(), 0x20ED);
    EXPECT_TRUE(alpha->GetAlphaBlending());
    EXPECT_TRUE(alpha->GetNoSorter());
    auto* zbuffer = static_cast<NiZBufferProperty*>(node->GetProperty(NiProperty::ZBUFFER));
    ASSERT_NE(zbuffer, nullptr);
    EXPECT_TRUE(zbuffer->GetZBufferTest());
    // Depth is tested but not written: nearer things hide the water, while the water does not hide
    // what is drawn after it.
    EXPECT_FALSE(zbuffer->GetZBufferWrite());
    auto* stencil = static_cast<NiStencilProperty*>(node->GetProperty(NiProperty::STENCIL));
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->GetDrawMode(), NiStencilProperty::DRAW_BOTH);
    auto* texturing = static_cast<NiTexturingProperty*>(water.GetTile(5)->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    EXPECT_EQ(texturing, water.GetTile(0)->GetProperty(NiProperty::TEXTURING))
        << "one shared texturing property";
    EXPECT_EQ(texturing->GetBaseMap()->m_eFilter, NiTexturingProperty::FILTER_BILERP_MIPNEAREST);
}

TEST_F(WaterTest, IniValuesShapeTheTilesWithinBounds) {
    struct Case {
        const char* lines;
        std::uint32_t tiles;
        float repeat;
        float alpha;
    };
    // The plane stays 40960 units wide, so fewer tiles means larger ones. One tile repeats the
    // texture 40960 / 512 = 80 times; four tiles of 10240 with divisor 1 repeat it every 256
    // units, which gives 40.
    const Case cases[] = {
        {"SurfaceTileCount=0\r\n", 1, 80.0f, 1.0f},                         // one tile of the whole size
        {"SurfaceTileCount=4\r\nTileTextureDivisor=0\r\n", 4, 40.0f, 1.0f}, // divisor 0 taken as 1
        {"SurfaceTextureSize=100000\r\n", 8, 1.0f, 1.0f},                   // repeat at least 1
        {"SurfaceTextureSize=0\r\n", 8, 1280.0f, 1.0f},                     // no division by zero
        {"Editor Alpha=2.5\r\n", 8, 10.0f, 1.0f},
        {"Editor Alpha=-1\r\n", 8, 10.0f, 0.0f},
        {"Editor Alpha=0.25\r\n", 8, 10.0f, 0.25f},
        {"SurfaceTileCount=100000\r\n", WaterSurface::MaxTileCount, 1.0f, 1.0f}, // bounded
    };
    for (const Case& c : cases) {
        WaterSurface& water = Build(c.lines);
        EXPECT_EQ(water.GetTileCount(), c.tiles) << c.lines;
        EXPECT_EQ(water.GetNode()->GetChildCount(), c.tiles * c.tiles) << c.lines;
        EXPECT_EQ(Repeat(), c.repeat) << c.lines;
        EXPECT_EQ(Alpha(), c.alpha) << c.lines;
    }
    // A single tile reaches from the centre to the plane's own half size.
    EXPECT_EQ(Build("SurfaceTileCount=0\r\n").GetTile(0)->GetModelData()->GetVertices()[0],
              Point3(20480, 20480, 0));
}

TEST_F(WaterTest, ATextureNameFromTheIniIsBounded) {
    EXPECT_EQ(Build("SurfaceTexture=lake\r\n").GetTexturePath(), "Textures\\water\\lake00.tga");
    // The earlier Build may have reported something, so only the difference counts: the overlong
    // name must give exactly one report and fall back to the default texture.
    const long before = reports_.Count();
    EXPECT_EQ(Build("SurfaceTexture=" + std::string(400, 'w') + "\r\n").GetTexturePath(),
              "Textures\\water\\CAUST00.tga");
    EXPECT_EQ(reports_.Count() - before, 1);
}

TEST_F(WaterTest, MovesToTheCentreOfACellJustBelowZeroAndHidesAndShows) {
    WaterSurface& water = Build("");
    auto parent = MakeRef<NiNode>();
    water.AttachTo(parent);
    EXPECT_EQ(water.GetNode()->GetParent(), parent.Get());
    water.MoveToCell(-2, 3);
    // The centre of cell (-2, 3) is (-12288, 28672).
    EXPECT_EQ(water.GetNode()->GetTranslate(), Point3(-2 * 8192 + 4096, 3 * 8192 + 4096, -1.0f));
    EXPECT_TRUE(water.IsShown());
    water.Hide();
    EXPECT_TRUE(water.GetNode()->GetCulled());
    water.MoveToCell(0, 0);
    EXPECT_FALSE(water.GetNode()->GetCulled()) << "an exterior cell shows it again";
    EXPECT_EQ(water.GetWaterHeight(), 0.0f) << "no interior";
    // This ends the life of the surface that the local reference names; the parent survives
    // because the test holds its own reference to it.
    water_.reset();
    EXPECT_EQ(parent->GetChildCount(), 0u) << "destroyed, it leaves the scene";
}

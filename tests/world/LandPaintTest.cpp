// Texture painting and the blend of a square with its north, west and
// north-west neighbours.
#include "LandTestSupport.h"
#include "engine/NiTexturingProperty.h"

#include <algorithm>
#include <string>

using namespace land_test;

namespace {

// The vertex alpha a[row][column] of a square's shape, 0 to 255.
int AlphaAt(NiTriShape* shape, int row, int column) {
    return static_cast<int>(
        shape->GetModelData()->m_colors[static_cast<std::size_t>(row * 5 + column)].a * 255.0f + 0.5f);
}

class LandPaintTest : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        keptSelection_ = SelectedLandTexture;
    }
    void TearDown() override {
        SelectedLandTexture = keptSelection_;
        LandTest::TearDown();
    }
    LandTexture* keptSelection_ = nullptr;
};

constexpr std::uint16_t None = 0xFFFF;

} // namespace

TEST_F(LandPaintTest, TheBlendOfASquareFollowsItsNorthWestAndNorthWestNeighbours) {
    // Square 5 of block 5; its north is square 9, west square 4, north-west square 8.
    struct Case {
        std::uint16_t t, n, w, nw;
        int a40, a41, a30, a31; // the north-west corner
        int a42, a00;           // one vertex of the north row, the south-west vertex
        int partner;            // the decal's list position, -1 for a plain or no property
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0, 127, 0, 0, 255, 0, 1},         // north differs: last row of the corner table
        {0, 0, 1, 0, 0, 0, 127, 0, 0, 255, 1},         // west differs
        {0, 1, 1, 1, 255, 255, 255, 127, 255, 255, 1}, // all three the partner
        {0, 1, 2, 0, 0, 127, 0, 0, 255, 0, 1},         // north and west differ from each other
        {0, 0, 0, 1, 255, 127, 127, 0, 0, 0, 1},       // only the diagonal differs
        {0, 1, 1, 0, 0, 127, 127, 127, 255, 255, 1},   // north and west the partner, diagonal as own
        {0, 1, 0, 1, 255, 255, 127, 127, 255, 0, 1},   // north and diagonal
        {0, 0, 1, 1, 255, 127, 255, 127, 0, 255, 1},   // west and diagonal
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},            // all the same: plain
        {0, None, None, None, 255, 255, 255, 255, 255, 255, -1}, // fades into the default texture
        {None, None, None, None, 0, 0, 0, 0, 0, 0, -1},          // nothing at all
    };
    VRK3Land* land = AddLand(0, 0);
    LandTexture* textures[3] = {AddTexture("a", "a.dds"), AddTexture("b", "b.dds"), AddTexture("c", "c.dds")};
    land->SplitBlock(5);
    for (const Case& c : cases) {
        land->SetTextureIndex(5 * 16 + 5, c.t);
        land->SetTextureIndex(5 * 16 + 9, c.n);
        land->SetTextureIndex(5 * 16 + 4, c.w);
        land->SetTextureIndex(5 * 16 + 8, c.nw);
        const Point3 inside = land->GetOrigin() + Point3(2048 + 512 + 100, 2048 + 512 + 100, 0);
        land->UpdateSquareBlendAt(inside, nullptr);
        NiTriShape* shape = land->GetSquareShape(5, 5);
        ASSERT_NE(shape, nullptr);
        const std::string name = std::to_string(c.t) + "/" + std::to_string(c.n) + "/" + std::to_string(c.w) +
                                 "/" + std::to_string(c.nw);
        EXPECT_EQ(AlphaAt(shape, 4, 0), c.a40) << name;
        EXPECT_EQ(AlphaAt(shape, 4, 1), c.a41) << name;
        EXPECT_EQ(AlphaAt(shape, 3, 0), c.a30) << name;
        EXPECT_EQ(AlphaAt(shape, 3, 1), c.a31) << name;
        EXPECT_EQ(AlphaAt(shape, 4, 2), c.a42) << name;
        EXPECT_EQ(AlphaAt(shape, 0, 0), c.a00) << name;
        NiProperty* property = shape->GetProperty(NiProperty::TEXTURING);
        if (c.partner >= 0) {
            EXPECT_EQ(property, textures[c.t]->GetTexturingProperty(textures[c.partner]).Get()) << name;
        } else if (c.t == None && c.n == None) {
            EXPECT_EQ(property, nullptr) << name << ": no property of its own";
        } else if (c.n == None) {
            EXPECT_EQ(property, textures[c.t]->GetTexturingProperty(LandTexture::GetDefault()).Get()) << name;
        } else {
            EXPECT_EQ(property, textures[c.t]->GetTexturingProperty(nullptr).Get()) << name;
        }
    }
    // The fading square: the north-east of its north row is full, its east column's middle none.
    land->SetTextureIndex(5 * 16 + 5, 0);
    for (int s : {4, 8, 9})
        land->SetTextureIndex(5 * 16 + s, None);
    land->UpdateSquareBlendAt(land->GetOrigin() + Point3(2048 + 600, 2048 + 600, 0), nullptr);
    NiTriShape* shape = land->GetSquareShape(5, 5);
    EXPECT_EQ(AlphaAt(shape, 3, 4), 127);
    EXPECT_EQ(AlphaAt(shape, 2, 1), 127);
    EXPECT_EQ(AlphaAt(shape, 2, 2), 0);
}

TEST_F(LandPaintTest, PaintingSetsTheSquareToTheSelectedTextureAndNoneClearsIt) {
    VRK3Land* land = AddLand(0, 0);
    LandTexture* grass = AddTexture("grass", "grass.dds");
    LandTexture* rock = AddTexture("rock", "rock.dds");
    land->SetTextureIndex(0, 1);
    land->SetDataFlags(land->GetDataFlags() | VRK3Land::DataTextures);

    SelectedLandTexture = grass;
    // A point near a vertex of square 1 of block 0 (x 512 to 1024) paints that square.
    ASSERT_TRUE(land->PaintTexture(Point3(700, 300, 0)));
    EXPECT_EQ(land->GetTextureIndex(1), 0);
    EXPECT_EQ(land->GetTextureIndex(0), 1) << "its neighbour keeps its texture";
    EXPECT_TRUE(grass->IsModified());
    EXPECT_TRUE(land->IsModified());
    EXPECT_NE(std::find(grass->GetUsers().begin(), grass->GetUsers().end(), land), grass->GetUsers().end());

    SelectedLandTexture = nullptr;
    ASSERT_TRUE(land->PaintTexture(Point3(100, 100, 0)));
    EXPECT_EQ(land->GetTextureIndex(0), None) << "NONE clears the square";
    EXPECT_TRUE(land->GetDataFlags() & VRK3Land::DataTextures);

    rock->SetDeleted(true);
    SelectedLandTexture = rock;
    EXPECT_FALSE(land->PaintTexture(Point3(700, 300, 0))) << "a deleted texture paints nothing";
    EXPECT_EQ(land->GetTextureIndex(1), 0);

    // A vertex on the east edge names a square beyond the land.
    SelectedLandTexture = grass;
    EXPECT_FALSE(land->PaintTexture(Point3(8190, 4000, 0)));
}

TEST_F(LandPaintTest, PaintingTheBottomRightSquareReblendsTheSouthEastAndSouthEastLands) {
    VRK3Land* land = AddLand(0, 0);
    VRK3Land* east = AddLand(1, 0);
    VRK3Land* south = AddLand(0, -1);
    VRK3Land* southEast = AddLand(1, -1);
    VRK3Land* west = AddLand(-1, 0);
    LandTexture* grass = AddTexture("grass", "grass.dds");
    SelectedLandTexture = grass;
    ASSERT_TRUE(land->PaintTexture(Point3(7800, 200, 0)));
    EXPECT_EQ(land->GetTextureIndex(3 * 16 + 3), 0);
    for (VRK3Land* neighbour : {east, south, southEast}) {
        EXPECT_TRUE(neighbour->IsModified()) << neighbour->GetGridX() << ", " << neighbour->GetGridY();
        EXPECT_TRUE(neighbour->GetDataFlags() & VRK3Land::DataTextures);
    }
    EXPECT_FALSE(west->IsModified());
    // The east land's square west of it now blends the grass in.
    NiTriShape* square = east->GetSquareShape(0, 0);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(AlphaAt(square, 2, 0), 255);
}

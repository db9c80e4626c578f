// A save keeps a land's encoded vertex data for the next save: whatever
// changes a land (or the edges it shares with its neighbours) in between, what
// is written is what encoding the land afresh gives.
#include "LandTestSupport.h"
#include "records/EditorSettingValues.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace land_test;

namespace {

// The brush settings for one case, put back afterwards.
class BrushSettings {
public:
    BrushSettings(std::int32_t radius, std::int32_t falloff, std::uint32_t flags)
        : radius_(LandscapeBrushRadius), falloff_(LandscapeBrushFalloff), flags_(LandscapeFlags) {
        LandscapeBrushRadius = radius;
        LandscapeBrushFalloff = falloff;
        LandscapeFlags = flags;
    }
    ~BrushSettings() {
        LandscapeBrushRadius = radius_;
        LandscapeBrushFalloff = falloff_;
        LandscapeFlags = flags_;
    }

private:
    std::int32_t radius_, falloff_;
    std::uint32_t flags_;
};

// Rolling ground: every normal differs and few heights are multiples of 8.
float Rolling(float x, float y) {
    return 300.0f * std::sin(x / 1700.0f) + 170.0f * std::cos(y / 900.0f) + 0.3f * x / 64.0f;
}

// What encoding the land afresh writes now.
std::string FreshRecord(VRK3Land& land) {
    land.DropEncodedVertexData();
    return SaveRecord(land);
}

class LandSaveTest : public LandTest {
protected:
    // Lands of the cells (-1..1, -1..1), shown (their edge normals still to be
    // averaged across the borders), each saved once.
    void MakeLands() {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                VRK3Land* land = AddLand(i - 1, j - 1, Rolling);
                land->SetDataLoaded(true);
                land->RecalculateNormals();
                lands_[i][j] = land;
            }
        for (auto& column : lands_)
            for (VRK3Land* land : column)
                SaveRecord(*land);
    }
    VRK3Land* lands_[3][3] = {};
};

} // namespace

TEST(LandEncoding, EncodingNormalsSaysWhetherNormalisingChangedOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Point3 normal;
        bool unchanged;
    };
    const Case cases[] = {
        {"a unit axis", {0, 0, 1}, true},
        {"zero", {0, 0, 0}, true},
        {"negative zero", {-0.0f, 0, 0}, false},
        {"too long", {0, 0, 2}, false},
        {"too short to keep", {1e-7f, 0, 0}, false},
        {"not a number", {nan, 0, 1}, false},
    };
    for (const Case& c : cases)
        for (int at : {0, 5}) { // in a group of four and in the tail
            std::vector<Point3> normals(7, Point3(0, 0, 1));
            normals[static_cast<std::size_t>(at)] = c.normal;
            std::vector<Point3*> pointers;
            for (Point3& n : normals)
                pointers.push_back(&n);
            std::int8_t bytes[21];
            std::vector<std::uint16_t> moved;
            EXPECT_EQ(LandEncoding::EncodeNormals(pointers.data(), 7, bytes, &moved), c.unchanged)
                << c.what << " at " << at;
            EXPECT_EQ(moved, c.unchanged ? std::vector<std::uint16_t>{}
                                         : std::vector<std::uint16_t>{static_cast<std::uint16_t>(at)})
                << c.what << " at " << at;
            // Normalised now: a second pass changes nothing.
            EXPECT_TRUE(LandEncoding::EncodeNormals(pointers.data(), 7, bytes)) << c.what << " at " << at;
        }
}

TEST_F(LandSaveTest, AfterEveryKindOfEditEachLandWritesWhatAFreshEncodingGives) {
    struct Case {
        const char* what;
        void (*edit)(VRK3Land* (&lands)[3][3]);
        bool changesBytes = true;
    };
    const Case cases[] = {
        {"raised at a cell corner",
         [](VRK3Land*(&l)[3][3]) {
             BrushSettings brush(4, 50, 0);
             l[1][1]->HeightBrushFalloffPass(Point3(20, 30, 0), 200.0f);
         }},
        {"flattened at an edge",
         [](VRK3Land*(&l)[3][3]) {
             BrushSettings brush(3, 50, LandscapeFlag::Flatten);
             l[1][1]->HeightBrushFalloffPass(Point3(8192, 4096, 0), 150.0f);
         }},
        {"softened at a corner",
         [](VRK3Land*(&l)[3][3]) {
             BrushSettings brush(3, 50, LandscapeFlag::Soften);
             l[1][1]->SoftenPass(Point3(8192, 8192, 0));
         }},
        {"snapped to steps of 8",
         [](VRK3Land*(&l)[3][3]) {
             BrushSettings brush(3, 50, 0);
             l[1][1]->SnapHeightsPass(Point3(0, 4096, 0));
         }},
        {"coloured at a corner",
         [](VRK3Land*(&l)[3][3]) {
             BrushSettings brush(3, 50, 0);
             l[1][1]->ColorBrushPass(Point3(8192, 0, 0), PackedColor(0xFF203040));
         }},
        {"one edge vertex set (undo writes so)",
         [](VRK3Land*(&l)[3][3]) { l[1][1]->SetHeightAt(false, Point3(8192, 4096, 0), 77.0f, false); }},
        {"one corner colour set",
         [](VRK3Land*(&l)[3][3]) { l[1][1]->SetColorAt(Point3(0, 0, 0), PackedColor(0xFF0000FF), false); }},
        {"normals computed again", [](VRK3Land*(&l)[3][3]) { l[1][1]->RecalculateNormals(); }, false},
        {"a vertex array written directly",
         [](VRK3Land*(&l)[3][3]) { l[1][1]->GetBlockPositions(6)[40].z += 64.0f; }},
        {"colours no longer stored",
         [](VRK3Land*(&l)[3][3]) {
             l[1][1]->SetDataFlags(l[1][1]->GetDataFlags() & ~std::uint32_t(VRK3Land::DataColors));
         }},
        {"unloaded and shown flat again",
         [](VRK3Land*(&l)[3][3]) {
             l[1][1]->UnloadData();
             l[1][1]->CreateMesh();
             l[1][1]->SetDataLoaded(true);
         }},
    };
    for (const Case& c : cases) {
        MakeLands();
        std::string kept[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                ASSERT_TRUE(lands_[i][j]->HasEncodedVertexData()) << c.what << ": land " << i << ", " << j;
                kept[i][j] = SaveRecord(*lands_[i][j]);
            }
        c.edit(lands_);
        int reused = 0, changed = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                VRK3Land& land = *lands_[i][j];
                reused += land.HasEncodedVertexData();
                const std::string saved = SaveRecord(land);
                changed += saved != kept[i][j];
                EXPECT_EQ(saved, FreshRecord(land)) << c.what << ": land " << i << ", " << j;
            }
        // Normals computed again from the same heights come out as they were.
        if (c.changesBytes) {
            EXPECT_GT(changed, 0) << c.what << ": the edit changed what is saved";
        }
        EXPECT_GT(reused, 0) << c.what << ": the lands it did not reach kept their encoding";
        handler_.ClearData();
    }
}

TEST_F(LandSaveTest, AKeptEncodingIsWrittenAsItWasWithItsClampWarningEachTime) {
    VRK3Land* land = AddLand(0, 0, Rolling);
    land->GetBlockPositions(5)[100].z = 3000.0f; // far above its west neighbour: clamped
    const std::string first = SaveRecord(*land);
    ASSERT_TRUE(land->HasEncodedVertexData());
    const long before = reports_.Count();
    EXPECT_EQ(SaveRecord(*land), first);
    EXPECT_EQ(SaveRecord(*land), first);
    EXPECT_EQ(reports_.Count() - before, 2) << "one clamp warning per save";
    EXPECT_EQ(FreshRecord(*land), first);
}

TEST_F(LandSaveTest, ANormalThatNormalisingMovesAgainIsEncodedAgainByTheNextSave) {
    VRK3Land* land = AddLand(0, 0, Rolling);
    // Normalised once its x gives -47, normalised again -48.
    land->GetBlockNormals(5)[100] = Point3(-0x1.f72174p-2f, 0x1.cfe244p-1f, -0x1.95a5ccp-1f);
    const std::string first = SaveRecord(*land);
    ASSERT_TRUE(land->HasEncodedVertexData());
    const std::string second = SaveRecord(*land);
    EXPECT_NE(SubrecordOf(second, "VNML"), SubrecordOf(first, "VNML"));
    EXPECT_EQ(SubrecordOf(second, "VHGT"), SubrecordOf(first, "VHGT"));
    EXPECT_EQ(second, FreshRecord(*land));
}

// A save keeps a land's encoded vertex data for the next save: whatever
// changes a land (or the edges it shares with its neighbours) in between, what
// is written is what encoding the land afresh gives.
#include "LandTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace land_test;

namespace {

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

namespace {

// The bytes of a LAND record at the grid position with the given VHGT data:
// normals that are not all of unit length, colours of every byte value, and
// world-map heights that are not the ones its heights give.
std::string LandRecordWithHeights(std::int32_t x, std::int32_t y, const std::string& heights) {
    const std::int32_t grid[2] = {x, y};
    const std::uint32_t flags = VRK3Land::DataHeights | VRK3Land::DataColors;
    std::string normals(LandGrid::GridVertices * 3, '\0'), colors(LandGrid::GridVertices * 3, '\0');
    for (std::size_t i = 0; i < normals.size(); i += 3) {
        normals[i] = char(i % 50);
        normals[i + 1] = char(30 - i % 61);
        normals[i + 2] = char(100);
    }
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = char(i * 37 % 256);
    return Record("LAND", Subrecord("INTV", std::string(reinterpret_cast<const char*>(grid), 8)) +
                              Subrecord("DATA", std::string(reinterpret_cast<const char*>(&flags), 4)) +
                              Subrecord("VNML", normals) + Subrecord("VHGT", heights) +
                              Subrecord("WNAM", std::string(81, '\x55')) + Subrecord("VCLR", colors));
}

// VHGT data: the offset, 65 x 65 deltas (a slope that rises and falls in
// every row) and the three bytes after them.
std::string HeightBytes(float offset, void (*change)(std::int8_t* deltas) = nullptr,
                        const std::string& after = std::string(3, '\0')) {
    std::int8_t deltas[LandGrid::GridVertices];
    for (int i = 0; i < LandGrid::GridVertices; ++i)
        deltas[i] = static_cast<std::int8_t>(i == 0 ? 0 : (i * 7) % 21 - 10);
    if (change) change(deltas);
    return std::string(reinterpret_cast<const char*>(&offset), 4) +
           std::string(reinterpret_cast<const char*>(deltas), sizeof deltas) + after;
}

} // namespace

// A land read from a file and saved unchanged writes what encoding it afresh
// gives, whether the file's heights are what encoding gives (kept as read) or
// not (encoded again), for each way a land's data is read: the active file's
// (normals computed again from the heights), while merging, and on demand.
TEST_F(LandTest, ALandReadAndSavedUnchangedWritesWhatAFreshEncodingGives) {
    struct Case {
        const char* what;
        std::string heights;
        bool kept; // the bytes read are what encoding gives
    };
    const Case cases[] = {
        {"as a save writes them", HeightBytes(100.0f), true},
        {"bytes after the deltas that are not zero", HeightBytes(100.0f, nullptr, "\xAB\xCD\xEF"), true},
        {"longer than the record's layout", HeightBytes(-40.0f, nullptr, std::string(11, '\x7F')), true},
        {"no bytes after the deltas", HeightBytes(100.0f, nullptr, ""), true},
        {"the offset below the first height", HeightBytes(95.0f, [](std::int8_t* d) { d[0] = 5; }), false},
        {"a delta of -128, which encoding clamps", HeightBytes(100.0f, [](std::int8_t* d) { d[200] = -128; }),
         false},
        {"an offset with a fraction", HeightBytes(100.5f), false},
        {"an offset of -0", HeightBytes(-0.0f), false},
        {"heights past where float sums are exact", HeightBytes(33554432.0f), false},
        {"an offset that is not a number", HeightBytes(std::numeric_limits<float>::quiet_NaN()), false},
    };
    struct Mode {
        const char* what;
        bool active, merging, onDemand;
    };
    const Mode modes[] = {
        {"the active file", true, false, false},
        {"merging", false, true, false},
        {"on demand", false, false, true},
    };
    int n = 0;
    for (const Mode& mode : modes)
        for (const Case& c : cases) {
            const std::string what = std::string(mode.what) + ", " + c.what;
            const std::int32_t x = 10 * n;
            // Two lands read from the same file; the second forgets what it read.
            const std::string record = LandRecordWithHeights(x, 0, c.heights);
            const std::string name = "Land" + std::to_string(n++) + ".qvp";
            VRK3File* file = WriteFile(handler_, name.c_str(), record + record);
            file->SetActive(mode.active);
            handler_.SetActiveFile(mode.active ? file : nullptr);
            handler_.SetMerging(mode.merging);
            VRK3Land* lands[2] = {AddCell(x, 0)->Land(), AddCell(x + 3, 0)->Land()};
            ASSERT_TRUE(file->Open(0, false)) << what;
            for (VRK3Land* land : lands) {
                ASSERT_TRUE(file->NextForm(false)) << what;
                ASSERT_TRUE(DataHandler::LoadForm(land, file)) << what;
            }
            file->Close();
            if (mode.onDemand) {
                for (VRK3Land* land : lands)
                    ASSERT_TRUE(land->LoadData()) << what;
            }
            handler_.SetMerging(false);
            lands[1]->DropEncodedVertexData();

            EXPECT_EQ(lands[0]->HasEncodedHeights(), c.kept) << what;
            EXPECT_TRUE(lands[0]->HasEncodedColors()) << what;
            const std::string saved = SaveRecord(*lands[0]);
            EXPECT_EQ(saved, SaveRecord(*lands[1])) << what;
            EXPECT_EQ(SubrecordOf(saved, "VCLR"), SubrecordOf(record, "VCLR")) << what;
            if (c.kept) {
                EXPECT_EQ(SubrecordOf(saved, "VHGT").substr(0, 4 + LandGrid::GridVertices),
                          c.heights.substr(0, 4 + LandGrid::GridVertices))
                    << what;
            }
            EXPECT_NE(SubrecordOf(saved, "WNAM"), std::string(81, '\x55')) << what << ": the map is computed";
        }
}

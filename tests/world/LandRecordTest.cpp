// The LAND record: height, normal, colour and texture encodings, what is read
// at load and what on demand, and what a save writes.
#include "LandTestSupport.h"
#include "world/LandEncoding.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

using namespace land_test;

namespace {

// Checks the land's vertex encoders first on plain arrays and then through whole records. In the
// record tests a land is built in memory, SaveRecord turns it into bytes, SubrecordOf picks out
// single parts, and WriteFile with LoadLand brings the bytes back as a second land to compare.
// Whether the file is active decides if the vertex data is there straight after loading or has to
// be fetched by LoadData. Warnings are checked as a difference in reports_.Count() around the step
// under test, together with a text search in Warnings.txt.
constexpr int Side = LandEncoding::Side;

// The z of grid vertex (row, column) of a land, read from the block that a file writes it from.
float GridZ(VRK3Land& land, int row, int column) {
    // Blocks are 16 squares wide but hold 17 x 17 vertices, so a border vertex belongs to the
    // block that starts there, except at the far edge, where min keeps row or column 64 in the
    // last block. Vertex (64, 20) gives block row 3 and block column 1, so block 13, and index 16
    // * 17 + 4 = 276.
    const int blockRow = std::min(row / 16, 3), blockColumn = std::min(column / 16, 3);
    return land
        .GetBlockPositions(blockRow * 4 + blockColumn)[(row - blockRow * 16) * 17 + column - blockColumn * 16]
        .z;
}

void SetGridZ(VRK3Land& land, int row, int column, float z) {
    // Every block copy of the vertex, as an edit would.
    for (int b = 0; b < 16; ++b) {
        // The vertex's place relative to block b; it lies in the block when both values are within
        // 0 to 16, borders included. Vertex (16, 16) passes for blocks 0, 1, 4 and 5, and missing
        // one of them would leave copies of the same point at different heights.
        const int r = row - (b / 4) * 16, c = column - (b % 4) * 16;
        if (r >= 0 && r <= 16 && c >= 0 && c <= 16) land.GetBlockPositions(b)[r * 17 + c].z = z;
    }
}

// Sends heights through the encoder and straight back, giving what a reader of the record would
// see. The encoder's result is ignored here, so grids with clamped deltas can be passed too.
std::vector<float> Decode(const std::vector<float>& z) {
    float offset = 0;
    std::vector<std::int8_t> deltas(LandEncoding::Vertices);
    LandEncoding::EncodeHeights(z.data(), offset, deltas.data());
    std::vector<float> back(LandEncoding::Vertices);
    LandEncoding::DecodeHeights(offset, deltas.data(), back.data());
    return back;
}

// A later last-write time, as a save by another program gives the file.
void TouchLater(const char* path) {
    // The five seconds make the new time differ from the old one even when the file is rewritten
    // within moments of its first writing, too soon for a coarse file clock to tell apart.
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
}

} // namespace

// Each case lifts row 3 from column 1 to its east end, so one large delta is followed by deltas of
// zero, or by the rest of a clamped step.
TEST(LandEncoding, HeightsRoundTripInStepsOfEightAndCatchUpAfterAClampedDelta) {
    struct Case {
        const char* what;
        float z;         // of vertex 1 of row 3, the rest of the land at 0
        float readBack;  // what vertex 1 reads back as
        float followers; // what vertices 2.. of that row read back as
        // What EncodeHeights returns: false when a delta had to be clamped. Rounding to a step of
        // 8 does not count, so 12 reads back as 8 and is still exact.
        bool exact;
    };
    // Heights are stored as whole steps of 8, rounded down: 12 gives step 1 and -12 gives step -2.
    // A height of 1024 is step 128, one more than the largest delta written, so vertex 1 gets 127
    // (1016) and vertex 2 gets the missing 1, which brings it back to 1024.
    const Case cases[] = {
        {"a multiple of 8", 96, 96, 96, true},
        {"a negative multiple of 8", -1016, -1016, -1016, true},
        {"12 is stored as 1 and reads 8", 12, 8, 8, true},
        {"-12 rounds down to -16", -12, -16, -16, true},
        {"1024 above its neighbour writes 127 and the next catches up", 1024, 1016, 1024, false},
        {"1024 below writes -127 and the next catches up", -1024, -1016, -1024, false},
    };
    for (const Case& c : cases) {
        std::vector<float> z(LandEncoding::Vertices, 0.0f);
        // Vertex 1 and every vertex east of it in row 3 share the height.
        for (int column = 1; column < Side; ++column)
            z[3 * Side + column] = c.z;
        float offset = 0;
        std::vector<std::int8_t> deltas(LandEncoding::Vertices);
        EXPECT_EQ(LandEncoding::EncodeHeights(z.data(), offset, deltas.data()), c.exact) << c.what;
        const std::vector<float> back = Decode(z);
        EXPECT_EQ(back[3 * Side + 1], c.readBack) << c.what;
        EXPECT_EQ(back[3 * Side + 2], c.followers) << c.what;
        // Column 64 is the last of the row, so a catch-up that drifted further along would show
        // here.
        EXPECT_EQ(back[3 * Side + 64], c.followers) << c.what;
        EXPECT_EQ(back[4 * Side + 1], 0.0f) << c.what << ": the next row starts afresh";
    }
}

// The heights are whole steps, row * 3 - column, so nothing is rounded and the grid must come back
// unchanged.
TEST(LandEncoding, FirstVertexOfARowIsRelativeToTheFirstOfTheRowBelow) {
    std::vector<float> z(LandEncoding::Vertices, 0.0f);
    for (int row = 0; row < Side; ++row)
        for (int column = 0; column < Side; ++column)
            z[row * Side + column] = 8.0f * (row * 3 - column);
    float offset = 0;
    std::vector<std::int8_t> deltas(LandEncoding::Vertices);
    ASSERT_TRUE(LandEncoding::EncodeHeights(z.data(), offset, deltas.data()));
    EXPECT_EQ(offset, 0.0f);
    EXPECT_EQ(deltas[1], -1);
    // Row 0 ends at step -64, so a delta taken from the previous vertex in memory would be 67.
    // That also fits in a byte and could survive a matching decoder, which is why the delta itself
    // is checked and not just the round trip.
    EXPECT_EQ(deltas[Side], 3) << "row 1 starts 3 steps above row 0's first vertex";
    EXPECT_EQ(Decode(z), z);
}

// The encoders a save runs on every vertex give exactly what the plain
// formulas give: the normal as Point3::Unitize scales it and truncated, the
// height rounded by std::lrint (ties to even), every bit the same.
TEST(LandEncoding, FastEncodersGiveThePlainFormulasResultsBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Besides ordinary directions these hold lengths on both sides of the 1e-6 limit, a NaN, a
    // negative zero, and components whose squares are too large for a float.
    std::vector<Point3> normals = {{0, 0, 1},     {0, 0, 2},         {1, 0, 1},      {-3, 4, 12},
                                   {1e-7f, 0, 0}, {6e-7f, 6e-7f, 0}, {1e-6f, 0, 0},  {0, 0, 0},
                                   {nan, 0, 1},   {1e30f, 1e30f, 0}, {-0.0f, -1, 0}, {0.3f, -0.2f, 0.93f}};
    // The halves tell the rounding rules apart: 7.5 rounds to 8 and is stored as 1, while 7.49
    // rounds to 7 and is stored as 0. -8.5 goes to the even -8 and is stored as -1; rounding away
    // from zero would give -9 and -2.
    std::vector<float> heights = {0.0f,    0.5f,        1.5f,  2.5f,   -0.5f,    -1.5f,
                                  -2.5f,   7.49f,       7.5f,  8.5f,   -8.5f,    -2048.0f,
                                  1023.5f, 1e6f + 0.5f, -1e7f, 3.999f, -4.0001f, 65535.5f};
    // And a spread of ordinary values, the same every run.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        // The seed is unsigned, so overflow wraps in a defined way and the sequence is the same on
        // every platform.
        seed = seed * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, centres them on zero and scales them, giving values from -8192
        // to just under 8192. A float holds 24 bits exactly, so nothing is rounded here.
        return static_cast<float>(static_cast<std::int32_t>(seed >> 8) - (1 << 23)) / 1024.0f;
    };
    for (int i = 0; i < 2000; ++i) {
        // A braced list is evaluated from left to right, so the three calls fill x, y and z in a
        // fixed order; ordinary function arguments would not promise that.
        normals.push_back({next(), next(), next()});
        heights.push_back(next());
    }
    for (const Point3& given : normals) {
        Point3 expected = given;
        // Vectors shorter than this become exactly zero instead of being scaled up. A NaN length
        // fails the comparison and so takes the Unitize branch.
        if (expected.Length() < 1e-6f)
            expected = {0.0f, 0.0f, 0.0f};
        else
            expected.Unitize();
        std::int8_t expectedBytes[3];
        for (int i = 0; i < 3; ++i)
            expectedBytes[i] = static_cast<std::int8_t>(expected[i] * 127.0f);
        // EncodeNormal normalises its argument in place, so it works on a copy and both the
        // changed vector and the bytes can be compared.
        Point3 encoded = given;
        std::int8_t bytes[3];
        LandEncoding::EncodeNormal(encoded, bytes);
        // Compares bytes because == would accept -0 for 0 and would reject a NaN that matches bit
        // for bit.
        EXPECT_EQ(std::memcmp(&encoded, &expected, sizeof expected), 0)
            << given.x << " " << given.y << " " << given.z;
        EXPECT_EQ(std::memcmp(bytes, expectedBytes, 3), 0) << given.x << " " << given.y << " " << given.z;
    }
    // Many at once (in fours and the rest one by one) as each alone.
    for (std::size_t count :
         {std::size_t(1), std::size_t(3), std::size_t(4), std::size_t(7), normals.size()}) {
        // The counts cover a tail alone (1 and 3), one full group (4), a group with a tail (7) and
        // the whole list. The batch is a fresh copy each time, since encoding overwrites the
        // normals and a later count would otherwise start from normalised ones.
        std::vector<Point3> batch(normals.begin(), normals.begin() + static_cast<std::ptrdiff_t>(count));
        // The encoder takes pointers, so the normals need not lie side by side. They stay valid
        // because the batch is not resized after this.
        std::vector<Point3*> pointers;
        for (Point3& normal : batch)
            pointers.push_back(&normal);
        std::vector<std::int8_t> bytes(count * 3);
        LandEncoding::EncodeNormals(pointers.data(), static_cast<int>(count), bytes.data());
        for (std::size_t i = 0; i < count; ++i) {
            Point3 alone = normals[i];
            std::int8_t expected[3];
            LandEncoding::EncodeNormal(alone, expected);
            ASSERT_EQ(std::memcmp(&batch[i], &alone, sizeof alone), 0) << count << " " << i;
            ASSERT_EQ(std::memcmp(&bytes[i * 3], expected, 3), 0) << count << " " << i;
        }
    }
    // The shift divides by 8 towards minus infinity, so -2.5 rounds to -2 and is stored as -1, not
    // 0.
    for (float z : heights)
        EXPECT_EQ(LandEncoding::StoredHeight(z), static_cast<std::int32_t>(std::lrint(z)) >> 3) << z;

    // The stored heights handed back by the encoder are those of StoredHeight.
    std::vector<float> grid(LandEncoding::Vertices);
    // Heights between -128 and 128 are steps -16 to 16, so neighbours differ by 32 steps at most
    // and no delta between them reaches the clamp.
    for (float& z : grid)
        z = next() / 64.0f;
    std::vector<std::int8_t> deltas(LandEncoding::Vertices), again(LandEncoding::Vertices);
    std::vector<std::int32_t> stored(LandEncoding::Vertices);
    float offset = 0, offsetAgain = 0;
    // The fourth argument is optional; asking for the stored heights must change neither the
    // deltas, the offset nor the result.
    EXPECT_EQ(LandEncoding::EncodeHeights(grid.data(), offset, deltas.data(), stored.data()),
              LandEncoding::EncodeHeights(grid.data(), offsetAgain, again.data()));
    EXPECT_EQ(deltas, again);
    EXPECT_EQ(offset, offsetAgain);
    for (int i = 0; i < LandEncoding::Vertices; ++i)
        ASSERT_EQ(stored[static_cast<std::size_t>(i)],
                  LandEncoding::StoredHeight(grid[static_cast<std::size_t>(i)]))
            << i;
}

TEST(LandEncoding, NormalsColoursAndTheWorldMap) {
    std::int8_t bytes[3];
    Point3 up(0, 0, 2);
    LandEncoding::EncodeNormal(up, bytes);
    EXPECT_EQ(up, Point3(0, 0, 1)) << "normalised in place";
    EXPECT_EQ(bytes[2], 127);
    Point3 slope(1, 0, 1);
    LandEncoding::EncodeNormal(slope, bytes);
    EXPECT_EQ(bytes[0], 89) << "0.7071 * 127 truncated";
    Point3 tiny(1e-7f, 0, 0);
    LandEncoding::EncodeNormal(tiny, bytes);
    EXPECT_EQ(tiny, Point3(0, 0, 0));
    const std::int8_t zero[3] = {0, 0, 0};
    EXPECT_EQ(LandEncoding::DecodeNormal(zero), Point3(0, 0, 0));
    // Read as plain fractions of 127 this would be about 1.41 long, so decoding has to normalise
    // as well.
    const std::int8_t tilted[3] = {0, 127, 127};
    EXPECT_NEAR(LandEncoding::DecodeNormal(tilted).Length(), 1.0f, 1e-6f);

    const std::uint8_t rgb[3] = {10, 20, 30};
    EXPECT_EQ(LandEncoding::DecodeColor(rgb).argb, 0xFF0A141Eu) << "alpha 255";
    std::uint8_t out[3];
    LandEncoding::EncodeColor(PackedColor(0x120A141E), out);
    EXPECT_EQ(std::memcmp(out, rgb, 3), 0) << "alpha is not stored";

    // The map is 9 x 9 and takes every seventh grid row and column, from 0 to 56. Its scale
    // differs by sign: 40 becomes 2 but -40 becomes -20, and results beyond a signed byte are
    // clamped to 127 or -128.
    std::vector<std::int32_t> stored(LandEncoding::Vertices, 0);
    stored[0] = 40;                 // map (0, 0)
    stored[7] = -40;                // map (0, 1)
    stored[7 * Side + 14] = 4000;   // map (1, 2): clamped
    stored[8 * Side + 8] = 400;     // between the map's rows and columns: not used
    stored[64 * Side + 64] = 400;   // row and column 64 are not used either
    stored[56 * Side + 56] = -4000; // map (8, 8): clamped
    std::int8_t map[81];
    LandEncoding::EncodeWorldMap(stored.data(), map);
    EXPECT_EQ(map[0], 2);
    EXPECT_EQ(map[1], -20);
    EXPECT_EQ(map[9 + 2], 127);
    EXPECT_EQ(map[80], -128);
    // Counts the entries that are not zero. The two heights of 400 lie off the sampled rows and
    // columns, so a fifth entry would mean that one of them was picked up.
    int others = 0;
    for (int i = 0; i < 81; ++i)
        others += map[i] != 0;
    EXPECT_EQ(others, 4);
}

TEST_F(LandTest, SavesHeightsColoursAndFlagsAndReadsThemBackForTheActiveFile) {
    // The heights are whole multiples of 8 with small steps between neighbours, so encoding loses
    // nothing and the loaded land can be compared for equality.
    VRK3Land* land = AddLand(2, -3, [](float x, float y) { return std::floor((x + 2 * y) / 64.0f) * 8.0f; });
    // Index 18 is row 1, column 1 of the 17 x 17 block, an inner vertex with no copy in another
    // block that would have to be set as well.
    land->GetBlockColors(5)[18] = PackedColor(0xFF102030);
    const std::string record = SaveRecord(*land);
    ASSERT_FALSE(record.empty());
    // Two little-endian 32-bit integers, 2 and -3. The length is given because the literal
    // contains zero bytes that would otherwise end the string.
    EXPECT_EQ(SubrecordOf(record, "INTV"), std::string("\x02\0\0\0\xFD\xFF\xFF\xFF", 8));
    // 65 x 65 vertices with three bytes each; VHGT below is a 4-byte offset, 4225 deltas and three
    // closing bytes.
    EXPECT_EQ(SubrecordOf(record, "VNML").size(), 12675u);
    EXPECT_EQ(SubrecordOf(record, "VHGT").size(), 4232u);
    EXPECT_EQ(SubrecordOf(record, "WNAM").size(), 81u);
    EXPECT_EQ(SubrecordOf(record, "VCLR").size(), 12675u);
    EXPECT_TRUE(SubrecordOf(record, "VTEX").empty()) << "no texture data";

    VRK3File* file = WriteFile(handler_, "Land.qvp", record);
    // Makes LoadLand read the vertex data at once, so the checks below need no call to LoadData.
    file->SetActive(true);
    handler_.SetActiveFile(file);
    VRK3Land loaded;
    ASSERT_TRUE(LoadLand(loaded, file));
    EXPECT_EQ(loaded.GetGridX(), 2);
    EXPECT_EQ(loaded.GetGridY(), -3);
    EXPECT_TRUE(loaded.IsDataLoaded());
    EXPECT_EQ(loaded.GetDataFlags() & 0x7, 0x3u);
    for (int row = 0; row < Side; row += 9)
        for (int column = 0; column < Side; column += 5)
            EXPECT_EQ(GridZ(loaded, row, column), GridZ(*land, row, column)) << row << ", " << column;
    EXPECT_EQ(loaded.GetBlockColors(5)[18].argb, 0xFF102030u);
    EXPECT_EQ(loaded.GetBlockColors(0)[0].argb, 0xFFFFFFFFu) << "white as saved, with alpha 255";
    ASSERT_NE(loaded.GetLandNode(), nullptr);
    EXPECT_EQ(loaded.GetLandNode()->GetName(), "LAND (2, -3)");
    // A cell is 8192 units wide, so grid position (2, -3) puts the node at 2 * 8192 and -3 * 8192.
    EXPECT_EQ(loaded.GetLandNode()->GetTranslate(), Point3(16384.0f, -24576.0f, 0.0f));
}

TEST_F(LandTest, AClampedHeightIsReportedOncePerRecord) {
    VRK3Land* land = AddLand(0, 0, [](float, float) { return 0.0f; });
    // 1024 above flat ground is 128 steps and 2048 below is 256, so both spikes exceed a delta's
    // range. They are in separate rows, yet the save may report just one warning.
    SetGridZ(*land, 10, 20, 1024.0f);
    SetGridZ(*land, 30, 20, -2048.0f);
    const long before = reports_.Count();
    SaveRecord(*land);
    EXPECT_EQ(reports_.Count() - before, 1);
    EXPECT_NE(ReadFileBytes("Warnings.txt")
                  .find("Error saving land height data for cell (0, 0). Error correction attempted."),
              std::string::npos);
}

TEST_F(LandTest, ALandWithoutDataIsNotWrittenAndReadsFlat) {
    VRK3Land* empty = AddCell(1, 1)->Land();
    EXPECT_TRUE(SaveRecord(*empty).empty());
    EXPECT_FALSE(empty->Save(nullptr));

    // A record whose DATA word is 0 (what another tool may write) gives the flat default.
    const std::string record = Record("LAND", Subrecord("INTV", std::string("\1\0\0\0\1\0\0\0", 8)) +
                                                  Subrecord("DATA", std::string(4, '\0')));
    VRK3File* file = WriteFile(handler_, "Flat.qvp", record);
    file->SetActive(true);
    VRK3Land loaded;
    ASSERT_TRUE(LoadLand(loaded, file));
    EXPECT_FALSE(loaded.HasData());
    // The default land is flat at -2048 with normals pointing straight up. Its white has alpha 0,
    // unlike colours read from a record, which get alpha 255.
    EXPECT_EQ(loaded.GetBlockVertexPosition(7, 100).z, -2048.0f);
    EXPECT_EQ(loaded.GetBlockVertexNormal(7, 100), Point3(0, 0, 1));
    EXPECT_EQ(loaded.GetBlockVertexColor(7, 100).argb, 0x00FFFFFFu) << "white once finished without colours";
}

TEST_F(LandTest, RuntimeBitsOfTheDataWordAreClearedOnReading) {
    // The four bytes are little-endian 0x20C, that is 0x200, 0x8 and 0x4 together; just 0x4 may
    // remain after loading.
    const std::string record = Record("LAND", Subrecord("INTV", std::string(8, '\0')) +
                                                  Subrecord("DATA", std::string("\x0C\x02\0\0", 4)));
    VRK3File* file = WriteFile(handler_, "Bits.qvp", record);
    VRK3Land loaded;
    ASSERT_TRUE(LoadLand(loaded, file));
    EXPECT_EQ(loaded.GetDataFlags(), 0x4u) << "0x8 and 0x200 are run-time bits";
    EXPECT_FALSE(loaded.IsDataLoaded());
    EXPECT_FALSE(loaded.HasArrays()) << "a land of a file that is not active keeps its data on disk";
}

TEST_F(LandTest, TextureIndicesNameTheLandTexturesOfTheLandsOwnFile) {
    // 256 entries of two bytes, so entry n starts at byte 2n. An entry holds the texture's file
    // index plus one, which leaves 0 free to mean no texture.
    std::string vtex(512, '\0');
    vtex[0] = 1; // entry 0: file index 0 (grass)
    vtex[2] = 2; // entry 1: file index 1 (sand)
    vtex[4] = 1; // entry 2: grass again, from the cache
    vtex[6] = 9; // entry 3: file index 8: no such texture
    vtex[8] = 0; // entry 4: none
    const std::string record =
        Record("LAND", Subrecord("INTV", std::string(8, '\0')) +
                           Subrecord("DATA", std::string("\4\0\0\0", 4)) + Subrecord("VTEX", vtex));
    VRK3File* master = WriteFile(handler_, "Base.qvm", "", true);
    VRK3File* plugin = WriteFile(handler_, "Land.qvp", record);
    // Added first, so it takes list position 0 and moves grass to 1 and sand to 2. Lands hold list
    // positions, not file indices, and the two would be hard to tell apart here if the numbers
    // agreed.
    AddTexture("rock", "rock.dds", master, 0); // the master's texture 0: not this land's
    AddTexture("grass", "grass.dds", plugin, 0);
    AddTexture("sand", "sand.dds", plugin, 1);
    VRK3Land land;
    land.SetTextureIndex(3, 7); // kept when the file's index names nothing
    const long before = reports_.Count();
    ASSERT_TRUE(LoadLand(land, plugin));
    EXPECT_EQ(land.GetTextureIndex(0), 1) << "grass, not the master's texture of the same number";
    EXPECT_EQ(land.GetTextureIndex(1), 2);
    EXPECT_EQ(land.GetTextureIndex(2), 1);
    // An entry that names no known texture is reported and skipped, so the value set before
    // loading stays, whereas entry 4 with its explicit 0 is set to none.
    EXPECT_EQ(land.GetTextureIndex(3), 7);
    EXPECT_EQ(land.GetTextureIndex(4), 0xFFFF);
    EXPECT_EQ(reports_.Count() - before, 1);
    EXPECT_NE(ReadFileBytes("Warnings.txt").find("Land (0, 0) unable to load texture idx 8."),
              std::string::npos);
}

TEST_F(LandTest, ALandWritesEachTexturesFileIndexPlusOneAndNoneForAnUnsavedTexture) {
    VRK3Land* land = AddLand(0, 0, [](float, float) { return 0.0f; });
    LandTexture* saved = AddTexture("grass", "grass.dds", nullptr, 4);
    AddTexture("unsaved", "unsaved.dds", nullptr, -1);
    land->SetDataFlags(land->GetDataFlags() | VRK3Land::DataTextures);
    // Grass is at list position 0 but has file index 4, so the 5 expected below shows that the
    // file index is what gets written.
    land->SetTextureIndex(0, static_cast<std::uint16_t>(saved->GetListPosition()));
    land->SetTextureIndex(17, 1);
    land->SetTextureIndex(18, 30); // no such list position
    const std::string vtex = SubrecordOf(SaveRecord(*land), "VTEX");
    ASSERT_EQ(vtex.size(), 512u);
    EXPECT_EQ(U32At(vtex, 0) & 0xFFFF, 5u);
    // Entry 17 starts at byte 34 and entry 18 at byte 36. U32At reads two entries at once, and the
    // mask keeps the lower one.
    EXPECT_EQ(U32At(vtex, 34) & 0xFFFF, 0u) << "a texture not saved into the file writes none";
    EXPECT_EQ(U32At(vtex, 36) & 0xFFFF, 0u);

    // With only unknown positions VTEX is left out.
    for (int i = 0; i < 256; ++i)
        land->SetTextureIndex(i, 40);
    // The land still has its texture flag set, so it is the lack of any entry that can be written
    // that drops VTEX.
    EXPECT_TRUE(SubrecordOf(SaveRecord(*land), "VTEX").empty());
}

TEST_F(LandTest, ReadsItsDataOnDemandAndFindsItAgainInAFileThatChangedOnDisk) {
    // The two lands differ in height so that a mix-up shows: vertex 16 of block 0 is at x = 2048,
    // which gives 8 * 8 = 64 here, while the other land is 40 everywhere.
    const std::string first =
        SaveRecord(*MakeLand(0, 0, [](float x, float) { return std::floor(x / 256.0f) * 8.0f; }));
    const std::string second = SaveRecord(*MakeLand(1, 0, [](float, float) { return 40.0f; }));
    VRK3File* file = WriteFile(handler_, "Plug.qvp", first + second);

    // Loaded from a file that is not active: only the record's place is kept.
    VRK3Land* land = AddCell(0, 0)->Land();
    AddCell(1, 0);
    ASSERT_TRUE(LoadLand(*land, file));
    file->Close();
    EXPECT_FALSE(land->HasArrays());

    ASSERT_TRUE(land->LoadData());
    EXPECT_TRUE(land->IsDataLoaded());
    EXPECT_EQ(land->GetBlockVertexPosition(0, 16).z, 64.0f);
    // Drops the arrays so that the next LoadData has to go back to the file instead of finding the
    // data in memory.
    land->UnloadData();
    EXPECT_FALSE(land->HasArrays());
    file->Close();

    // The file is written anew with the other land first: the offset noted is stale.
    WriteFileBytes("Data Files/Plug.qvp", Record("VRK3", Subrecord("HEDR", HeaderData())) + second + first);
    TouchLater("Data Files/Plug.qvp");
    const long before = reports_.Count();
    EXPECT_TRUE(land->LoadData()) << "found again in the changed file";
    // Finding the record again still warns that the file changed, but it does not count as a
    // failed read, as the last check shows.
    EXPECT_GE(reports_.Count() - before, 1);
    EXPECT_NE(ReadFileBytes("Warnings.txt").find("changed on disk since it was loaded"), std::string::npos);
    EXPECT_EQ(land->GetBlockVertexPosition(0, 16).z, 64.0f) << "its own heights, not the other land's";
    EXPECT_FALSE(land->IsDataReadFailed());
    file->Close();
}

TEST_F(LandTest, ALandThatCannotBeReadOnDemandIsShownFlatButNeverSaved) {
    VRK3File* file =
        WriteFile(handler_, "Plug.qvp", SaveRecord(*MakeLand(0, 0, [](float, float) { return 800.0f; })));
    VRK3Land land;
    ASSERT_TRUE(LoadLand(land, file));
    file->Close();
    // The file loses the record: an edit would otherwise save the flat land over the real one.
    WriteFileBytes("Data Files/Plug.qvp", Record("VRK3", Subrecord("HEDR", HeaderData())));
    TouchLater("Data Files/Plug.qvp");
    EXPECT_FALSE(land.LoadData());
    // A failed read still leaves usable arrays, so being loaded does not prove that the data is
    // real; IsDataReadFailed tells the two apart.
    EXPECT_TRUE(land.IsDataLoaded()) << "finished from the defaults";
    EXPECT_TRUE(land.IsDataReadFailed());
    EXPECT_EQ(land.GetBlockVertexPosition(3, 3).z, -2048.0f);
    // Even a land marked as modified is refused, since saving it would replace the real heights
    // with the flat defaults.
    land.SetModified(true);
    EXPECT_TRUE(SaveRecord(land).empty());
    EXPECT_NE(ReadFileBytes("Warnings.txt").find("could not be read from its file; it is not saved"),
              std::string::npos);
    file->Close();
}

TEST_F(LandTest, MarkingALandModifiedMarksItsCellAndTheTexturesItShows) {
    VRK3Land* land = AddLand(3, 4, [](float, float) { return 0.0f; });
    LandTexture* used = AddTexture("grass", "grass.dds");
    LandTexture* unused = AddTexture("sand", "sand.dds");
    land->SetTextureIndex(20, static_cast<std::uint16_t>(used->GetListPosition()));
    // Set first so the test can see MarkModified clear it: an edited land no longer counts as
    // coming from the master.
    land->SetFromMaster(true);
    land->MarkModified();
    EXPECT_TRUE(land->IsModified());
    EXPECT_FALSE(land->IsFromMaster());
    EXPECT_TRUE(handler_.FindExteriorCell(3, 4)->IsModified());
    EXPECT_TRUE(used->IsModified());
    EXPECT_FALSE(unused->IsModified());

    land->RegisterTextureUsers();
    ASSERT_EQ(used->GetUsers().size(), 1u);
    EXPECT_EQ(used->GetUsers()[0], land);
    land->RegisterTextureUsers();
    EXPECT_EQ(used->GetUsers().size(), 1u) << "listed once";
    // This destroys the land, so the land pointer must not be used afterwards. Unless the land
    // left the list, the texture would keep a dangling pointer to it.
    static_cast<TestCell*>(handler_.FindExteriorCell(3, 4))->SetLand(nullptr);
    EXPECT_TRUE(used->GetUsers().empty()) << "a destroyed land leaves the users it joined";
}

TEST_F(LandTest, JoiningTheUsersFromTheTexturesInListOrderListsThemAsTheWalkDoes) {
    LandTexture* textures[3] = {AddTexture("grass", "grass.dds"), AddTexture("sand", "sand.dds"),
                                AddTexture("rock", "rock.dds")};
    VRK3Land* lands[3] = {AddLand(0, 0, [](float, float) { return 0.0f; }),
                          AddLand(1, 0, [](float, float) { return 0.0f; }),
                          AddLand(2, 0, [](float, float) { return 0.0f; })};
    // Which texture each land shows where (3: a position past the list).
    const struct {
        // Land 0 shows texture 2 in two squares and must still be listed once; land 1's entry with
        // texture 3 gets position 400, which names nothing and has to be skipped.
        int land, entry, texture;
    } shown[] = {{0, 0, 2}, {0, 5, 0}, {0, 9, 2}, {1, 3, 1}, {1, 4, 3}, {2, 1, 0}, {2, 2, 1}, {2, 7, 2}};
    for (const auto& square : shown)
        lands[square.land]->SetTextureIndex(
            square.entry, static_cast<std::uint16_t>(
                              square.texture < 3 ? textures[square.texture]->GetListPosition() : 400));
    // Listed before the pass: not listed again, and it keeps its place.
    textures[0]->AddUser(lands[2]);

    // Built once and passed to each land, so the lands share one lookup table. It has to match the
    // texture list, because the lands' indices are positions in it.
    const std::vector<LandTexture*> byPosition = VRK3Land::TexturesByPosition();
    ASSERT_EQ(byPosition.size(), 3u);
    for (VRK3Land* land : lands)
        land->RegisterTextureUsers(byPosition);
    // Users are in the order they joined. Texture 0 starts with land 2, added by hand before the
    // pass, and land 0 comes after it; the other two follow the order of the loop.
    const std::vector<VRK3Land*> expected[3] = {
        {lands[2], lands[0]}, {lands[1], lands[2]}, {lands[0], lands[2]}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(textures[i]->GetUsers(), expected[i]) << i;

    // A second pass, by either way, lists no one twice; a land removed joins at the end.
    textures[1]->RemoveUser(lands[1]);
    for (VRK3Land* land : lands)
        land->RegisterTextureUsers();
    EXPECT_EQ(textures[0]->GetUsers(), expected[0]);
    // After the removal just land 2 was left, so land 1 joins behind it although the loop reaches
    // land 1 first.
    EXPECT_EQ(textures[1]->GetUsers(), (std::vector<VRK3Land*>{lands[2], lands[1]}));
    EXPECT_EQ(textures[2]->GetUsers(), expected[2]);
}

// The store's part in lands: each exterior cell's land saved after it, the
// land of a plug-in read before an export takes it over, and the land
// records of a file found again.
#include "LandTestSupport.h"

#include <cmath>

using namespace land_test;

namespace {

// The records of a data file with the tag, in file order.
std::vector<std::string> RecordsOf(const std::string& path, const char (&tag)[5]) {
    const std::string bytes = ReadFileBytes(path);
    std::vector<std::string> records;
    // A record is a 16-byte header, with the size of its data in the second four bytes, then the
    // data, so each step is 16 + size: 20 data bytes at offset 0 put the next record at 36. The
    // walk ends when no whole header is left.
    for (std::size_t at = 0; at + 16 <= bytes.size();) {
        const std::uint32_t size = U32At(bytes, at + 4);
        // The header stays in the copy because SubrecordOf starts looking at byte 16.
        if (bytes.compare(at, 4, tag, 4) == 0) records.push_back(bytes.substr(at, 16 + size));
        at += 16 + size;
    }
    return records;
}

VRK3File* MakeActive(DataHandler& handler, const char* name) {
    auto* file = new VRK3File("Data Files\\", name, 1);
    handler.GetFileList()->Append(file);
    file->SetSelected(true);
    file->SetActive(true);
    handler.SetActiveFile(file);
    return file;
}

} // namespace

TEST_F(LandTest, ASaveWritesEachExteriorLandAfterItsCellWithItsTexturesNumbers) {
    MakeActive(handler_, "Test.qvp");
    // The 7 is an index from before the save, which must replace it, since it numbers the textures
    // it writes from zero.
    AddTexture("first", "first.dds", nullptr, 7);
    LandTexture* grass = AddTexture("grass", "grass.dds");
    VRK3Land* land = AddLand(0, 0, [](float x, float) { return std::floor(x / 512.0f) * 8.0f; });
    // Fill sets the flags for heights and colours only, so the one for textures is added here.
    land->SetDataFlags(land->GetDataFlags() | VRK3Land::DataTextures);
    // In memory an entry holds the texture's list position, here 1; in the file it holds the saved
    // index plus one.
    land->SetTextureIndex(3, static_cast<std::uint16_t>(grass->GetListPosition()));
    land->SetModified(true);
    AddCell(1, 0); // an empty land: nothing written
    // Land() returns null for an interior cell, so the save also meets a cell that has no land at
    // all.
    auto* interior = new TestCell(true, 0, 0);
    handler_.GetCells()->Append(interior);

    ASSERT_TRUE(handler_.saveActiveData("Test.qvp", false));
    const std::vector<std::string> lands = RecordsOf("Data Files/Test.qvp", "LAND");
    ASSERT_EQ(lands.size(), 1u);
    EXPECT_EQ(U32At(SubrecordOf(lands[0], "INTV"), 0), 0u);
    const std::string vtex = SubrecordOf(lands[0], "VTEX");
    ASSERT_EQ(vtex.size(), 512u);
    // Entries are two bytes each, so entry 3 starts at byte 6; the mask drops entry 4, which the
    // four-byte read also takes in.
    EXPECT_EQ(U32At(vtex, 6) & 0xFFFF, 2u) << "grass is the second texture saved: index 1";
    const std::vector<std::string> textures = RecordsOf("Data Files/Test.qvp", "LTEX");
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_LT(ReadFileBytes("Data Files/Test.qvp").find("LTEX"),
              ReadFileBytes("Data Files/Test.qvp").find("LAND"))
        << "land textures before lands";
}

TEST_F(LandTest, AnExportReadsAPluginsLandBeforeTakingItOver) {
    const std::string record =
        SaveRecord(*MakeLand(0, 0, [](float, float y) { return std::floor(y / 300.0f) * 8.0f; }));
    VRK3File* plugin = WriteFile(handler_, "Plug.qvp", record);
    plugin->SetSelected(true);
    VRK3Land* land = AddCell(0, 0)->Land();
    ASSERT_TRUE(LoadLand(*land, plugin));
    // LoadLand returns with the file still open.
    plugin->Close();
    ASSERT_FALSE(land->HasArrays()) << "kept on disk";

    // The land holds no heights in memory here, only a source to read them from. The export makes
    // Export.qvp that source, so it has to read them from Plug.qvp before the switch.
    ASSERT_TRUE(handler_.ExportPlugin("Export.qvp"));
    EXPECT_EQ(land->GetSourceFile(), handler_.FindFile("Export.qvp"));
    EXPECT_TRUE(land->IsModified());
    EXPECT_TRUE(handler_.FindExteriorCell(0, 0)->IsModified());
    const std::vector<std::string> lands = RecordsOf("Data Files/Export.qvp", "LAND");
    ASSERT_EQ(lands.size(), 1u);
    EXPECT_EQ(SubrecordOf(lands[0], "VHGT"), SubrecordOf(record, "VHGT"))
        << "the plug-in's heights, not a flat land";
}

TEST_F(LandTest, IndexingALandFileWalksPastARecordWithoutACell) {
    const std::string stray = SaveRecord(*MakeLand(9, 9));
    const std::string wanted = SaveRecord(*MakeLand(2, 2));
    VRK3File* file = WriteFile(handler_, "Plug.qvp", stray + wanted);
    VRK3Land* land = AddCell(2, 2)->Land();
    ASSERT_TRUE(file->Open(0, false));
    EXPECT_FALSE(handler_.IndexLandRecords(file)) << "(9, 9) has no cell";
    file->Close();
    const std::string bytes = ReadFileBytes("Data Files/Plug.qvp");
    // The wanted record is the last in the file, so it starts at the file's size less its own
    // length.
    EXPECT_EQ(land->GetRecordOffset(), bytes.size() - wanted.size()) << "the land after it is found";
    EXPECT_EQ(land->GetSourceTime(), file->GetDirectoryEntry().lastWriteTime);
}

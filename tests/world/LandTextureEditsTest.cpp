// What the landscape dialogs do to the land textures: list rows and order,
// textures from dropped and picked files, and switching a deletion.
#include "world/LandTextureEdits.h"
#include "LandTestSupport.h"

#include <string>

using namespace land_test;

namespace {

class LandTextureEditsTest : public LandTest {};

std::size_t TextureCount(DataHandler& handler) {
    return handler.GetRecordList(DataHandler::LandTextures)->Count();
}

} // namespace

TEST_F(LandTextureEditsTest, RowsShowTheFlagsAndTheEmptyRowAndSortWithTheEmptyRowFirst) {
    LandTexture* grass = AddTexture("grass", "tx\\grass.dds");
    LandTexture* rock = AddTexture("Rock", "rock.dds");
    grass->SetModified(true);
    grass->SetDeleted(true);
    // The Used column counts these links, one for each land.
    rock->AddUser(AddLand(0, 0));
    rock->AddUser(AddLand(1, 0));
    // The marks follow the ID in a fixed order, the star of a change before the D of a deletion.
    EXPECT_EQ(LandTextureRowText(grass, LandTextureColumn::ID), "grass * D");
    EXPECT_EQ(LandTextureRowText(rock, LandTextureColumn::ID), "Rock");
    EXPECT_EQ(LandTextureRowText(rock, LandTextureColumn::Used), "2");
    EXPECT_EQ(LandTextureRowText(grass, LandTextureColumn::FileName), "tx\\grass.dds");
    EXPECT_EQ(LandTextureRowText(nullptr, LandTextureColumn::ID), "- NONE -");
    EXPECT_EQ(LandTextureRowText(nullptr, LandTextureColumn::Used), "NA");
    EXPECT_EQ(LandTextureRowText(nullptr, LandTextureColumn::FileName), "- NONE -");

    // The null row leads in all three columns, even by Used, where it has no count to compare.
    for (LandTextureColumn column :
         {LandTextureColumn::ID, LandTextureColumn::Used, LandTextureColumn::FileName}) {
        EXPECT_LT(CompareLandTextureRows(nullptr, grass, column), 0) << "the empty row first";
        EXPECT_GT(CompareLandTextureRows(rock, nullptr, column), 0);
    }
    EXPECT_GT(CompareLandTextureRows(grass, rock, LandTextureColumn::ID), 0) << "byte order: 'R' before 'g'";
    EXPECT_LT(CompareLandTextureRows(rock, grass, LandTextureColumn::Used), 0) << "more users first";
    // The folder takes part in the order: the t of tx comes after the r of rock.dds.
    EXPECT_GT(CompareLandTextureRows(grass, rock, LandTextureColumn::FileName), 0);
}

TEST_F(LandTextureEditsTest, ADroppedFileBelowTexturesBecomesATextureOnce) {
    struct Case {
        const char* path;
        TextureDrop result;
        const char* id;
        const char* file;
    };
    // 27 letters and .dds make a file name of 31 characters, which a drop still accepts; the x in
    // long32 makes it 32. Both long paths must outlive the cases, which keep only pointers into
    // them.
    const std::string name31(27, 'n');
    const std::string long31 = "C:\\Game\\Data Files\\Textures\\" + name31 + ".dds";
    const std::string long32 = "C:\\Game\\Data Files\\Textures\\" + name31 + "x.dds";
    // The rows run in order and share one store: the second finds the texture the first has made.
    // The ID is the file name alone, while the texture's file keeps its folders below Textures.
    // Folder names match in either case and with either slash.
    const Case cases[] = {
        {"C:\\Game\\Data Files\\Textures\\tx\\grass.dds", TextureDrop::Created, "grass.dds", "tx\\grass.dds"},
        {"C:\\Game\\Data Files\\Textures\\tx\\grass.dds", TextureDrop::Exists, nullptr, nullptr},
        {"/home/me/game/data files/TEXTURES/sand.tga", TextureDrop::Created, "sand.tga", "sand.tga"},
        {"C:\\Game\\Data Files\\Meshes\\rock.dds", TextureDrop::Outside, nullptr, nullptr},
        {long31.c_str(), TextureDrop::Created, nullptr, nullptr}, // 31 characters: can be dropped
        {long32.c_str(), TextureDrop::TooLong, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::size_t before = TextureCount(handler_);
        EXPECT_EQ(AddDroppedLandTexture(c.path), c.result) << c.path;
        EXPECT_EQ(TextureCount(handler_), before + (c.result == TextureDrop::Created ? 1 : 0)) << c.path;
        // A row without an ID checks the result and the count only.
        if (!c.id) continue;
        LandTexture* made = FindLandTextureByID(c.id);
        ASSERT_NE(made, nullptr) << c.path;
        EXPECT_STREQ(made->GetFileName(), c.file);
        EXPECT_TRUE(made->IsModified());
        // Positions count from zero, so a texture appended to the list gets the count from before
        // the drop.
        EXPECT_EQ(made->GetListPosition(), static_cast<std::int32_t>(before));
    }
}

TEST_F(LandTextureEditsTest, APickedFileMustLieBelowTexturesWithANameOfAtMost30Characters) {
    struct Case {
        std::string path;
        TexturePick result;
        const char* name;
        const char* folder;
    };
    // 26 letters and .dds make 30 characters, which pass; 27 make 31, which a drop would still
    // accept. The folder is what comes before Data Files, with its last slash.
    const Case cases[] = {
        {"C:\\Game\\Data Files\\Textures\\tx\\grass.dds", TexturePick::Ok, "tx\\grass.dds", "C:\\Game\\"},
        {"/srv/q/Data Files/Textures/rock.dds", TexturePick::Ok, "rock.dds", "/srv/q/"},
        {"C:\\Game\\Data Files\\Meshes\\rock.dds", TexturePick::WrongFolder, nullptr, nullptr},
        {"C:\\Data Files\\Textures\\" + std::string(26, 'a') + ".dds", TexturePick::Ok, nullptr, nullptr},
        {"C:\\Data Files\\Textures\\" + std::string(27, 'a') + ".dds", TexturePick::TooLong, nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        // Marker values, to show that a refused pick leaves the caller's name as it was.
        std::string name = "unchanged", folder = "unchanged";
        EXPECT_EQ(CheckPickedTextureFile(c.path.c_str(), name, folder), c.result) << c.path;
        if (c.result != TexturePick::Ok) {
            EXPECT_EQ(name, "unchanged") << c.path;
        } else if (c.name) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(folder, c.folder);
        }
    }
}

TEST_F(LandTextureEditsTest, DeletingADeletedTextureUndeletesItAndItsLandsShowTheChange) {
    LandTexture* grass = AddTexture("grass", "grass.dds");
    VRK3Land* land = AddLand(0, 0);
    // Entry 0 takes list position 0, which is grass, the first texture added.
    land->SetTextureIndex(0, 0);
    land->SetDataFlags(land->GetDataFlags() | VRK3Land::DataTextures | VRK3Land::DataLoaded);
    grass->AddUser(land);
    ToggleLandTextureDeletion({grass});
    EXPECT_TRUE(grass->IsDeleted());
    EXPECT_TRUE(grass->IsModified());
    EXPECT_EQ(LandTextureRowText(grass, LandTextureColumn::ID), "grass * D");
    EXPECT_EQ(land->GetTextureAtPoint(Point3(100, 100, 0)), nullptr) << "a deleted texture shows as none";
    // No index is set again: the land keeps its entry through the deletion, so grass comes back at
    // the same point once the flag is cleared.
    ToggleLandTextureDeletion({grass});
    EXPECT_FALSE(grass->IsDeleted());
    EXPECT_EQ(land->GetTextureAtPoint(Point3(100, 100, 0)), grass);
}

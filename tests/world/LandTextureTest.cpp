// Land textures: the LTEX record, the file indices a save gives them, the
// loader's merge of a redefinition, the shared image and the property cache.
#include "LandTestSupport.h"
#include "engine/NiTextureMap.h"
#include "records/SceneHooks.h"
#include "tests/records/DataHandlerFixtures.h"

#include <string>
#include <vector>

using namespace land_test;

namespace {

// The world's texture map for a scope.
class TextureMapScope {
public:
    // The query is a lambda that captures nothing, so it reaches this scope's map through the
    // static pointer, which is set first.
    TextureMapScope() {
        map = &map_;
        previous_ = SetWorldTextureMapQuery([] { return map; });
    }
    // The earlier query goes back before the pointer is cleared, so this scope's query is out of
    // use once it would return null. Scopes must not be nested: they share the pointer, and the
    // end of an inner one clears it for the outer.
    ~TextureMapScope() {
        SetWorldTextureMapQuery(previous_);
        map = nullptr;
    }
    NiTextureMap& Map() { return map_; }

private:
    static inline NiTextureMap* map = nullptr;
    NiTextureMap map_;
    TextureMapQuery previous_ = nullptr;
};

struct SavedTexture {
    std::string id;
    std::int32_t index;
};

// The LTEX records of a data file, in file order.
std::vector<SavedTexture> SavedTextures(const std::string& path) {
    const std::string bytes = ReadFileBytes(path);
    std::vector<SavedTexture> textures;
    for (std::size_t at = 0; at + 16 <= bytes.size();) {
        const std::uint32_t size = U32At(bytes, at + 4);
        const std::string record = bytes.substr(at, 16 + size);
        if (record.compare(0, 4, "LTEX") == 0) {
            const std::string name = SubrecordOf(record, "NAME");
            // NAME is stored with its terminator, which is cut off here; without one, find gives
            // npos and the whole field is kept.
            textures.push_back({name.substr(0, name.find('\0')),
                                static_cast<std::int32_t>(U32At(SubrecordOf(record, "INTV"), 0))});
        }
        at += 16 + size;
    }
    return textures;
}

} // namespace

TEST(LandTexture, KeepsAtMost31CharactersOfItsIDAndAFullNameFieldStaysTerminated) {
    LandTexture texture;
    texture.SetID(std::string(40, 'x').c_str());
    EXPECT_EQ(std::string(texture.GetID()), std::string(31, 'x'));
    texture.SetID("");
    EXPECT_STREQ(texture.GetID(), "");
    texture.SetID(nullptr);
    EXPECT_STREQ(texture.GetID(), "");
    texture.SetFileName("tx_grass.dds");
    EXPECT_EQ(texture.GetTexturePath(), "Textures\\tx_grass.dds");
}

TEST_F(LandTest, ReadsAndWritesItsRecordWithADeletionFirst) {
    // A 32-byte NAME without a terminator, as a damaged file may hold.
    const std::string record = Record(
        "LTEX", Subrecord("NAME", std::string(32, 'n')) + Subrecord("INTV", std::string("\x05\0\0\0", 4)) +
                    Subrecord("DATA", std::string("tx_sand.dds\0", 12)) + Subrecord("XXXX", "skipped"));
    VRK3File* file = WriteFile(handler_, "T.qvp", record);
    LandTexture texture;
    ASSERT_TRUE(file->Open(0, false) && file->NextForm(false));
    ASSERT_TRUE(texture.Load(file));
    file->Close();
    // All 32 bytes of NAME are letters, so the last is given up for the terminator and 31 remain.
    EXPECT_EQ(std::string(texture.GetID()), std::string(31, 'n'));
    EXPECT_EQ(texture.GetFileIndex(), 5);
    EXPECT_STREQ(texture.GetFileName(), "tx_sand.dds");
    EXPECT_FALSE(texture.IsDeleted());

    texture.SetDeleted(true);
    // The counter is shared by all textures; without the reset the index below would depend on
    // what was saved earlier in the same run.
    LandTexture::ResetSaveCounter();
    const std::string saved = SaveRecord(texture);
    // A record header is 16 bytes, so the first sub-record's tag is at 16. The size is asserted
    // first because compare throws when it starts past the end of the string.
    ASSERT_GE(saved.size(), 16u + 12u);
    EXPECT_EQ(saved.compare(16, 4, "DELE"), 0) << "DELE before NAME";
    EXPECT_EQ(U32At(SubrecordOf(saved, "INTV"), 0), 0u) << "the save's counter, not the index read";
    // Saving also writes the new number back into the texture, in place of the 5 it was read with.
    EXPECT_EQ(texture.GetFileIndex(), 0);
    EXPECT_EQ(SubrecordOf(saved, "DATA"), std::string("tx_sand.dds\0", 12));
}

TEST_F(LandTest, ASaveNumbersTheSavedTexturesFromZeroInListOrder) {
    auto* file = new VRK3File("Data Files\\", "Test.qvp", 1);
    handler_.GetFileList()->Append(file);
    file->SetSelected(true);
    file->SetActive(true);
    handler_.SetActiveFile(file);
    LandTexture* a = AddTexture("a", "a.dds");
    LandTexture* b = AddTexture("b", "b.dds");
    LandTexture* c = AddTexture("c", "c.dds");
    ASSERT_TRUE(handler_.saveActiveData("Test.qvp", false));
    std::vector<SavedTexture> saved = SavedTextures("Data Files/Test.qvp");
    ASSERT_EQ(saved.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(saved[static_cast<std::size_t>(i)].index, i);
    EXPECT_EQ(c->GetFileIndex(), 2);

    // Saved again: the same numbers.
    ASSERT_TRUE(handler_.saveActiveData("Test.qvp", false));
    saved = SavedTextures("Data Files/Test.qvp");
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].index, 2);

    // A texture that no longer belongs to the file is not numbered.
    VRK3File other("Data Files\\", "Other.qvm");
    b->SetSourceFile(&other);
    b->SetModified(false);
    ASSERT_TRUE(handler_.saveActiveData("Test.qvp", false));
    saved = SavedTextures("Data Files/Test.qvp");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].id, "a");
    EXPECT_EQ(saved[1].id, "c");
    // Only saved textures move the counter on, so c closes the gap and goes from 2 to 1.
    EXPECT_EQ(saved[1].index, 1);
    EXPECT_EQ(a->GetFileIndex(), 0);
    // Being left out also takes away the 1 that b got from the earlier saves.
    EXPECT_EQ(b->GetFileIndex(), -1);
    // b stays in the store until TearDown, but other ends with this test body, so the pointer to
    // it is taken out first.
    b->SetSourceFile(nullptr);
}

TEST_F(LandTest, TheLoaderKeepsARedefinedTexturesPlaceAndTakesItsData) {
    using store_test::Rec;
    const auto ltex = [](const char* id, const char* file, char index, std::uint32_t flags = 0) {
        return Rec{"LTEX",
                   {{"NAME", std::string(id) + '\0'},
                    {"INTV", std::string(1, index) + std::string(3, '\0')},
                    {"DATA", std::string(file) + '\0'}},
                   flags};
    };
    store_test::WriteDataFile("Base.qvm", true, {},
                              {ltex("grass", "grass.dds", 0), ltex("rock", "rock.dds", 1)}, 10);
    store_test::WriteDataFile("Plug.qvp", false, {"Base.qvm"},
                              {ltex("Rock", "rock2.dds", 0, 0x20), ltex("sand", "sand.dds", 1)});
    ASSERT_TRUE(handler_.buildFileList("Data Files\\"));
    VRK3File* plugin = handler_.FindFile("Plug.qvp");
    ASSERT_NE(plugin, nullptr);
    // Only the plug-in is selected; Base.qvm comes in as its master.
    plugin->SetSelected(true);
    plugin->SetActive(true);
    ASSERT_TRUE(handler_.LoadSelectedFiles());

    LinkList* list = handler_.GetRecordList(DataHandler::LandTextures);
    // Four records give three textures, because Rock and rock count as one ID whatever the case.
    // The match goes by ID and not by number: the plug-in's Rock has index 0, which in Base.qvm is
    // grass.
    ASSERT_EQ(list->Count(), 3u);
    auto* grass = list->NodeAt(0)->As<LandTexture>();
    auto* rock = list->NodeAt(1)->As<LandTexture>();
    auto* sand = list->NodeAt(2)->As<LandTexture>();
    EXPECT_STREQ(grass->GetID(), "grass");
    EXPECT_STREQ(rock->GetID(), "Rock") << "the redefinition's data";
    EXPECT_STREQ(rock->GetFileName(), "rock2.dds");
    EXPECT_EQ(rock->GetListPosition(), 1) << "its place stays";
    EXPECT_EQ(sand->GetListPosition(), 2);
    // The plug-in's record carries the flag 0x20, and the merge takes the deletion over with the
    // data.
    EXPECT_TRUE(rock->IsDeleted());
    EXPECT_EQ(rock->GetSourceFile(), plugin);
    EXPECT_TRUE(rock->IsModified()) << "redefined by the active file";
    EXPECT_FALSE(grass->IsModified());
    for (LandTexture* texture : {grass, rock, sand})
        EXPECT_EQ(texture->GetFileIndex(), -1) << "each file's numbers are forgotten after it";
}

TEST(LandTexture, TwoTexturesOfOneFileShareOneImageThroughTheWorldsMap) {
    // Declared before the textures, so that it is destroyed after them and its map is still there
    // when they let go of their images.
    TextureMapScope scope;
    LandTexture a;
    auto b = std::make_unique<LandTexture>();
    a.SetFileName("shared.dds");
    b->SetFileName("shared.dds");
    EXPECT_TRUE(a.LoadTexture());
    // False is no failure: it tells that the image was already in the map, and b has it all the
    // same.
    EXPECT_FALSE(b->LoadTexture()) << "taken from the map";
    ASSERT_NE(a.GetTexture(), nullptr);
    EXPECT_EQ(a.GetTexture(), b->GetTexture());
    EXPECT_EQ(scope.Map().Size(), 1u);
    // True would mean that the image left the map. While b holds it, a keeps its own pointer too.
    EXPECT_FALSE(a.ReleaseTexture()) << "the other still holds it";
    EXPECT_NE(a.GetTexture(), nullptr);
    b.reset();
    EXPECT_EQ(scope.Map().Size(), 1u) << "a still holds it";
    EXPECT_TRUE(a.ReleaseTexture());
    EXPECT_EQ(a.GetTexture(), nullptr);
    EXPECT_TRUE(scope.Map().Empty());
    EXPECT_FALSE(a.ReleaseTexture()) << "not in the map any more";
}

TEST(LandTexture, CachesOnePropertyPerPartnerAndDropsOnlyThoseNoNodeHolds) {
    TextureMapScope scope;
    LandTexture a, b;
    a.SetFileName("a.dds");
    b.SetFileName("b.dds");
    // The partner picks the cache entry, and null stands for the texture on its own.
    RefPtr<NiTexturingProperty> alone = a.GetTexturingProperty(nullptr);
    RefPtr<NiTexturingProperty> blended = a.GetTexturingProperty(&b);
    ASSERT_TRUE(alone && blended);
    EXPECT_NE(alone.Get(), blended.Get());
    EXPECT_EQ(a.GetTexturingProperty(nullptr).Get(), alone.Get());
    EXPECT_EQ(alone->GetApplyMode(), NiTexturingProperty::APPLY_MODULATE);
    const NiTexturingProperty::Map* base = blended->GetBaseMap();
    const NiTexturingProperty::Map* decal = blended->GetDecalMap(0);
    ASSERT_TRUE(base && decal);
    // The base map shows the texture that was asked, the first decal map its partner.
    EXPECT_EQ(base->GetTexture(), a.GetTexture());
    EXPECT_EQ(decal->GetTexture(), b.GetTexture());
    EXPECT_EQ(base->m_eClamp, NiTexturingProperty::WRAP_S_WRAP_T);
    EXPECT_EQ(base->m_eFilter, NiTexturingProperty::FILTER_BILERP_MIPNEAREST);
    EXPECT_EQ(base->m_uiTexCoord, 0u);
    EXPECT_EQ(alone->GetDecalMap(0), nullptr);

    auto shape = MakeRef<NiTriShape>();
    shape->AttachProperty(blended);
    // The test's own references go first, so that besides the cache only the shape holds the blend
    // and nothing holds the other property.
    alone = nullptr;
    blended = nullptr;
    // Letting go of a property does not empty the cache; both entries stay until a purge.
    EXPECT_EQ(a.GetCachedPropertyCount(), 2u);
    a.PurgeUnusedProperties();
    EXPECT_EQ(a.GetCachedPropertyCount(), 1u) << "the shape still shows the blend";
    shape->DetachAllProperties();
    a.PurgeUnusedProperties();
    EXPECT_EQ(a.GetCachedPropertyCount(), 0u);
}

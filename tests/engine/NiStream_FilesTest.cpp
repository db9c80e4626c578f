/*
 * Tests how a stream loads and saves model files, finds the textures they name, and decodes,
 * shares or reports the images. ModelWithBaseMap builds a small model and saves it to bytes; a
 * test loads these, often through a RecordingStream that answers the texture lookup with a fixed
 * path, and picks out the loaded texture with BaseTexture. The texture path, the precache switch
 * and the message function belong to the whole process, not to one stream. A test that changes one
 * therefore puts it back, by hand or through the EngineMessages guard, so that later tests start
 * from the same state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineMessage.h"
#include "engine/NiNode.h"
#include "engine/NiPixelData.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiStream.h"
#include "engine/NiTextureMap.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "tests/support/TempDir.h"

namespace {

// A 2 x 1 uncompressed 24-bit TGA: red, then green.
std::string SmallTga() {
    // The TGA header is 18 bytes: image type at 2, width at 12, height at 14, bits per pixel at
    // 16, and at 17 the flag for rows stored from the top. The high bytes of width and height stay
    // zero.
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = 2;
    file[14] = 1;
    file[16] = 24;
    file[17] = 0x20;
    // TGA stores blue, green, red, so 00 00 FF is red. The length 6 is passed because the literal
    // holds zero bytes, and without it the string would end at the first one.
    file += std::string("\x00\x00\xFF\x00\xFF\x00", 6);
    return file;
}

// A model file of a node holding a shape whose base map is `texture`.
std::vector<uint8_t> ModelWithBaseMap(NiSourceTexture* texture) {
    auto root = MakeRef<NiNode>();
    auto data = MakeRef<NiTriShapeData>();
    data->m_vertices = {{0, 0, 0}};
    auto shape = MakeRef<NiTriShape>(data.Get());
    auto texturing = MakeRef<NiTexturingProperty>();
    texturing->SetBaseMap(std::make_unique<NiTexturingProperty::Map>(texture, 0));
    shape->AttachProperty(texturing);
    root->AttachChild(shape);
    NiStream stream;
    stream.InsertObject(root);
    std::vector<uint8_t> bytes;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(stream.Save(bytes));
    return bytes;
}

// The same with the external texture `name`.
std::vector<uint8_t> ModelNaming(const std::string& name) {
    // The temporary reference from Create lives until the end of this full expression, so the raw
    // pointer stays valid for the whole call.
    return ModelWithBaseMap(NiSourceTexture::Create(name).Get());
}

// Relies on the exact layout ModelWithBaseMap builds: root at object 0, shape at child 0, one
// texturing property with a base map. The casts are unchecked, so another model must not be passed
// here.
NiSourceTexture* BaseTexture(NiStream& stream) {
    auto* root = static_cast<NiNode*>(stream.GetObjectAt(0));
    auto* shape = static_cast<NiTriShape*>(root->GetAt(0));
    auto* texturing = static_cast<NiTexturingProperty*>(shape->GetProperty(NiProperty::TEXTURING));
    return texturing->GetBaseMap()->GetTexture();
}

// Stands in for the texture search: it notes each path it is asked for and hands back `answer`.
// With an empty `answer` it reports the texture as not found and leaves the path alone.
class RecordingStream : public NiStream {
public:
    std::vector<std::string> asked;
    std::string answer;
    bool LocateTexture(std::string& path) override {
        // Recorded before `path` is overwritten, so `asked` holds the name as the model stores it.
        asked.push_back(path);
        if (answer.empty())
            return false;
        path = answer;
        return true;
    }
};

} // namespace

TEST(NiStreamFiles, LoadsAndSavesThroughTheFileOpenFunction) {
    test::TempDir dir;
    const auto bytes = ModelNaming("none.tga");
    NiStream out;
    ASSERT_TRUE(out.Load(bytes.data(), bytes.size()));
    ASSERT_TRUE(out.Save(dir.Path("model.nif").c_str())) << out.GetLastErrorMessage();
    NiStream in;
    ASSERT_TRUE(in.Load(dir.Path("model.nif").c_str())) << in.GetLastErrorMessage();
    EXPECT_EQ(in.GetFileName(), dir.Path("model.nif"));
    // A failed load on a stream that already holds a model must also drop the old objects, hence
    // the count of 0 below.
    EXPECT_FALSE(in.Load(dir.Path("missing.nif").c_str()));
    EXPECT_STRNE(in.GetLastErrorMessage(), "");
    EXPECT_EQ(in.GetObjectCount(), 0u);
}

TEST(NiStreamFiles, FindsTexturesInTheSearchPathThenAsStored) {
    test::TempDir dir;
    dir.Write("Textures/stone.tga", SmallTga());
    dir.Write("art/moss.tga", SmallTga());
    // The search path is static, so it is kept here and restored at the end. The checks between
    // are EXPECTs, which do not leave the test before that happens.
    const std::string before = NiStream::GetTexturePath();
    NiStream::SetTexturePath(dir.Path("Textures").c_str());
    NiStream stream;
    // The file lies directly in Textures, so the lookup has to drop the stored folder:
    // art\stone.tga becomes the search path plus \stone.tga.
    std::string found = "art\\stone.tga";
    EXPECT_TRUE(stream.LocateTexture(found));
    EXPECT_EQ(found, dir.Path("Textures") + "\\stone.tga");
    // No moss.tga lies in Textures, so this one is found only by the stored path, which comes back
    // unchanged.
    std::string stored = dir.Path("art/moss.tga");
    EXPECT_TRUE(stream.LocateTexture(stored));
    EXPECT_EQ(stored, dir.Path("art/moss.tga"));
    std::string missing = "art\\none.tga";
    EXPECT_FALSE(stream.LocateTexture(missing));
    EXPECT_EQ(missing, "art\\none.tga");
    NiStream::SetTexturePath(before.c_str());
}

TEST(NiStreamFiles, DecodesLocatedTexturesAndSharesThemThroughTheMap) {
    test::TempDir dir;
    const std::string image = dir.Write("found.tga", SmallTga());
    const auto bytes = ModelNaming("art\\stone.tga");
    // Declared before the streams that are given its address, so it is destroyed after them.
    NiTextureMap map;

    RecordingStream first;
    first.answer = image;
    first.SetTextureMap(&map);
    ASSERT_TRUE(first.Load(bytes.data(), bytes.size())) << first.GetLastErrorMessage();
    ASSERT_EQ(first.asked, std::vector<std::string>{"art\\stone.tga"});
    NiSourceTexture* texture = BaseTexture(first);
    // The model keeps the name it stores; the pixels come from the located file.
    EXPECT_EQ(texture->GetFileName(), "art\\stone.tga");
    ASSERT_NE(texture->GetImage(), nullptr);
    EXPECT_EQ(texture->GetImage()->GetWidth(), 2u);
    EXPECT_EQ(texture->GetImage()->GetPixels()[0], 255); // red first
    EXPECT_EQ(map.Size(), 1u);

    RecordingStream second;
    second.answer = image;
    second.SetTextureMap(&map);
    ASSERT_TRUE(second.Load(bytes.data(), bytes.size()));
    // Comparing pointers shows that the second model took the image from the map instead of
    // decoding its own copy.
    EXPECT_EQ(BaseTexture(second)->GetImage(), texture->GetImage());
    EXPECT_EQ(map.Size(), 1u);

    std::vector<uint8_t> saved;
    ASSERT_TRUE(second.Save(saved));
    // Equal bytes show that the located path did not leak into the saved model.
    EXPECT_EQ(saved, bytes);
}

// Reports through the engine's message function while it lives.
struct EngineMessages {
    // The message function is a plain function pointer, so the lambda can capture nothing; the
    // texts live in a static that it can reach.
    static std::vector<std::string>& Texts() {
        static std::vector<std::string> texts;
        return texts;
    }
    NiMessageFunction previous;
    EngineMessages() : previous(NiSetMessageFunction([](const char* text, const char*) { Texts().push_back(text); })) {
        // Drops what an earlier guard collected, so a test counts only its own messages.
        Texts().clear();
    }
    ~EngineMessages() { NiSetMessageFunction(previous); }
};

// While precaching is off a model loads without reading its textures; each
// image is read the first time it is asked for, once per file of the shared map.
TEST(NiStreamFiles, ReadsTexturesOnFirstUseWhilePrecachingIsOff) {
    test::TempDir dir;
    const auto bytes = ModelNaming("art\\stone.tga");
    NiTextureMap map;
    RecordingStream first, second;
    first.answer = second.answer = dir.Write("found.tga", SmallTga());
    first.SetTextureMap(&map);
    second.SetTextureMap(&map);
    NiStream::SetPrecacheTextures(false);
    // The result is kept instead of asserted here, since a failing ASSERT would leave the test
    // with precaching still off.
    const bool loaded = first.Load(bytes.data(), bytes.size()) && second.Load(bytes.data(), bytes.size());
    NiStream::SetPrecacheTextures(true);
    ASSERT_TRUE(loaded);
    NiSourceTexture* texture = BaseTexture(second);
    // GetImage only looks; it does not start the read. AcquireImage below does.
    EXPECT_EQ(texture->GetImage(), nullptr);
    EXPECT_EQ(BaseTexture(first)->GetImage(), nullptr);

    const uint32_t revision = texture->GetRevisionID();
    const NiPixelData* image = texture->AcquireImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 2u);
    EXPECT_EQ(image->GetPixels()[0], 255); // red first
    // The revision must change when the image arrives, so that a user of the texture can tell it
    // has new content.
    EXPECT_NE(texture->GetRevisionID(), revision);
    // The second model's texture took the image of the first one's.
    EXPECT_EQ(BaseTexture(first)->GetImage(), image);
    EXPECT_EQ(texture->AcquireImage(), image);
}

TEST(NiStreamFiles, ReportsADeferredTextureThatCannotBeReadOnce) {
    test::TempDir dir;
    const auto bytes = ModelNaming("art\\bad.tga");
    RecordingStream stream;
    // Twelve characters are shorter than a TGA header, so the file exists and is located but
    // cannot be decoded.
    stream.answer = dir.Write("bad.tga", "not an image");
    NiStream::SetPrecacheTextures(false);
    const bool loaded = stream.Load(bytes.data(), bytes.size());
    NiStream::SetPrecacheTextures(true);
    ASSERT_TRUE(loaded);
    EngineMessages messages;
    NiSourceTexture* texture = BaseTexture(stream);
    EXPECT_EQ(texture->AcquireImage(), nullptr);
    // The second request fails again but adds no message, which the count of 1 checks.
    EXPECT_EQ(texture->AcquireImage(), nullptr);
    ASSERT_EQ(EngineMessages::Texts().size(), 1u);
    EXPECT_NE(EngineMessages::Texts()[0].find("bad.tga"), std::string::npos);
}

// While precaching, a texture file that cannot be read is reported through the
// engine's message function as on a first draw; the model still loads.
TEST(NiStreamFiles, ReportsATextureThatCannotBeReadWhilePrecaching) {
    test::TempDir dir;
    const auto bytes = ModelNaming("art\\bad.tga");
    RecordingStream stream;
    // The header announces 4 x 4 pixels of 3 bytes, 48 in total, but only the 3 bytes of "cut"
    // follow.
    stream.answer = dir.Write("bad.tga", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\4\0\4\0\x18\0", 18) + "cut");
    // Installed before Load, because with precaching on the report comes during the load.
    EngineMessages messages;
    ASSERT_TRUE(stream.Load(bytes.data(), bytes.size()));
    NiSourceTexture* texture = BaseTexture(stream);
    EXPECT_EQ(texture->AcquireImage(), nullptr);
    EXPECT_TRUE(texture->HasFailedToLoad());
    ASSERT_EQ(EngineMessages::Texts().size(), 1u);
    EXPECT_NE(EngineMessages::Texts()[0].find("bad.tga"), std::string::npos);
    EXPECT_NE(EngineMessages::Texts()[0].find("ends inside its image"), std::string::npos);
    ASSERT_EQ(stream.GetWarnings().size(), 1u);
    EXPECT_NE(stream.GetWarnings()[0].find("ends inside its image"), std::string::npos);
}

// Pixels stored inside a model in a form the renderer cannot take are decoded
// at load while precaching, and on first use otherwise.
TEST(NiStreamFiles, DecodesInternalPixelsAtLoadOrOnFirstUse) {
    auto pixels = MakeRef<NiPixelData>();
    pixels->m_format = NiPixelData::FORMAT_RGB;
    pixels->m_bitsPerPixel = 24;
    pixels->m_bytesPerPixel = 3;
    // One level of 2 x 1 pixels at offset 0; at 3 bytes each that is the 6 bytes below.
    pixels->m_mipmaps = {{2, 1, 0}};
    pixels->m_pixels = {1, 2, 3, 4, 5, 6};
    const auto bytes = ModelWithBaseMap(NiSourceTexture::Create(pixels.Get()).Get());
    for (const bool precache : {true, false}) {
        NiStream in;
        NiStream::SetPrecacheTextures(precache);
        const bool loaded = in.Load(bytes.data(), bytes.size());
        NiStream::SetPrecacheTextures(true);
        ASSERT_TRUE(loaded) << in.GetLastErrorMessage();
        NiSourceTexture* texture = BaseTexture(in);
        EXPECT_EQ(texture->GetImage()->m_format, precache ? NiPixelData::FORMAT_RGBA : NiPixelData::FORMAT_RGB);
        const NiPixelData* image = texture->AcquireImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_format, NiPixelData::FORMAT_RGBA) << precache;
        // Byte 4 is the red of the second pixel once pixels take 4 bytes, which is 4. In the
        // undecoded RGB data it would be 5.
        EXPECT_EQ(image->GetPixels()[4], 4) << precache;
    }
}

TEST(NiStreamFiles, LoadsAModelWhoseTextureIsMissing) {
    const auto bytes = ModelNaming("art\\gone.tga");
    // With no `answer` set the lookup fails, yet the load succeeds and the texture simply has no
    // image.
    RecordingStream stream;
    ASSERT_TRUE(stream.Load(bytes.data(), bytes.size()));
    EXPECT_EQ(stream.asked.size(), 1u);
    EXPECT_EQ(BaseTexture(stream)->GetImage(), nullptr);
}

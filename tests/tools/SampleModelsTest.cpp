/*
 * Writes the sample models into a temporary folder and loads them back through NiStream, so that a
 * model that cannot be read or has a wrong scene graph fails here. One test follows named nodes
 * and the skin binding of a chest model. The other walks the whole Meshes folder and collects
 * shapes that draw with a base map but lack coordinates for it. Each test writes its own copy of
 * the models, so they can run in any order.
 */
#include "SampleModels.h"

#include "engine/NiGeometry.h"
#include "engine/NiNode.h"
#include "engine/NiSkinInstance.h"
#include "engine/NiStream.h"
#include "engine/NiTexturingProperty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Shapes below the object that draw with a base map but have no texture
// coordinates for it, named with the file.
void FindUntextured(NiAVObject* object, bool textured, const std::string& file,
                    std::vector<std::string>& out) {
    if (!object) return;
    // The flag is passed by value: a base map found on a node reaches everything below it but not
    // its siblings.
    if (auto* texturing = static_cast<NiTexturingProperty*>(object->GetProperty(NiProperty::TEXTURING)))
        textured = textured || texturing->GetBaseMap();
    if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
        const NiGeometryData* data = geometry->GetModelData();
        // Each texture set needs one coordinate per vertex, so 2 sets on 100 vertices need 200
        // entries and 199 would be reported.
        if (textured && (!data || data->GetTextureSets() == 0 ||
                         data->m_textures.size() < size_t(data->GetTextureSets()) * data->GetVertexCount()))
            out.push_back(file + ": " + geometry->GetName());
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (unsigned i = 0; i < node->GetArrayCount(); ++i)
            FindUntextured(node->GetAt(i), textured, file, out);
}

// Gives null when the file does not load, holds no objects or starts with something other than a
// node. The returned RefPtr keeps the node alive after the local stream is gone.
RefPtr<NiNode> LoadModel(const test::TempDir& dir, const char* file) {
    NiStream stream;
    if (!stream.Load(dir.Path(std::string("Data Files/Meshes/") + file).c_str()) ||
        stream.GetObjectCount() == 0)
        return nullptr;
    return NiDynamicCast<NiNode>(stream.GetObjectAt(0));
}

} // namespace

TEST(SampleModels, TheSkinnedChestIsBoundToItsOwnCopyOfTheSampleSkeleton) {
    test::TempDir dir;
    ASSERT_TRUE(WriteSampleModels(dir.path()));
    RefPtr<NiNode> skeleton = LoadModel(dir, "x/Sample_Skeleton.NIF");
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(skeleton->GetObjectByName("Bip01 L Hand"), nullptr);
    RefPtr<NiNode> chest = LoadModel(dir, "b/B_Sample_Chest.NIF");
    ASSERT_NE(chest, nullptr);
    NiAVObject* copy = chest->GetObjectByName("Bip01");
    ASSERT_NE(copy, nullptr);
    auto* shape = NiDynamicCast<NiGeometry>(chest->GetObjectByName("Tri Chest"));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetParent(), copy);
    NiSkinInstance* skin = shape->GetSkinInstance();
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->m_bones.size(), 3u);
    // Comparing pointers shows that the bone is the node inside the chest's own file, not the one
    // in the separately loaded skeleton.
    EXPECT_EQ(skin->m_bones[1], chest->GetObjectByName("Bip01 Spine"));
    ASSERT_NE(LoadModel(dir, "l/Sample_Lantern.NIF"), nullptr);
    EXPECT_NE(LoadModel(dir, "l/Sample_Lantern.NIF")->GetObjectByName("AttachLight"), nullptr);
}

TEST(SampleModels, EveryTexturedShapeHasTextureCoordinates) {
    test::TempDir dir;
    ASSERT_TRUE(WriteSampleModels(dir.path()));
    std::vector<std::string> untextured;
    int models = 0;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(dir.path()) / "Data Files" / "Meshes")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        NiStream::SetPrecacheTextures(false);
        NiStream stream;
        const bool loaded = stream.Load(bytes.data(), bytes.size());
        // The switch is static, so it is put back before the assert, which leaves the test on
        // failure.
        NiStream::SetPrecacheTextures(true);
        ASSERT_TRUE(loaded) << entry.path() << ": " << stream.GetLastErrorMessage();
        ++models;
        FindUntextured(NiDynamicCast<NiAVObject>(stream.GetObjectAt(0)), false,
                       entry.path().filename().string(), untextured);
    }
    EXPECT_GT(models, 20);
    // The message is built only on failure, so front() is not reached on an empty list.
    EXPECT_TRUE(untextured.empty()) << untextured.front();
}

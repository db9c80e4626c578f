#include "SampleModels.h"

#include "engine/NiGeometry.h"
#include "engine/NiNode.h"
#include "engine/NiSkinInstance.h"
#include "engine/NiStream.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

RefPtr<NiNode> LoadModel(const test::TempDir& dir, const char* file) {
    NiStream stream;
    if (!stream.Load(dir.Path(std::string("Data Files/Meshes/") + file).c_str()) ||
        stream.GetObjectCount() == 0)
        return nullptr;
    return NiDynamicCast<NiNode>(stream.GetObjectAt(0));
}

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
    EXPECT_EQ(skin->m_bones[1], chest->GetObjectByName("Bip01 Spine"));
    ASSERT_NE(LoadModel(dir, "l/Sample_Lantern.NIF"), nullptr);
    EXPECT_NE(LoadModel(dir, "l/Sample_Lantern.NIF")->GetObjectByName("AttachLight"), nullptr);
}

} // namespace

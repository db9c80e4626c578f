// The sample's 3 x 3 block of exterior cells drawn from above, as the world
// loads it: land with its vertex colours and texture blend, and the water
// plane where the land lies below the water height.
#include "SampleLand.h"
#include "SampleModels.h"
#include "SampleRecords.h"
#include "engine/NiCamera.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiFogProperty.h"
#include "engine/gl/NiGLRenderer.h"
#include "records/Archives.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "tests/support/TempDir.h"
#include "world/VRK.h"
#include "world/WaterSurface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb Split(std::uint32_t pixel) {
    return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
}

TEST(SampleLandImage, TheBlockShowsBlendedLandAndWaterWhereTheLandLiesBelowIt) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    ASSERT_TRUE(WriteSampleModels(dir.path()));
    ASSERT_TRUE(WriteSampleRecords(dir.path()));
    std::filesystem::current_path(dir.path());
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    InitArchives();

    RefPtr<NiNode> root = new NiNode();
    RefPtr<NiNode> objects = new NiNode();
    RefPtr<NiNode> landscape = new NiNode();
    RefPtr<NiDirectionalLight> light = new NiDirectionalLight();
    root->AttachChild(objects);
    root->AttachChild(landscape);
    root->AttachChild(light);
    root->AttachEffect(light);
    auto world =
        std::make_unique<VRK>("Data Files\\", objects, nullptr, landscape, light, new NiFogProperty());
    VRK3File* master = world->GetDataHandler()->FindFile("Quenlith.qvm");
    ASSERT_NE(master, nullptr);
    master->SetSelected(true);
    ASSERT_TRUE(world->GetDataHandler()->LoadSelectedFiles());
    world->JumpToExteriorPosition({4096.0f, 4096.0f, 0.0f}, true);
    world->UpdateLighting(nullptr);
    ASSERT_TRUE(world->GetWater()->IsShown());
    root->UpdateProperties();
    root->UpdateEffects();
    root->Update(0.0f);

    // Straight down onto the middle of the block, its 24576 units filling the view.
    RefPtr<NiCamera> camera = new NiCamera();
    NiFrustum frustum;
    frustum.m_fLeft = -0.5f;
    frustum.m_fRight = 0.5f;
    frustum.m_fTop = 0.5f;
    frustum.m_fBottom = -0.5f;
    frustum.m_fNear = 100.0f;
    frustum.m_fFar = 60000.0f;
    camera->SetViewFrustum(frustum);
    Matrix3 r; // columns: look -Z, up +Y, right +X
    r.SetRow(0, {0, 0, 1});
    r.SetRow(1, {0, 1, 0});
    r.SetRow(2, {-1, 0, 0});
    camera->SetRotate(r);
    camera->SetTranslate({4096.0f, 4096.0f, 26000.0f});
    camera->Update(0.0f);

    std::string error;
    RefPtr<NiGLRenderer> renderer = NiGLRenderer::CreateOffscreen(128, 128, 0, &error);
    ASSERT_TRUE(renderer) << error;
    renderer->SetSorter(new NiAlphaAccumulator());
    renderer->SetBackgroundColor({1.0f, 0.0f, 1.0f});
    renderer->ClearBuffer(camera, NiGLRenderer::CLEAR_ALL);
    ASSERT_TRUE(renderer->DrawScene(*camera, root));
    renderer->DisplayFrame();
    std::vector<std::uint32_t> pixels;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    const auto at = [&](float x, float y) {
        float sx = 0, sy = 0;
        const float z = SampleLandHeight(x, y);
        EXPECT_TRUE(camera->WorldPtToScreenPt({x, y, z}, sx, sy));
        return Split(pixels[unsigned(sy) * w + unsigned(sx)] & 0xFFFFFF);
    };

    // North-east, high above the water: grass (green over red and blue).
    ASSERT_GT(SampleLandHeight(13000.0f, 13000.0f), 300.0f);
    const Rgb grass = at(13000.0f, 13000.0f);
    EXPECT_GT(grass.g, grass.r + 20);
    EXPECT_GT(grass.g, grass.b + 20);
    // Cell (1, -1) is dirt: red over green over blue.
    ASSERT_GT(SampleLandHeight(12288.0f, -4096.0f), 0.0f);
    const Rgb dirt = at(12288.0f, -4096.0f);
    EXPECT_GT(dirt.r, dirt.g);
    EXPECT_GT(dirt.g, dirt.b);
    // The dirt cell's first squares blend into the grass to their west.
    const Rgb edge = at(8192.0f + 96.0f, -4096.0f);
    // Without the blend this square would be plain dirt; the blended grass is
    // lit as the grass beneath it is, not brighter.
    EXPECT_GT(edge.g, edge.r + 10);
    EXPECT_LT(edge.g, grass.g * 3 / 2 + 10);
    // South-west, below the water: the water's blue.
    ASSERT_LT(SampleLandHeight(-6000.0f, -6000.0f), -200.0f);
    const Rgb water = at(-6000.0f, -6000.0f);
    EXPECT_GT(water.b, water.r + 40);
    EXPECT_GT(water.b, water.g);
    // Nothing of the background shows inside the block.
    for (const Rgb& c : {grass, dirt, water})
        EXPECT_FALSE(c.r > 200 && c.g < 50 && c.b > 200);

    world.reset();
    ShutdownArchives();
    WarningsQuiet = quiet;
}

} // namespace

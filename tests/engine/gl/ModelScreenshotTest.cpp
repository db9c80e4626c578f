// A screenshot of the fixture model drawn through a camera.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/NiAmbientLight.h"
#include "engine/NiCamera.h"
#include "engine/NiGeometry.h"
#include "engine/NiNode.h"
#include "engine/NiStream.h"
#include "engine/gl/NiGLRenderer.h"

namespace {

// Walks depth first and appends each geometry it meets. A null pointer ends its branch, so an
// empty child slot does no harm. The collected pointers own nothing and are good only while the
// model lives.
void CollectGeometry(NiAVObject* o, std::vector<NiGeometry*>& out) {
    if (!o) return;
    if (auto* g = NiDynamicCast<NiGeometry>(o)) out.push_back(g);
    if (auto* n = NiDynamicCast<NiNode>(o))
        for (const auto& child : n->GetChildren()) CollectGeometry(child, out);
}

} // namespace

TEST(ModelScreenshot, ShowsTheFixtureModelWhereItProjects) {
    const char* dir = std::getenv("KOSTREL_TEST_DATA");
    // Checked before use, because building a std::string from a null pointer is undefined.
    ASSERT_NE(dir, nullptr);
    const std::string path = std::string(dir) + "/models/test_opt_dupgeomdata.nif";
    NiStream stream;
    ASSERT_TRUE(stream.Load(path.c_str())) << stream.GetLastErrorMessage();
    ASSERT_GE(stream.GetObjectCount(), 1u);
    RefPtr<NiAVObject> model = NiDynamicCast<NiAVObject>(stream.GetObjectAt(0));
    ASSERT_TRUE(model);

    auto root = MakeRef<NiNode>();
    root->AttachChild(model);
    auto light = MakeRef<NiAmbientLight>();
    light->SetAmbientColor({1, 1, 1});
    root->AttachChild(light);
    root->AttachEffect(light);
    // The updates come after everything is attached and before the bound is read, because Update
    // works out the world transforms and bounds.
    root->UpdateProperties();
    root->UpdateEffects();
    root->Update(0.0f);
    const BoundingSphere bound = model->GetWorldBound();
    ASSERT_GT(bound.radius, 0.0f);

    // From the side, looking along +X with +Z up (the model's cubes stand in a row
    // along Y), far enough to see all of it.
    auto camera = MakeRef<NiCamera>();
    NiFrustum f;
    f.m_fLeft = -0.5f;
    f.m_fRight = 0.5f;
    f.m_fTop = 0.5f;
    f.m_fBottom = -0.5f;
    // The camera stands 3 radii from the centre, so the bounding sphere lies between 2 and 4 radii
    // away, well within 0.1 to 10. A zero radius would collapse this range, hence the check above.
    f.m_fNear = bound.radius * 0.1f;
    f.m_fFar = bound.radius * 10.0f;
    camera->SetViewFrustum(f);
    Matrix3 r;
    r.SetRow(0, {1, 0, 0}); // columns: look +X, up +Z, right -Y
    r.SetRow(1, {0, 0, -1});
    r.SetRow(2, {0, 1, 0});
    camera->SetRotate(r);
    camera->SetTranslate(bound.center + Point3{-3.0f * bound.radius, 0, 0});
    // The camera is not a child of root, so root's Update does not reach it.
    camera->Update(0.0f);

    std::string error;
    RefPtr<NiGLRenderer> renderer = NiGLRenderer::CreateOffscreen(128, 128, 0, &error);
    ASSERT_TRUE(renderer) << error;
    renderer->SetSorter(new NiAlphaAccumulator());
    renderer->SetBackgroundColor({0, 0, 0.5f});
    renderer->ClearBuffer(camera, NiGLRenderer::CLEAR_ALL);
    ASSERT_TRUE(renderer->DrawScene(*camera, root));
    renderer->DisplayFrame();
    std::vector<std::uint32_t> pixels;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    // Rows follow one another in the array and the mask drops the top byte. The index is not range
    // checked.
    auto at = [&](unsigned x, unsigned y) { return pixels[y * w + x] & 0xFFFFFF; };
    // Half of 255 rounds to 128, which is 0x80 in the blue byte. The comparisons below are exact.
    const std::uint32_t background = 0x000080;

    std::vector<NiGeometry*> shapes;
    CollectGeometry(model, shapes);
    ASSERT_FALSE(shapes.empty());
    // The whole model is in view, so each shape must give one draw.
    EXPECT_EQ(renderer->GetFrameStats().draws, shapes.size());
    for (NiGeometry* g : shapes) {
        float x = 0, y = 0;
        ASSERT_TRUE(camera->WorldPtToScreenPt(g->GetWorldBound().center, x, y));
        // Keeps at() from indexing past the image.
        ASSERT_LT(unsigned(x), w);
        ASSERT_LT(unsigned(y), h);
        EXPECT_NE(at(unsigned(x), unsigned(y)), background) << g->GetName() << " at " << x << ", " << y;
    }
    // Above and below the row of cubes, and the corners: background.
    EXPECT_EQ(at(w / 2, 4), background);
    EXPECT_EQ(at(w / 2, h - 5), background);
    EXPECT_EQ(at(0, 0), background);
    EXPECT_EQ(at(w - 1, h - 1), background);
}

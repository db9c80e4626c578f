// The render view draws into its window on the display's own OpenGL adapter:
// the settings are checked against it, the frame counter rises, what the
// camera sees reaches the window, and a pick where a placed object shows
// names that object.
#include "SampleModels.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiStream.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/gl/NiGLRenderer.h"
#include "platform/ui/UiTest.h"
#include "records/EditorSettingValues.h"
#include "records/VRK3Object.h"
#include "records/VRK3ObjectExtraData.h"
#include "render/PickObject.h"
#include "render/RenderView.h"
#include "render/RendererAdapters.h"
#include "render/SceneRoots.h"
#include "render/WindowRenderer.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace win;

namespace {
// Mostly green: the editor's fog dims it a little.
bool Green(std::uint32_t pixel) {
    // Limits are used instead of one exact value: 0x00F000 passes with green at 240, while white
    // fails because its red is not below 40. The top byte is ignored.
    return ((pixel >> 8) & 0xFF) > 200 && ((pixel >> 16) & 0xFF) < 40 && (pixel & 0xFF) < 40;
}
// The same limits with blue as the strong channel: 0x0A14E6 has blue 230, green 20 and red 10 and
// passes.
bool Blue(std::uint32_t pixel) {
    return (pixel & 0xFF) > 200 && ((pixel >> 8) & 0xFF) < 40 && ((pixel >> 16) & 0xFF) < 40;
}

// A square facing the camera (which looks along +y) centred on the point,
// glowing in one colour, two-sided.
RefPtr<NiTriShape> Square(const Point3& c, float half, const NiColor& colour) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    // The corners run from lower left to lower right, upper right and upper left as the camera
    // sees them. For the centre (0, 500, 0) and half 100 they span -100 to 100 in x and z, all at
    // y 500.
    const Point3 v[4] = {{c.x - half, c.y, c.z - half},
                         {c.x + half, c.y, c.z - half},
                         {c.x + half, c.y, c.z + half},
                         {c.x - half, c.y, c.z + half}};
    data->Replace(4, v);
    // Two triangles cover the square, and the same two follow with the opposite winding, so
    // culling of back faces hides it from neither side.
    data->m_triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    // The triangle list is written straight into the field, so the data is told of the change
    // afterwards.
    data->MarkAsChanged();
    RefPtr<NiTriShape> square = new NiTriShape(data);
    RefPtr<NiMaterialProperty> material = new NiMaterialProperty;
    // The emitted colour needs no light, and with ambient and diffuse at black the scene's lights
    // add nothing to it. The colour checks therefore don't depend on the lighting.
    material->SetEmittance(colour);
    material->SetAmbientColor({0, 0, 0});
    material->SetDiffuseColor({0, 0, 0});
    square->AttachProperty(material);
    return square;
}
} // namespace

TEST(RenderViewDraw, TheDisplaysAdapterOffersAWindowModeAndTheViewDrawsThroughIt) {
    const RendererAdapterList adapters = GetRendererAdapters();
    // The list must hold exactly one adapter, and entry 0 is read right below, so a different
    // count stops the test.
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_FALSE(adapters[0].renderer.empty());
    ASSERT_FALSE(adapters[0].screenModes.empty());
    EXPECT_EQ(adapters[0].screenModes[0].bits, 32u) << "the X server runs at true colour";

    // The scope comes before the view because the log written while the view is created is read
    // back from its directory.
    rendertest::RegistryScope registry;
    SetEditorSettingDefaults(); // "Clip Dist" 40960
    HWND frame = rendertest::MakeWindow(400, 300);
    HWND window = rendertest::MakeWindow(160, 120);
    EditorSceneRoots roots;
    CreateEditorSceneRoots(&roots);
    RenderView view;
    ASSERT_TRUE(CreateRenderView(&roots, &view, frame, window));
    ASSERT_NE(view.renderer->GetRenderer(), nullptr) << RendererErrorText;
    const std::string log = registry.dir().Read("ProgramFlow.txt");
    // The log has to name the same adapter that the list reported, which ties the settings list to
    // the renderer really in use.
    EXPECT_NE(log.find("Video adapter: " + adapters[0].renderer), std::string::npos) << log;

    // A green square 500 units ahead of the camera node, which looks along
    // +y, and a placed object to its upper right: a blue square under a node
    // tied to its record, as a reference's node is.
    roots.objectRoot->AttachChild(Square({0, 500, 0}, 100, {0, 1, 0}));
    // The node's extra data points at this local record, so it is declared before the node and
    // lives until the test ends. The picks compare against its address.
    VRK3Object placed;
    RefPtr<NiNode> placedNode = new NiNode;
    // This link leads from drawn geometry back to a record. The green square has no such link, so
    // a pick on it gives null although something is hit.
    placedNode->AddExtraData(new VRK3ObjectExtraData(&placed));
    // At depth 450 the blue square spans x 140 to 200, while the green one at depth 500 ends at x
    // 100. On screen these are about 0.31 and 0.20 of the depth, so the two don't overlap.
    placedNode->SetTranslate(170, 450, 60);
    // The square is centred on its parent's origin, so the node's world position is also the
    // centre of what is drawn.
    placedNode->AttachChild(Square({0, 0, 0}, 30, {0, 0, 1}));
    roots.objectRoot->AttachChild(placedNode);
    // All nodes are attached by now. World positions must be computed before the frame is drawn
    // and before the centre is projected.
    roots.sceneRoot->UpdateProperties();
    roots.sceneRoot->UpdateEffects();
    roots.sceneRoot->Update(0.0f);

    NiGLRenderer* renderer = view.renderer->GetRenderer();
    ASSERT_TRUE(platform::ui::test::WaitUntil([&] { return renderer->BeginFrame(); }, 5000));
    view.renderer->SetBackgroundColor(1, 0, 0);
    // The count is taken just before drawing, so frames drawn earlier don't matter.
    const std::uint32_t frames = view.renderer->GetFrameCount();
    view.renderer->DrawFrame(view.camera);
    EXPECT_EQ(view.renderer->GetFrameCount(), frames + 1);

    std::vector<std::uint32_t> pixels;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    ASSERT_GT(w, 0u);
    // In a picture of 160 x 120 this is entry 60 * 160 + 80 = 9680, the middle of the view,
    // straight ahead of the camera.
    EXPECT_TRUE(Green(pixels[(h / 2) * w + w / 2])) << "the square in the middle";
    // Entry 1 is the second pixel of the first row. The mask drops the top byte, and the
    // background (1, 0, 0) reads as 0xFF0000.
    EXPECT_EQ(pixels[1] & 0xFFFFFF, 0xFF0000u) << "the background colour at the edge";

    // Where the placed object's centre shows, it is drawn and it is picked.
    float px = 0, py = 0;
    ASSERT_TRUE(view.camera->WorldPtToScreenPt(placedNode->GetWorldTranslate(), px, py));
    const int x = static_cast<int>(std::lround(px)), y = static_cast<int>(std::lround(py));
    // Right of and above the middle is expected. Row 0 is the top, so "above" means a smaller y:
    // for 160 x 120, x from 81 to 159 and y from 0 to 59.
    ASSERT_TRUE(x > static_cast<int>(w) / 2 && x < static_cast<int>(w) && y >= 0 &&
                y < static_cast<int>(h) / 2)
        << x << "," << y;
    EXPECT_TRUE(Blue(pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)]));
    // The pick takes the same pixel coordinates as the picture, so the place checked for blue is
    // the place that is picked.
    EXPECT_EQ(PickVRK3Object(&roots, &view, x, y), &placed);
    EXPECT_EQ(PickVRK3Object(&roots, &view, static_cast<int>(w) / 2, static_cast<int>(h) / 2), nullptr)
        << "the green square is no placed object";
    EXPECT_EQ(PickVRK3Object(&roots, &view, 1, 1), nullptr) << "the sky";

    // A new renderer for the same window draws the same.
    ASSERT_TRUE(view.renderer->Recreate()) << RendererErrorText;
    // The pointer taken earlier belongs to the replaced renderer, so it is fetched again, and the
    // new one is again given time to begin a frame.
    renderer = view.renderer->GetRenderer();
    ASSERT_TRUE(platform::ui::test::WaitUntil([&] { return renderer->BeginFrame(); }, 5000));
    // The background is not set a second time: the view's renderer has to carry it over to the new
    // one.
    view.renderer->DrawFrame(view.camera);
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    EXPECT_TRUE(Green(pixels[(h / 2) * w + w / 2]));
    EXPECT_EQ(pixels[1] & 0xFFFFFF, 0xFF0000u) << "the background colour survives the new renderer";

    ReleaseRenderView(&view);
    ReleaseSceneRootParts(&roots);
    ReleaseSceneRoots(&roots);
    DestroyWindow(window);
    DestroyWindow(frame);
}

TEST(RenderViewDraw, AModelOfTheSampleGameIsDrawnAndPickedWhereItShows) {
    rendertest::RegistryScope registry;
    // The model files are written into the scope's directory, from which the stream loads one
    // below.
    ASSERT_TRUE(WriteSampleModels(registry.dir().path()));
    NiStream stream;
    ASSERT_TRUE(stream.Load(registry.dir().Path("Data Files/Meshes/marker_creature.nif").c_str()));
    ASSERT_GT(stream.GetObjectCount(), 0u);
    // The first object in the file is taken as the model's root. The cast gives null if it is no
    // scene object.
    RefPtr<NiAVObject> model = NiDynamicCast<NiAVObject>(stream.GetObjectAt(0));
    ASSERT_NE(model, nullptr);

    SetEditorSettingDefaults();
    HWND frame = rendertest::MakeWindow(400, 300);
    HWND window = rendertest::MakeWindow(160, 120);
    EditorSceneRoots roots;
    CreateEditorSceneRoots(&roots);
    RenderView view;
    ASSERT_TRUE(CreateRenderView(&roots, &view, frame, window));
    ASSERT_NE(view.renderer->GetRenderer(), nullptr) << RendererErrorText;
    // Placed 400 units ahead and to the left, as a reference's node holds its model.
    VRK3Object placed;
    RefPtr<NiNode> node = new NiNode;
    node->AddExtraData(new VRK3ObjectExtraData(&placed));
    node->SetTranslate(-60, 400, -48);
    node->AttachChild(model);
    roots.objectRoot->AttachChild(node);
    roots.sceneRoot->UpdateProperties();
    roots.sceneRoot->UpdateEffects();
    roots.sceneRoot->Update(0.0f);

    NiGLRenderer* renderer = view.renderer->GetRenderer();
    ASSERT_TRUE(platform::ui::test::WaitUntil([&] { return renderer->BeginFrame(); }, 5000));
    // Blue serves as the background here, so the model is recognised by any other colour and the
    // test needs to know nothing of its materials.
    view.renderer->SetBackgroundColor(0, 0, 1);
    view.renderer->DrawFrame(view.camera);
    std::vector<std::uint32_t> pixels;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));

    float px = 0, py = 0;
    // The bound's centre is used because a model's origin need not lie in its middle. The bound is
    // valid since the root's update above.
    ASSERT_TRUE(view.camera->WorldPtToScreenPt(node->GetWorldBound().center, px, py));
    const int x = static_cast<int>(std::lround(px)), y = static_cast<int>(std::lround(py));
    // The node stands at x -60, so its centre must fall in the left half of the picture.
    ASSERT_TRUE(x >= 0 && x < static_cast<int>(w) / 2 && y >= 0 && y < static_cast<int>(h)) << x << "," << y;
    EXPECT_NE(pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] & 0xFFFFFF, 0x0000FFu)
        << "the model shows at its centre";
    EXPECT_EQ(pixels[1] & 0xFFFFFF, 0x0000FFu) << "the background";
    EXPECT_EQ(PickVRK3Object(&roots, &view, x, y), &placed);
    // The same row is picked near the right edge, column 158 of 160, far from the model in the
    // left half.
    EXPECT_EQ(PickVRK3Object(&roots, &view, static_cast<int>(w) - 2, y), nullptr)
        << "right of it lies nothing";

    // The view goes before the scene it shows and the windows it draws into.
    ReleaseRenderView(&view);
    ReleaseSceneRootParts(&roots);
    ReleaseSceneRoots(&roots);
    DestroyWindow(window);
    DestroyWindow(frame);
}

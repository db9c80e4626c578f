// The Preview Window on a real X server, over the sample folder: a still
// model is drawn in its colours without the playback controls, and a model
// with keyframes plays by the clock, pauses, stops and starts over.
#include "shell/PreviewWindow.h"

#include "engine/NiKeyframeController.h"
#include "engine/NiKeyframeData.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiNode.h"
#include "engine/NiStream.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/gl/NiGLRenderer.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/Archives.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/KeyframeExtraction.h"
#include "render/WindowRenderer.h"
#include "tests/shell/EditorSession.h"
#include "tools/make-sample-data/SampleModels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

DWORD fakeNow = 1000;
DWORD FakeClock() {
    return fakeNow;
}

std::string Caption(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A red square that slides 100 units along x in two seconds.
bool WriteMovingModel(const std::string& path) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData();
    data->m_vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    data->m_normals.assign(4, Point3(0, -1, 0));
    data->m_colors.assign(4, NiColorA{1, 0, 0, 1});
    data->m_triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    data->MarkAsChanged();
    RefPtr<NiTriShape> shape = new NiTriShape(data);
    shape->SetName("Square");
    RefPtr<NiMaterialProperty> material = new NiMaterialProperty();
    material->SetEmittance(NiColor{1, 0, 0});
    shape->AttachProperty(material);
    RefPtr<NiNode> mover = new NiNode();
    mover->SetName("Mover");
    mover->AttachChild(shape);
    RefPtr<NiKeyframeController> slide = new NiKeyframeController;
    slide->m_data = new NiKeyframeData;
    NiAnimKey<Point3> start, end;
    end.time = 2.0f;
    end.value = Point3(100, 0, 0);
    slide->m_data->m_translations.keys = {start, end};
    slide->m_startTime = 0.0f;
    slide->m_stopTime = 2.0f;
    slide->SetTarget(mover);
    RefPtr<NiNode> root = new NiNode();
    root->SetName("Slider");
    root->AttachChild(mover);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    NiStream stream;
    stream.InsertObject(root);
    return stream.Save(path.c_str());
}

class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA dialogClass;
        if (!GetClassInfoA(nullptr, "MonitorClass", &dialogClass)) {
            ASSERT_TRUE(GetClassInfoA(nullptr, "#32770", &dialogClass));
            dialogClass.lpszClassName = "MonitorClass";
            ASSERT_NE(RegisterClassA(&dialogClass), 0);
        }
        SetPreviewClock(&FakeClock);
        // Models are found below "Data Files\" as the editor finds them.
        ASSERT_TRUE(WriteSampleModels(game_.dir().path()));
        InitArchives();
        // This run may extract keyframe files, as after start-up.
        KeyframeExtractionState extraction;
        extraction.startTime = 1;
        SetKeyframeExtractionState(extraction);
    }
    void TearDown() override {
        DestroyPreviewWindow();
        SetPreviewClock(nullptr);
        ShutdownArchives();
    }
    // Lets the 40 ms timer run until the window has drawn.
    void Tick(DWORD milliseconds) {
        fakeNow += milliseconds;
        ui::ProcessEvents(60);
    }
    static bool ButtonDown(HWND toolbar, int command) {
        return SendMessageA(toolbar, TB_ISBUTTONCHECKED, static_cast<WPARAM>(command), 0) != 0;
    }
    // The toolbar button as a user presses it: a check button flips first.
    static void Press(HWND window, HWND toolbar, int command, bool check) {
        if (check)
            SendMessageA(toolbar, TB_CHECKBUTTON, static_cast<WPARAM>(command),
                         ButtonDown(toolbar, command) ? 0 : 1);
        SendMessageA(window, WM_COMMAND, static_cast<WPARAM>(command), 0);
    }
    static std::uint32_t CentrePixel() {
        WindowRenderer* renderer = GetPreviewRenderer();
        std::vector<std::uint32_t> pixels;
        unsigned w = 0, h = 0;
        if (!renderer || !renderer->GetRenderer() || !renderer->GetRenderer()->ReadPixels(pixels, w, h))
            return 0;
        return pixels[(h / 2) * w + w / 2] & 0xFFFFFF;
    }

    test::SampleGame game_;
    DataHandler handler_; // its model loader reads the keyframe files
};

TEST_F(PreviewWindowTest, ShowsAStillModelAndPlaysPausesAndStopsAMovingOne) {
    HWND window = OpenPreviewWindow(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(PreviewWindowOpen);
    HWND toolbar = GetDlgItem(window, 1);
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(ui::WaitUntil(
        [] {
            return GetPreviewRenderer() && GetPreviewRenderer()->GetRenderer() &&
                   GetPreviewRenderer()->GetRenderer()->BeginFrame();
        },
        5000));

    // A model path that opens only below "Meshes": the caption names it as given.
    SendMessageA(window, EditorMessage::PreviewModel, 0, reinterpret_cast<LPARAM>("l\\Sample_Lantern.NIF"));
    EXPECT_EQ(Caption(window), "Preview - l\\Sample_Lantern.NIF");
    EXPECT_FALSE(IsWindowVisible(toolbar)) << "a still model has no playback controls";
    GetPreviewRenderer()->SetBackgroundColor(0, 0, 1);
    Tick(40);
    const std::uint32_t lantern = CentrePixel();
    EXPECT_NE(lantern, 0x0000FFu) << "the lantern fills the middle of the view";
    EXPECT_NE(lantern, 0u);

    // A file that does not load leaves the caption "Preview Window".
    SendMessageA(window, EditorMessage::PreviewModel, 0, reinterpret_cast<LPARAM>("nothing\\here.nif"));
    EXPECT_EQ(Caption(window), "Preview Window");

    ASSERT_TRUE(WriteMovingModel(game_.Path("Data Files/Meshes/test/Slider.NIF")));
    SendMessageA(window, EditorMessage::PreviewModel, 0, reinterpret_cast<LPARAM>("test\\Slider.NIF"));
    ASSERT_TRUE(IsWindowVisible(toolbar)) << Caption(window);
    EXPECT_TRUE(ButtonDown(toolbar, 40170)) << "Play";
    HWND frameField = GetWindow(toolbar, GW_CHILD);
    ASSERT_NE(frameField, nullptr);
    EXPECT_EQ(Caption(frameField), "0:30");
    Tick(1000);
    EXPECT_EQ(Caption(frameField), "15:30");
    GetPreviewRenderer()->SetBackgroundColor(0, 0, 1);
    Tick(0);
    // Half way the square has slid 50 units off the centre: the centre shows
    // the background again.
    EXPECT_EQ(CentrePixel(), 0x0000FFu);

    Press(window, toolbar, 40173, true); // Pause
    Tick(1000);
    EXPECT_EQ(Caption(frameField), "15:30");
    Press(window, toolbar, 40173, true); // Pause released: on from frame 15
    Tick(200);
    EXPECT_EQ(Caption(frameField), "18:30");
    Press(window, toolbar, 40169, true); // Stop
    Tick(1000);
    EXPECT_EQ(Caption(frameField), "18:30");
    EXPECT_TRUE(ButtonDown(toolbar, 40169));
    Press(window, toolbar, 40170, true); // Play starts over
    EXPECT_EQ(Caption(frameField), "0:30");
    EXPECT_FALSE(ButtonDown(toolbar, 40169));
    Tick(5000);
    EXPECT_EQ(Caption(frameField), "30:30");
    EXPECT_FALSE(ButtonDown(toolbar, 40170)) << "Play pops up at the end";

    DestroyPreviewWindow();
    EXPECT_FALSE(PreviewWindowOpen);
    EXPECT_EQ(PreviewWindow, nullptr);
}

} // namespace

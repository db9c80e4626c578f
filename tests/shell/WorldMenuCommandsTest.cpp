// World > Go To Cell, View > Bright Light and Fog, and the cell tests of
// World Testing, in the running editor over the loaded sample.
#include "engine/NiFogProperty.h"
#include "engine/NiLight.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "render/RenderView.h"
#include "render/SceneRoots.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Runs the view and world commands in one editor session and reads their effect from the camera,
// the scene's light and fog, the menu checks and the current cell. Entered stands for a user who
// types the text and presses OK; Go To Cell receives it through the modal queue. The cell checks
// come first and end inside "Sample Hall", so the light and fog checks run in that interior. Each
// toggle is switched on and off again, leaving the session as it was for the next check.
platform::ModalAnswer Entered(const std::string& text) {
    platform::ModalAnswer answer;
    answer.result = IDOK;
    answer.text = text;
    return answer;
}

void CheckGoToCell() {
    struct Case {
        const char* text;
        float x, y;
    };
    // Coordinates lead to the middle of a cell 8192 units wide, (n + 0.5) * 8192: -1 gives -4096,
    // 0 gives 4096 and 1 gives 12288. The second case also has a space after the comma.
    const Case cases[] = {{"-1,1", -4096.0f, 12288.0f}, {"1, -1", 12288.0f, -4096.0f}, {"0,0", 4096.0f, 4096.0f}};
    for (const Case& c : cases) {
        // A new queue for each case starts the record of requests afresh, so a count of one means
        // the prompt came up and no error followed it.
        test::ModalAnswers answers;
        answers.Answer(Entered(c.text));
        SendMessageA(MainWindow, WM_COMMAND, 40196, 0);
        ui::ProcessEvents(20);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].caption, "Go To Cell");
        float camera[3], turn[9];
        // Only x and y are compared; the camera's height and rotation are left open.
        ASSERT_TRUE(GetRenderViewCamera(camera, turn));
        EXPECT_FLOAT_EQ(camera[0], c.x) << c.text;
        EXPECT_FLOAT_EQ(camera[1], c.y) << c.text;
    }
    // Cells that are not there.
    const struct {
        const char* text;
        // The message follows how the text was read: a pair of numbers is reported as coordinates,
        // other text as a quoted ID.
        const char* message;
    } missing[] = {{"9,9", "Cell (9,9) could not be found."}, {"Nowhere", "Cell 'Nowhere' could not be found."}};
    for (const auto& m : missing) {
        test::ModalAnswers answers;
        // The second answer dismisses the error box that follows the prompt.
        answers.Answer(Entered(m.text)).Answer(IDOK);
        SendMessageA(MainWindow, WM_COMMAND, 40196, 0);
        ASSERT_EQ(answers.asked().size(), 2u);
        EXPECT_EQ(answers.asked()[1].text, m.message);
        EXPECT_EQ(answers.asked()[1].caption, "Error");
    }
    // An interior by its ID is entered.
    {
        test::ModalAnswers answers;
        answers.Answer(Entered("Sample Hall"));
        SendMessageA(MainWindow, WM_COMMAND, 40196, 0);
        ui::ProcessEvents(20);
    }
    ASSERT_NE(TheWorld->GetCurrentCell(), nullptr);
    EXPECT_STREQ(TheWorld->GetCurrentCell()->GetID(), "Sample Hall");
}

void CheckLightAndFog() {
    HMENU menu = GetMenu(MainWindow);
    NiDirectionalLight* light = TheSceneRoots->directionalLight;
    ASSERT_NE(light, nullptr);
    // Kept as a copy, so the toggles cannot change the value compared at the end.
    const NiColor before = light->GetDiffuseColor();
    SendMessageA(MainWindow, WM_COMMAND, 40206, 0);
    EXPECT_TRUE(BrightLightMode);
    EXPECT_TRUE(GetMenuState(menu, 40206, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FLOAT_EQ(light->GetDiffuseColor().r, 1.0f);
    EXPECT_FLOAT_EQ(light->GetAmbientColor().b, 1.0f);
    SendMessageA(MainWindow, WM_COMMAND, 40208, 0); // the toolbar button switches it off again
    EXPECT_FALSE(BrightLightMode);
    EXPECT_FLOAT_EQ(light->GetDiffuseColor().r, before.r) << "the cell's lighting again";

    ASSERT_NE(TheSceneRoots->fog, nullptr);
    // One command switches both ways, so fog has to be off at this point. The mode flag and the
    // scene's fog property are checked together because they must agree.
    SendMessageA(MainWindow, WM_COMMAND, 40223, 0);
    EXPECT_TRUE(FogMode);
    EXPECT_TRUE(TheSceneRoots->fog->GetFog());
    SendMessageA(MainWindow, WM_COMMAND, 40223, 0);
    EXPECT_FALSE(FogMode);
    EXPECT_FALSE(TheSceneRoots->fog->GetFog());

    // The cell test runs while its item is checked.
    SendMessageA(MainWindow, WM_COMMAND, 40232, 0);
    EXPECT_TRUE(GetMenuState(menu, 40232, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(TheWorld->IsCellTestRunning());
    SendMessageA(MainWindow, WM_COMMAND, 40232, 0);
    EXPECT_FALSE(GetMenuState(menu, 40232, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(TheWorld->IsCellTestRunning());
}

// A failed ASSERT in a helper leaves only that helper; the next one and the close still run.
TEST(WorldMenuCommands, GoToCellBrightLightFogAndTheCellTest) {
    test::SampleGame game;
    test::RunEditor("", [] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        CheckGoToCell();
        CheckLightAndFog();
        // No answer is queued for a save question here, so a check added above that edits records
        // must queue one before this call.
        test::CloseEditor();
    });
}

} // namespace

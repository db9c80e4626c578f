// Start-up: the command line, the file types, the scene roots, a first start,
// a start with a file to open, and a second start handing its file over.
#include "shell/Startup.h"

#include "dialogs/DialogHooks.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiFogProperty.h"
#include "engine/NiNode.h"
#include "engine/NiPick.h"
#include "engine/NiVertexColorProperty.h"
#include "engine/NiWireframeProperty.h"
#include "engine/NiZBufferProperty.h"
#include "platform/Registry.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "render/ContentUseCounts.h"
#include "render/SceneRoots.h"
#include "render/UndoList.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Reads the default value of a key under HKEY_CLASSES_ROOT. A key that cannot be opened gives
// "<missing>", which a failed check can then tell apart from a key whose default value is empty.
std::string ClassDefault(const char* key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return "<missing>";
    char text[512] = {};
    DWORD size = sizeof text;
    // A null value name asks for the key's default value. The result is not checked: the buffer
    // starts zeroed, so a key without a default value comes back as empty text.
    RegQueryValueExA(handle, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(handle);
    return text;
}

TEST(Startup, TheCommandLineNamesTheFileAfterItsLastSeparator) {
    struct Case {
        const char* line;
        const char* file;
        const char* folder;
    };
    // The file is what follows the last slash or backslash, and the folder is what stands before a
    // whole path part "Data Files" in either case, with its backslashes turned into slashes. So
    // "C:\Games\Quenlith\Data Files\Sample.qvp" gives "Sample.qvp" and "C:/Games/Quenlith".
    // "mydata files" is not such a part and gives no folder, a relative "Data Files" gives ".",
    // and a bare name without a separator gives no file at all. Text after a closing quote is
    // dropped.
    const Case cases[] = {
        {"C:\\Games\\Quenlith\\Data Files\\Sample.qvp", "Sample.qvp", "C:/Games/Quenlith"},
        {"\"C:\\Games\\Quenlith\\Data Files\\My Plugin.qvp\"", "My Plugin.qvp", "C:/Games/Quenlith"},
        {"\"C:\\Games\\Quenlith\\Data Files\\Sample.qvp\" -extra", "Sample.qvp", "C:/Games/Quenlith"},
        {"/home/user/Quenlith/data files/Sample.QVP", "Sample.QVP", "/home/user/Quenlith"},
        {"Data Files/Sample.qvp", "Sample.qvp", "."},
        {"/home/user/plugins/Sample.qvp", "Sample.qvp", ""},
        {"/home/user/mydata files/Sample.qvp", "Sample.qvp", ""},
        {"Sample.qvp", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandLineDataFile(c.line), c.file) << c.line;
        EXPECT_EQ(CommandLineGameFolder(c.line), c.folder) << c.line;
    }
    // A null command line counts as an empty one.
    EXPECT_EQ(CommandLineDataFile(nullptr), "");
    // The name after the separator has 400 characters and is cut to 259, not refused.
    EXPECT_EQ(CommandLineDataFile(("C:\\x\\" + std::string(400, 'n')).c_str()).size(), 259u);
}

TEST(Startup, TheProgramPathIsQuotedOrEndsAtTheFirstBlank) {
    // Inside quotes the blank of "Program Files" belongs to the path, and the closing quote ends
    // it. Without quotes the first blank does.
    EXPECT_EQ(ProgramPathOf("\"C:\\Program Files\\VRK Kostrel.EXE\" \"C:\\x.qvp\""),
              "C:\\Program Files\\VRK Kostrel.EXE");
    EXPECT_EQ(ProgramPathOf("C:\\Kostrel\\VRK.EXE C:\\x.qvp"), "C:\\Kostrel\\VRK.EXE");
    // A quote in the middle of an unquoted path is left out and does not end it.
    EXPECT_EQ(ProgramPathOf("C:\\Kos\"trel.EXE"), "C:\\Kostrel.EXE");
    EXPECT_EQ(ProgramPathOf(""), "");
}

TEST(Startup, TheSceneRootsCarryTheirNamesAndProperties) {
    EditorSceneRoots roots;
    // Fatal on failure, because the checks below follow the pointers in roots without testing
    // them.
    ASSERT_TRUE(CreateEditorSceneRoots(&roots));
    EXPECT_EQ(roots.sceneRoot->GetName(), "Editor sceneRoot");
    EXPECT_EQ(roots.objectRoot->GetName(), "Editor objectRoot");
    EXPECT_EQ(roots.landscapeRoot->GetName(), "Editor landscapeRoot");
    EXPECT_EQ(roots.objectRoot->GetParent(), roots.sceneRoot.Get());
    EXPECT_EQ(roots.landscapeRoot->GetParent(), roots.sceneRoot.Get());
    EXPECT_EQ(roots.zBufferProperty->GetName(), "Editor zBufferProperty");
    EXPECT_TRUE(roots.zBufferProperty->GetZBufferTest());
    EXPECT_TRUE(roots.zBufferProperty->GetZBufferWrite());
    EXPECT_EQ(roots.zBufferProperty->GetTestFunction(), 3);
    EXPECT_EQ(roots.wireframeProperty->GetName(), "Editor wireframeProperty");
    EXPECT_FALSE(roots.wireframeProperty->GetWireframe());
    ASSERT_NE(roots.fog, nullptr);
    EXPECT_EQ(roots.fog->GetName(), "fog");
    EXPECT_TRUE(roots.fog->GetFog());
    // The fog comes first on both roots.
    EXPECT_EQ(roots.objectRoot->GetPropertyList()[0], roots.fog);
    // Both roots must hold the very same fog object, so that one change to it reaches objects and
    // landscape alike.
    EXPECT_EQ(roots.landscapeRoot->GetPropertyList()[0], roots.fog);
    ASSERT_NE(roots.directionalLight, nullptr);
    EXPECT_EQ(roots.directionalLight->GetName(), "Editor directionalLight");
    EXPECT_EQ(roots.directionalLight->GetParent(), roots.sceneRoot.Get());
    EXPECT_FLOAT_EQ(roots.directionalLight->GetDimmer(), 1.0f);
    // Turned a quarter of pi about z, then about y: it shines down at 45 degrees.
    const Point3 direction = roots.directionalLight->GetWorldDirection();
    // x and y are cos 45 times cos 45, which is 0.5 each, and z is minus sin 45. The length over
    // the ground, the root of 0.25 + 0.25, is 0.7071 and equals the drop, hence the 45 degrees.
    EXPECT_NEAR(direction.x, 0.5f, 1e-5f);
    EXPECT_NEAR(direction.y, 0.5f, 1e-5f);
    EXPECT_NEAR(direction.z, -0.7071068f, 1e-5f);
    EXPECT_EQ(roots.objectPick->GetTarget(), roots.objectRoot.Get());
    EXPECT_EQ(roots.landscapePick->GetTarget(), roots.landscapeRoot.Get());
    // The property is looked for by type, so its place in the list does not matter. If the list
    // held several of that type, the last one would decide.
    bool vertexColour = false;
    for (NiProperty* property : roots.sceneRoot->GetPropertyList())
        if (auto* colours = NiDynamicCast<NiVertexColorProperty>(property)) {
            vertexColour = colours->GetName() == "Editor vertexColorProperty" &&
                           colours->GetSourceMode() == NiVertexColorProperty::SOURCE_AMB_DIFF &&
                           colours->GetLightingMode() == NiVertexColorProperty::LIGHTING_E_A_D;
        }
    EXPECT_TRUE(vertexColour);

    // The release goes in two steps: the first drops the picks and the object root but leaves the
    // scene root, which ReleaseSceneRoots lets go of afterwards.
    ReleaseSceneRootParts(&roots);
    EXPECT_EQ(roots.objectPick, nullptr);
    EXPECT_EQ(roots.objectRoot, nullptr);
    EXPECT_NE(roots.sceneRoot, nullptr);
    // This extra reference keeps the landscape root alive past the release, so that its parent can
    // still be asked for.
    RefPtr<NiNode> landscape = roots.landscapeRoot;
    ReleaseSceneRoots(&roots);
    EXPECT_EQ(roots.sceneRoot, nullptr);
    EXPECT_EQ(landscape->GetParent(), nullptr) << "the tree is taken apart";
}

TEST(Startup, AFirstStartShowsTheMaximisedEditorAndRegistersTheFileTypes) {
    test::SampleGame game;
    // Declared outside the lambda because it is counted while the editor runs and compared after
    // the editor has ended.
    int windows = 0;
    const int result = test::RunEditor("", [&] {
        EXPECT_TRUE(IsWindowVisible(MainWindow));
        EXPECT_TRUE(IsZoomed(MainWindow));
        EXPECT_EQ(test::MainTitle(), "VRK Kostrel");
        EXPECT_NE(TheDataHandler, nullptr);
        EXPECT_NE(TheSceneRoots, nullptr);
        EXPECT_NE(TheUndoList, nullptr) << "made with the world";
        EXPECT_EQ(GetDialogHooks().adjustContentUseCounts, &AdjustContentUseCounts);
        // The splash is gone before the loop starts; the frame and the
        // browser windows and the render window of the first start remain.
        EXPECT_TRUE(ObjectWindowOpen);
        EXPECT_TRUE(CellViewOpen);
        EXPECT_TRUE(RenderWindowOpen);
        EXPECT_TRUE(IsWindowVisible(RenderWindow));
        // Counts the top-level windows other than the three named ones. A splash still open would
        // make it two. The callback captures nothing, as a plain function pointer is needed, so
        // the counter travels through the LPARAM.
        EnumWindows(
            [](HWND window, LPARAM count) {
                if (window != ObjectWindow && window != CellViewWindow && window != RenderWindow)
                    ++*reinterpret_cast<int*>(count);
                // TRUE keeps the enumeration going; FALSE would end it at the first window.
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&windows));
        test::CloseEditor();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(windows, 1) << "the frame only";
    EXPECT_FALSE(RenderWindowOpen) << "destroyed at shutdown";
    // The globals that were set during the run must be null again, so that nothing can reach the
    // destroyed window, data or scene through them.
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_EQ(TheDataHandler, nullptr);
    EXPECT_EQ(TheSceneRoots, nullptr);
    // The extension's key names a class, and the class key holds the description, the icon and the
    // command. The quotes around %1 keep a path with blanks together as one argument.
    EXPECT_EQ(ClassDefault(".qvm"), "VRK3.Master");
    EXPECT_EQ(ClassDefault("VRK3.Master"), "Quenlith Master Data File");
    EXPECT_EQ(ClassDefault("VRK3.Master\\DefaultIcon"), "/usr/bin/kostrel,0");
    EXPECT_EQ(ClassDefault("VRK3.Master\\shell\\Edit\\command"), "/usr/bin/kostrel \"%1\"");
    // The default value of the shell key names the verb that a double-click runs.
    EXPECT_EQ(ClassDefault("VRK3.Plugin\\shell"), "Edit");
    EXPECT_EQ(ClassDefault(".qvp"), "VRK3.Plugin");
    // The next start finds what this one stored.
    HKEY key = nullptr;
    // Only the presence of the key is checked, not the values in it.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane Ludrix\\VRK3 Editor\\Default Windows", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(Startup, APluginNamedOnTheCommandLineLoadsAsTheActiveFileInItsGameFolder) {
    test::SampleGame game;
    const std::string gameFolder = game.dir().path();
    // The current folder is moved away from the game, so the folder seen later can only come from
    // the command line.
    test::TempDir elsewhere(test::TempDir::MakeCurrent);
    std::string title, folder;
    // The path is quoted for the blank in "Data Files". The name is given as SAMPLE.qvp, while the
    // title is expected to show Sample.qvp.
    test::RunEditor("\"" + gameFolder + "/Data Files/SAMPLE.qvp\"", [&] {
        title = test::MainTitle();
        folder = std::filesystem::current_path().string();
        test::CloseEditor();
    });
    EXPECT_EQ(title, "VRK Kostrel - [Sample.qvp]");
    EXPECT_EQ(folder, gameFolder);
}

TEST(Startup, ASecondStartHandsItsFileToTheRunningEditorAndEnds) {
    test::SampleGame game;
    // The second editor finds the first by the settings they share.
    platform::SetRegistryFile(game.Path("config/kostrel/registry.reg"));
    std::string title;
    // Starts at -1, so the check for 0 fails if the second editor's exit code is never stored.
    int secondResult = -1;
    test::RunEditor("", [&] {
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the second process run without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(game.Path("config")));
        second.setProcessEnvironment(environment);
        second.setWorkingDirectory(QString::fromStdString(game.dir().path()));
        // QProcess passes its arguments without a shell, so the blank in "Data Files" needs no
        // quotes here.
        second.start(QString::fromLatin1(KOSTREL_EDITOR_PROGRAM),
                     {QString::fromStdString(game.Path("Data Files/Sample.qvp"))});
        // The running editor serves the hand-over while the second one waits for it.
        EXPECT_TRUE(ui::WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 20000));
        // The exit code means something only once the process has ended, so it is read after the
        // wait.
        secondResult = second.exitCode();
        // The second process may end before the first has finished loading the file, so the title
        // gets a wait of its own, up to five seconds.
        EXPECT_TRUE(ui::WaitUntil([] { return test::MainTitle() == "VRK Kostrel - [Sample.qvp]"; }, 5000));
        title = test::MainTitle();
        test::CloseEditor();
    });
    EXPECT_EQ(secondResult, 0);
    EXPECT_EQ(title, "VRK Kostrel - [Sample.qvp]");
}

} // namespace

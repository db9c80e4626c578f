// The editor's settings: defaults on a first start, the registry round trip
// (float bit patterns included), window placement, the start position in the
// ini file and the windows opened at start.
#include "shell/EditorSettings.h"

#include "dialogs/FilePickers.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/WindowPlacement.h"
#include "records/BrowserWindows.h"
#include "records/EditorSettingValues.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace win;

namespace {

// Every test starts with a temporary current directory and a registry path inside it, so stored
// values do not pass from one test to the next. The settings are process-wide globals: a test
// stores values, puts different ones in memory and loads again, so a match has to come from
// storage. Some tests also install hooks, command handlers or a main window, and take them out
// again before they end, because those globals outlive the fixture as well.
class EditorSettingsTest : public ::testing::Test {
protected:
    // The old path is read before it is replaced, since TearDown needs it. dir_ is a member and so
    // already exists here.
    void SetUp() override {
        previousRegistry_ = platform::RegistryFile();
        platform::SetRegistryFile(dir_.Path("registry.reg"));
    }
    // This runs after a failed ASSERT too, and before dir_ is destroyed, so the registry no longer
    // points into the folder by then. Without the resets the next test in the process would start
    // with this one's values.
    void TearDown() override {
        platform::SetRegistryFile(previousRegistry_);
        SetEditorSettingDefaults();
        DataRootPath[0] = 0;
    }

    static std::string Ini(const char* key) {
        char text[512] = {};
        GetPrivateProfileStringA("General", key, "<none>", text, sizeof text, kEditorIniFile);
        return text;
    }

    test::TempDir dir_{test::TempDir::MakeCurrent};
    std::string previousRegistry_;
};

std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The inverse of Bits, for values that are easier to give as a pattern, such as the denormal
// 0x00000001.
float FromBits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST_F(EditorSettingsTest, AFirstStartHasTheDefaultsOfEveryValue) {
    // Cleared first, so that the 0x3C below has to come from the load.
    ViewFlags = 0;
    LoadEditorSettings();
    EXPECT_EQ(ViewFlags, 0x3Cu);
    EXPECT_EQ(SnapAngle, 45);
    EXPECT_EQ(SnapGrid, 64);
    EXPECT_FLOAT_EQ(ObjectMoveSpeed, 1.0f);
    EXPECT_FLOAT_EQ(ObjectRotateSpeed, 1.0f);
    EXPECT_FLOAT_EQ(CameraZoomSpeed, 2.0f);
    EXPECT_FLOAT_EQ(CameraRotateSpeed, 1.0f);
    EXPECT_FLOAT_EQ(CameraPanSpeed, 5.0f);
    EXPECT_FLOAT_EQ(LandSensitivity, 1.0f);
    EXPECT_FLOAT_EQ(ClipDistance, 40960.0f);
    EXPECT_EQ(AutoSaveMinutes, 0u);
    EXPECT_EQ(LandscapeFlags, 1u);
    EXPECT_EQ(LandscapeBrushRadius, 5);
    EXPECT_EQ(LandscapeBrushFalloff, 75);
    EXPECT_EQ(LandscapePaintColorA, 0x000000u);
    EXPECT_EQ(LandscapePaintColorB, 0xFFFFFFu);
    for (std::uint32_t colour : CustomColors)
        EXPECT_EQ(colour, 0u);
    // The four are passed as in and out values: when the call returns false they still hold what
    // the caller put there, adding up to 50.
    int x = 11, y = 12, w = 13, h = 14;
    EXPECT_FALSE(LoadWindowPlacement(kMainWindowClass, &x, &y, &w, &h));
    EXPECT_EQ(x + y + w + h, 11 + 12 + 13 + 14) << "nothing stored leaves the rectangle";
}

TEST_F(EditorSettingsTest, EveryValueComesBackWithItsBitsAfterARestart) {
    SetEditorSettingDefaults();
    ViewFlags = 0x13;
    // A negative angle and a grid of 1,048,576 show that neither the sign nor the bits above the
    // lower sixteen are lost on the way.
    SnapAngle = -15;
    SnapGrid = 1 << 20;
    // Decimals that print badly, a negative zero, the smallest normal and a
    // denormal: the registry keeps the four bytes as they are.
    const std::uint32_t patterns[] = {Bits(0.1f),    0x80000000u, 0x00800000u, 0x00000001u,
                                      Bits(3.4e38f), Bits(-2.5f), Bits(1e-7f)};
    // The order pairs each setting with the pattern of the same index: ObjectRotateSpeed, at index
    // 1, gets the negative zero. Both arrays must keep seven entries, the bound of the loops.
    float* floats[] = {&ObjectMoveSpeed, &ObjectRotateSpeed, &CameraZoomSpeed, &CameraRotateSpeed,
                       &CameraPanSpeed,  &LandSensitivity,   &ClipDistance};
    for (size_t i = 0; i < 7; ++i)
        *floats[i] = FromBits(patterns[i]);
    AutoSaveMinutes = 7;
    LandscapeFlags = 0xA;
    LandscapeBrushRadius = 30;
    LandscapeBrushFalloff = 1;
    LandscapePaintColorA = 0x123456;
    LandscapePaintColorB = 0xFEDCBA;
    // Every entry differs, and so do its three channels (0x010203, then 0x020406), so a swapped
    // entry or channel would show.
    for (int i = 0; i < kCustomColorCount; ++i)
        CustomColors[i] = 0x010203u * static_cast<std::uint32_t>(i + 1);
    std::strcpy(DataRootPath, "/media/cdrom/");
    SaveEditorSettings();

    // Replaces in memory what was just saved. Without this step the checks below would pass even
    // if the load did nothing.
    SetEditorSettingDefaults();
    std::strcpy(DataRootPath, "elsewhere");
    LoadEditorSettings();
    EXPECT_EQ(ViewFlags, 0x13u);
    EXPECT_EQ(SnapAngle, -15);
    EXPECT_EQ(SnapGrid, 1 << 20);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(Bits(*floats[i]), patterns[i]) << i;
    EXPECT_EQ(AutoSaveMinutes, 7u);
    EXPECT_EQ(LandscapeFlags, 0xAu);
    EXPECT_EQ(LandscapeBrushRadius, 30);
    EXPECT_EQ(LandscapeBrushFalloff, 1);
    EXPECT_EQ(LandscapePaintColorA, 0x123456u);
    EXPECT_EQ(LandscapePaintColorB, 0xFEDCBAu);
    for (int i = 0; i < kCustomColorCount; ++i)
        EXPECT_EQ(CustomColors[i], 0x010203u * static_cast<std::uint32_t>(i + 1));
    // Read back although "data files on CD-ROM" (0x20) is off.
    EXPECT_STREQ(DataRootPath, "/media/cdrom/");

    // The colours are stored channel by channel, 0 to 255.
    HKEY key = nullptr;
    // Colour A is 0x123456. Green is the middle byte, so LColG must hold 0x34.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane Ludrix\\VRK3 Editor\\Landscape", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    // The size goes in as the buffer's capacity and comes out as the bytes read, so it must be set
    // before the query.
    DWORD value = 0, size = sizeof value;
    ASSERT_EQ(RegQueryValueExA(key, "LColG", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 0x34u);
    RegCloseKey(key);
}

TEST_F(EditorSettingsTest, AStoredDataRootThatFillsItsBufferIsEndedThere) {
    // Writes a full set of values first, so only the path replaced below is unusual when the
    // settings load.
    SaveEditorSettings();
    // Stored without its zero: a root of the buffer's full size, and one longer than it.
    for (size_t length : {kDataRootPathSize, kDataRootPathSize + 40}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Orvane Ludrix\\VRK3 Editor\\FilePath", &key),
                  ERROR_SUCCESS);
        const std::string stored(length, 'x');
        // The registry keeps just the bytes it is given, and size() leaves out the string's
        // closing zero. The stored value therefore has no terminator for the reader to rely on.
        RegSetValueExA(key, "FilePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(stored.data()),
                       static_cast<DWORD>(stored.size()));
        RegCloseKey(key);
        // A marker that differs from both expected results, so a load that left the path alone
        // would fail either check.
        std::strcpy(DataRootPath, "before");
        LoadEditorSettings();
        // A value of exactly the buffer's size fits but leaves no room for a terminator, so its
        // last character gives way to the zero and one less than the size remains.
        if (length == kDataRootPathSize)
            EXPECT_EQ(std::string(DataRootPath), std::string(kDataRootPathSize - 1, 'x'));
        else
            EXPECT_STREQ(DataRootPath, "") << "too long to read: the CD-ROM search's empty root stays";
    }
}

TEST_F(EditorSettingsTest, APlacementLeftOfTheScreensComesBackToItsEdge) {
    WNDCLASSA wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "EditorSettingsTestWindow";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPEDWINDOW, -5000, 120, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
    SaveWindowPlacement(window, nullptr); // under its class name
    // The window is gone before the load, so the rectangle can only come from what was stored.
    DestroyWindow(window);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(LoadWindowPlacement("EditorSettingsTestWindow", &x, &y, &w, &h));
    // A small rectangle at the saved corner. MONITOR_DEFAULTTONEAREST yields a monitor even when
    // the rectangle touches none, which is the case to expect at -5000.
    RECT probe{-5000, 120, -4990, 130};
    MONITORINFO monitor;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromRect(&probe, MONITOR_DEFAULTTONEAREST), &monitor));
    EXPECT_EQ(x, monitor.rcWork.left);
    // The top edge stays at 120 unless the work area begins further down. The size is kept in
    // either case.
    EXPECT_EQ(y, std::max<int>(120, monitor.rcWork.top));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

TEST_F(EditorSettingsTest, StartPositionsAndDirectionsReadAsTheyAreWritten) {
    struct Case {
        const char* text;
        bool read;
        float x, y, z;
    };
    // Two commas decide whether a text counts as read. Spaces around a number do no harm, and a
    // part that is no number reads as 0, so "a,b,c" succeeds with three zeros while "1,2" fails.
    const Case cases[] = {
        {"1.5,2,3", true, 1.5f, 2, 3}, {"-8192.25, 4096 ,0.5", true, -8192.25f, 4096, 0.5f},
        {"1,2", false, 0, 0, 0},       {"nothing", false, 0, 0, 0},
        {"a,b,c", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float v[3] = {0, 0, 0};
        EXPECT_EQ(ParseStartTriple(c.text, v), c.read) << c.text;
        EXPECT_FLOAT_EQ(v[0], c.x) << c.text;
        EXPECT_FLOAT_EQ(v[1], c.y) << c.text;
        EXPECT_FLOAT_EQ(v[2], c.z) << c.text;
    }
    // A non-null marker that is not dereferenced here, and nines for the position, show that the
    // load really writes both.
    VRK3Form* cell = reinterpret_cast<VRK3Form*>(1);
    float position[3] = {9, 9, 9};
    LoadEditorStartPosition(&cell, position); // an empty ini file
    EXPECT_EQ(cell, nullptr);
    EXPECT_FLOAT_EQ(position[2], 16384.0f);
    // A missing key and a malformed one end differently: the first gave a height of 16384 above,
    // this one gives 0.
    WritePrivateProfileStringA("General", "Editor Starting Pos", "1,2", kEditorIniFile);
    LoadEditorStartPosition(&cell, position);
    EXPECT_FLOAT_EQ(position[0] + position[1] + position[2], 0.0f) << "too few commas: the origin";

    // Static, because a lambda without captures can name no automatic local variable.
    static float shown[9];
    RenderViewHooks view;
    view.setCameraRotation = [](const float rotation[9]) { std::memcpy(shown, rotation, sizeof shown); };
    view.getCamera = [](float translation[3], float rotation[9]) {
        const float t[3] = {10, -20, 30.5f};
        const float r[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
        std::memcpy(translation, t, sizeof t);
        std::memcpy(rotation, r, sizeof r);
        return true;
    };
    SetRenderViewHooks(view);
    // Each key holds one row of the rotation. Row 0 is absent, row 1 can be read and row 2 has no
    // commas, so every row has to be settled by itself.
    WritePrivateProfileStringA("General", "Editor Starting Dir 1", "0,1,0", kEditorIniFile);
    WritePrivateProfileStringA("General", "Editor Starting Dir 2", "broken", kEditorIniFile);
    LoadEditorStartDirection();
    const float expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // defaults, the given row, the identity's row
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(shown[i], expected[i]) << i;

    // Leaving the editor in an exterior writes no cell, and the camera as it is.
    static int fakeWorld = 0;
    // Only the addresses of the two fakes are handed out, as a world that is not null and its
    // current cell.
    static char fakeCell = 0;
    WorldHooks world;
    world.currentCell = [](VRK*) { return reinterpret_cast<VRK3Form*>(&fakeCell); };
    SetWorldHooks(world);
    TheWorld = reinterpret_cast<VRK*>(&fakeWorld);
    WritePrivateProfileStringA("General", "Editor Starting Cell", "Old Cell", kEditorIniFile);
    SaveEditorStartPosition();
    // Cleared before the checks, so that no later code takes the fake int for a loaded world or
    // calls the hooks of this test.
    TheWorld = nullptr;
    SetWorldHooks({});
    SetRenderViewHooks({});
    EXPECT_EQ(Ini("Editor Starting Cell"), "");
    EXPECT_EQ(Ini("Editor Starting Pos"), "10.000000,-20.000000,30.500000");
    EXPECT_EQ(Ini("Editor Starting Dir 0"), "0.000000,1.000000,0.000000");
    EXPECT_EQ(Ini("Editor Starting Dir 2"), "0.000000,0.000000,1.000000");
}

// Record is a plain function with no context of its own, so it reaches the test's local vector
// through this pointer.
std::vector<int>* commands = nullptr;
// Notes the command id from the low word and reports 0. It does not test commands for null, so it
// may be registered only while a vector is set.
bool Record(HWND, WPARAM wParam, LPARAM) {
    commands->push_back(LOWORD(wParam));
    return false;
}
// Passes WM_COMMAND to the handler registered for its id, as a main window would. An id without a
// handler goes on to DefWindowProcA.
LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND)
        if (MainCommand command = FindMainCommand(LOWORD(wParam))) return command(hwnd, wParam, lParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(EditorSettingsTest, AFirstStartMaximisesTheEditorAndOpensTheBrowserWindows) {
    std::vector<int> seen;
    commands = &seen;
    for (int id : {kCmdRenderWindow, kCmdCellView, kCmdObjectWindow, kCmdPreviewWindow})
        RegisterMainCommand(id, &Record);
    WNDCLASSA wc;
    wc.lpfnWndProc = &FrameProc;
    wc.lpszClassName = "EditorSettingsTestFrame";
    RegisterClassA(&wc);
    // The start-up code works on the global MainWindow, so the test window has to take its place
    // before the first call.
    MainWindow = CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    OpenDefaultWindows();
    EXPECT_TRUE(IsZoomed(MainWindow));
    EXPECT_EQ(seen, (std::vector<int>{kCmdRenderWindow, kCmdCellView, kCmdObjectWindow}));

    // What the shutdown stores decides the next start: not maximised, the Preview Window too.
    ShowWindow(MainWindow, SW_RESTORE);
    PreviewWindowOpen = true;
    SaveDefaultWindows();
    // Turned off again after saving, so the fourth command can only result from the stored state.
    PreviewWindowOpen = false;
    seen.clear();
    OpenDefaultWindows();
    EXPECT_FALSE(IsZoomed(MainWindow));
    EXPECT_EQ(seen, (std::vector<int>{kCmdRenderWindow, kCmdCellView, kCmdObjectWindow, kCmdPreviewWindow}));

    DestroyWindow(MainWindow);
    MainWindow = nullptr;
    // The handlers go before the pointer is cleared, so Record cannot run without a vector to
    // write to.
    for (int id : {kCmdRenderWindow, kCmdCellView, kCmdObjectWindow, kCmdPreviewWindow})
        RegisterMainCommand(id, nullptr);
    commands = nullptr;
}

} // namespace

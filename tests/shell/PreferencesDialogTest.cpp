// File > Preferences... in the running editor: the slider of the clipping
// distance, the switches that act at once and those that wait for OK, and
// the snaps the toolbar follows.
#include "platform/ui/Toolbar.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditorSettingValues.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr int kCmdPreferences = 40136;

HWND OpenPreferences() {
    SendMessageA(MainWindow, WM_COMMAND, kCmdPreferences, 0);
    ui::ProcessEvents(20);
    // The newest window of the caption is the first found.
    return FindWindowA(nullptr, "Preferences");
}

int SliderPosition(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageA(dialog, 1014, TBM_GETPOS, 0, 0));
}

std::string ClipText(HWND dialog) {
    char text[64] = {};
    GetDlgItemTextA(dialog, 1674, text, sizeof text);
    return text;
}

void CheckTheClippingSlider() {
    // The slider opens at the whole part of the distance in hundredths of 40960.
    struct Opening {
        float distance;
        int position;
        const char* text;
    };
    const Opening openings[] = {
        {40960.0f, 100, "40960.00"},
        {8192.0f, 20, "[ 8192.00 ]"},
        {10000.0f, 24, "9830.40"},
    };
    for (const Opening& o : openings) {
        ClipDistance = o.distance;
        HWND dialog = OpenPreferences();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(SliderPosition(dialog), o.position) << o.distance;
        ui::ProcessEvents(20);
        EXPECT_EQ(ClipText(dialog), o.text) << o.distance;
        EXPECT_EQ(SendDlgItemMessageA(dialog, 1014, TBM_GETRANGEMIN, 0, 0), 5);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 1014, TBM_GETRANGEMAX, 0, 0), 100);
        ui::Click(GetDlgItem(dialog, IDCANCEL));
        ui::ProcessEvents(20);
        EXPECT_FALSE(IsWindow(dialog));
    }

    // The text follows the slider; the distance waits for the mouse to let go.
    ClipDistance = 40960.0f;
    HWND dialog = OpenPreferences();
    ASSERT_NE(dialog, nullptr);
    HWND slider = GetDlgItem(dialog, 1014);
    const struct {
        int position;
        const char* text;
    } moves[] = {{10, "[ 4096.00 ]"}, {25, "10240.00"}, {5, "[ 2048.00 ]"}};
    for (const auto& move : moves) {
        SendMessageA(slider, TBM_SETPOS, TRUE, move.position);
        InvalidateRect(slider, nullptr, TRUE);
        ui::ProcessEvents(20);
        EXPECT_EQ(ClipText(dialog), move.text) << move.position;
    }
    ui::Focus(slider);
    ui::PressKey(slider, VK_RIGHT);
    ui::ProcessEvents(20);
    EXPECT_EQ(SliderPosition(dialog), 6);
    EXPECT_EQ(ClipText(dialog), "[ 2457.60 ]") << "the keyboard moves the text";
    EXPECT_FLOAT_EQ(ClipDistance, 40960.0f) << "but not the distance";

    // A drag of the thumb: the distance is the slider's when the mouse lets go.
    // At 53 of 5..100 the thumb sits in the middle of the slider.
    SendMessageA(slider, TBM_SETPOS, TRUE, 53);
    ui::ProcessEvents(20);
    RECT area{};
    GetClientRect(slider, &area);
    const int middleX = area.right / 2, middleY = area.bottom / 2;
    ui::PressAt(slider, middleX, middleY);
    ui::MoveTo(slider, middleX + 20, middleY);
    ui::MoveTo(slider, middleX + 40, middleY);
    ui::ProcessEvents(20);
    EXPECT_FLOAT_EQ(ClipDistance, 40960.0f) << "nothing before the mouse lets go";
    ui::ReleaseAt(slider, middleX + 40, middleY);
    ui::ProcessEvents(20);
    const int dragged = SliderPosition(dialog);
    EXPECT_GT(dragged, 53);
    EXPECT_FLOAT_EQ(ClipDistance, static_cast<float>(dragged) * 0.01f * 40960.0f);
    // Cancel keeps the distance set at once.
    ui::Click(GetDlgItem(dialog, IDCANCEL));
    ui::ProcessEvents(20);
    EXPECT_FLOAT_EQ(ClipDistance, static_cast<float>(dragged) * 0.01f * 40960.0f);
}

void CheckSwitchesAndOK() {
    // Unchecking the autosave takes effect at once and stays after Cancel.
    AutoSaveMinutes = 10;
    HWND dialog = OpenPreferences();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1006), BST_CHECKED);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1000)));
    ui::Click(GetDlgItem(dialog, 1006));
    EXPECT_EQ(AutoSaveMinutes, 0u);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1000)));
    ui::Click(GetDlgItem(dialog, IDCANCEL));
    EXPECT_EQ(AutoSaveMinutes, 0u);

    // On a machine without the CD the CD-ROM box says so and unchecks itself.
    ViewFlags = 0x3C;
    SnapGrid = 64;
    SnapAngle = 45;
    dialog = OpenPreferences();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1010), BST_CHECKED) << "flag 0x20 of the default flags";
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1105), BST_UNCHECKED);
    EXPECT_EQ(ui::ShownText(GetDlgItem(dialog, 1029)), "1.00");
    {
        test::ModalAnswers answers;
        answers.Answer(IDOK);
        ui::Click(GetDlgItem(dialog, 1010)); // off
        ui::Click(GetDlgItem(dialog, 1010)); // on again: searched at once
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text, "Could not find Kostrel CD. Using Local Files.");
        EXPECT_EQ(answers.asked()[0].caption, "Invalid Path");
    }
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1010), BST_UNCHECKED);
    EXPECT_FALSE(ViewFlags & ViewFlag::DataFilesOnCD);

    // A snap of 0 is refused: the dialog stays and nothing is applied.
    ui::Type(GetDlgItem(dialog, 1104), "0");
    ui::Click(GetDlgItem(dialog, 1105));
    {
        test::ModalAnswers answers;
        answers.Answer(IDOK);
        ui::Click(GetDlgItem(dialog, IDOK));
        EXPECT_EQ(answers.asked().size(), 1u);
    }
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(SnapGrid, 64);
    EXPECT_FALSE(ViewFlags & ViewFlag::SnapToGrid);

    // OK applies the rest and the grid-snap button follows its box.
    ui::Type(GetDlgItem(dialog, 1104), "128");
    ui::Type(GetDlgItem(dialog, 1106), "15");
    ui::Type(GetDlgItem(dialog, 1029), "2.5");
    ui::Type(GetDlgItem(dialog, 1031), "fast");
    ui::Click(GetDlgItem(dialog, 1009)); // skip initial cell load: off
    ui::Click(GetDlgItem(dialog, IDOK));
    ui::ProcessEvents(20);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(SnapGrid, 128);
    EXPECT_EQ(SnapAngle, 15);
    EXPECT_FLOAT_EQ(CameraRotateSpeed, 2.5f);
    EXPECT_FLOAT_EQ(CameraPanSpeed, 0.0f) << "text that is no number";
    EXPECT_EQ(ViewFlags, ViewFlag::SnapToGrid | ViewFlag::RenderWindowCellLoads | ViewFlag::ShowMarkers)
        << "0x8 is left alone, 0x10 and 0x20 are cleared";
    EXPECT_GT(SendMessageA(MainToolbar, TB_ISBUTTONCHECKED, 40134, 0), 0);
    EXPECT_EQ(SendMessageA(MainToolbar, TB_ISBUTTONCHECKED, 40135, 0), 0);
}

TEST(Preferences, TheClippingSliderShowsAtOnceAndSetsTheDistanceWhenLetGo) {
    test::SampleGame game;
    test::RunEditor("", [] {
        CheckTheClippingSlider();
        test::CloseEditor();
    });
}

TEST(Preferences, SwitchesActAtOnceOrOnOKAndASnapOfZeroIsRefused) {
    test::SampleGame game;
    test::RunEditor("", [] {
        CheckSwitchesAndOK();
        test::CloseEditor();
    });
}

} // namespace

// The About box and the splash.
#include "dialogs/AboutDialog.h"

#include "platform/VersionInfo.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Texts are cut at 255 characters. That is enough for the notice too, which is only tested for not
// being empty.
std::string Text(HWND dialog, int id) {
    char text[256];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Screen coordinates, so the rectangles of a dialog and of its children can be compared directly.
RECT Rect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

} // namespace

TEST(AboutDialog, ShowsTheFormatVersionAndTheProductVersionWhenTheProgramHasOne) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    HWND about = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kAboutTemplate), nullptr, &AboutDlgProc, 0);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(Text(about, kAboutVersionText), "Current Master/Plug-in Version 1.30");
    EXPECT_FALSE(Text(about, kAboutNotice).empty());
    EXPECT_TRUE(ui::IsShown(about));
    // The picture sits in the middle of the guide's area.
    const RECT picture = Rect(GetDlgItem(about, kAboutPicture)), guide = Rect(GetDlgItem(about, kAboutGuide));
    // Halving whole pixels can drop a half: edges 10 and 15 give 12 instead of 12.5. Hence the
    // tolerance of one pixel.
    EXPECT_NEAR((picture.left + picture.right) / 2, (guide.left + guide.right) / 2, 1);
    EXPECT_NEAR((picture.top + picture.bottom) / 2, (guide.top + guide.bottom) / 2, 1);
    // The guide is hidden, but it keeps its rectangle and so can still mark out the area.
    EXPECT_FALSE(ui::IsShown(GetDlgItem(about, kAboutGuide)));
    // Escape ends it as OK does.
    ui::PressKey(GetDlgItem(about, IDOK), VK_ESCAPE);
    EXPECT_FALSE(IsWindow(about));

    // Set before the second box is created, as the text is expected right after creation. The
    // product version then goes on a line of its own above the format version.
    platform::SetProgramVersionInfo(kProgramFileName, {{"ProductVersion", "0.1.0"}});
    about = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kAboutTemplate), nullptr, &AboutDlgProc, 0);
    EXPECT_EQ(Text(about, kAboutVersionText), "Version 0.1.0\nCurrent Master/Plug-in Version 1.30");
    SendMessageA(about, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(about));
    // Version info outlasts the dialog, so it is emptied again for the tests that follow.
    platform::SetProgramVersionInfo("", {});
}

TEST(AboutDialog, TheSplashIsAsLargeAsItsPictureWhereItsTemplateWas) {
    HWND splash = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kSplashTemplate), nullptr, &SplashDlgProc, 0);
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(ui::IsShown(splash));
    const RECT window = Rect(splash), picture = Rect(GetDlgItem(splash, kSplashPicture));
    EXPECT_EQ(window.right - window.left, picture.right - picture.left);
    EXPECT_EQ(window.bottom - window.top, picture.bottom - picture.top);
    // Equal sizes alone would also hold for two empty rectangles; the minimum width rules that
    // out.
    EXPECT_GE(picture.right - picture.left, 480);
    DestroyWindow(splash);
}

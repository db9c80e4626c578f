// The driver selection dialog: its template, the adapter and resolution
// lists, what OK writes to the settings, and the first start that asks.
#include "render/RendererSelectDialog.h"

#include "platform/ModalHook.h"
#include "platform/RegistryKey.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "render/RendererSettings.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace win;
using rendertest::AdapterScope;
using rendertest::MakeAdapter;
namespace ui = platform::ui::test;

namespace {

using C = VRK3RendererSelectDialog;

// Reads a combo box's entries in list order, keeping any duplicates. CB_GETCOUNT answers the
// negative CB_ERR on failure; the loop then does not run and the result is empty.
std::vector<std::string> Entries(HWND dialog, int id) {
    std::vector<std::string> out;
    const LRESULT count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // CB_GETLBTEXT is not told the size of the buffer, so an entry has to fit in 127
        // characters and its terminating null.
        char text[128] = {};
        SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.emplace_back(text);
    }
    return out;
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Runs the dialog on the settings, letting `drive` act on it as the user would.
bool RunDialog(RendererSettings* settings, bool allowModeChoice, const std::function<void(HWND)>& drive) {
    // The driver has to be in place before Run, which hands it the dialog's window. `drive` must
    // also close the dialog: the tests here click OK or Cancel, or call EndDialog.
    ui::DialogDriver previous = ui::SetDialogDriver([&](HWND dialog) { drive(dialog); });
    VRK3RendererSelectDialog dialog(settings, allowModeChoice);
    const bool ok = dialog.Run(nullptr);
    // The installed driver refers to `drive`, which belongs to the caller, so it is taken out
    // before this returns.
    ui::SetDialogDriver(previous);
    return ok;
}

// Two adapters that share a mode, with modes out of order.
RendererAdapterList TwoAdapters() {
    // The five modes hold 800 x 600 x 32 twice, so a merged list has four entries. 1024 x 768 x 16
    // comes from the first adapter alone and 640 x 480 x 16 from the second alone, which shows
    // that both were read.
    return {MakeAdapter("First Adapter", {{640, 480, 32, 0}, {1024, 768, 16, 0}, {800, 600, 32, 0}}),
            MakeAdapter("Second Adapter", {{800, 600, 32, 0}, {640, 480, 16, 0}})};
}

class RendererSelectDialogTest : public ::testing::Test {
protected:
    // Built anew for each test, so settings saved by one test are not found by the next.
    rendertest::RegistryScope registry_;
};

} // namespace

TEST_F(RendererSelectDialogTest, TheTemplateIsBuiltWithItsSeventeenControls) {
    const platform::ui::DialogTemplate t = VRK3RendererSelectDialog::BuildTemplate();
    EXPECT_EQ(t.caption, "VRK3 Direct3D Driver Selection");
    EXPECT_EQ(t.cx, 292);
    EXPECT_EQ(t.cy, 98);
    // An ASSERT, because controls[9] below would be out of range in a shorter list.
    ASSERT_EQ(t.controls.size(), 17u);
    std::vector<int> ids;
    // Ten controls have an id of their own; the other seven carry IDC_STATIC and are skipped. The
    // ids are compared in template order, and 1006 is not among them.
    for (const auto& c : t.controls)
        if (c.id != IDC_STATIC) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1005, 1007, 1008, IDOK, IDCANCEL}));
    EXPECT_EQ(t.controls[9].text, "0");
}

TEST_F(RendererSelectDialogTest, ListsEachResolutionOnceSortedByBitsThenSize) {
    AdapterScope adapters(TwoAdapters());
    RendererSettings settings;
    settings.SetFullscreen(false);
    std::vector<std::string> names, resolutions;
    const bool ok = RunDialog(&settings, true, [&](HWND dialog) {
        names = Entries(dialog, C::AdapterCombo);
        resolutions = Entries(dialog, C::ResolutionCombo);
        ui::Click(GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(names, (std::vector<std::string>{"First Adapter", "Second Adapter"}));
    // Bits outrank size: 1024 x 768 x 16 comes before 640 x 480 x 32. The first adapter is not the
    // only source, since 640 x 480 x 16 is a mode of the second.
    EXPECT_EQ(resolutions, (std::vector<std::string>{"640 x 480 x 16", "1024 x 768 x 16", "640 x 480 x 32",
                                                     "800 x 600 x 32"}));
}

TEST_F(RendererSelectDialogTest, OkStoresTheChoicesAndTheFirstResolutionWhenTheOwnIsMissing) {
    AdapterScope adapters(TwoAdapters());
    RendererSettings settings;
    settings.SetFullscreen(false);
    settings.SetScreenWidth(800);
    settings.SetScreenHeight(600);
    settings.SetScreenDepth(16); // not offered
    std::string shown;
    bool mipmapShown = false;
    const bool ok = RunDialog(&settings, true, [&](HWND dialog) {
        shown = ui::ShownText(GetDlgItem(dialog, C::ResolutionCombo));
        mipmapShown = Checked(dialog, C::MipmapCheck);
        ui::Click(GetDlgItem(dialog, C::SoftwareButton));
        // The box starts out checked, as mipmapShown records, so one click clears it.
        ui::Click(GetDlgItem(dialog, C::MipmapCheck));
        ui::PickEntry(GetDlgItem(dialog, C::AdapterCombo), "Second Adapter");
        ui::Click(GetDlgItem(dialog, IDOK));
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(mipmapShown);
    // 800 x 600 is offered with 32 bits but not with 16. Nothing matches all three numbers, so the
    // first entry of the sorted list is selected, and OK stores it below.
    EXPECT_EQ(shown, "640 x 480 x 16");
    EXPECT_EQ(settings.GetScreenWidth(), 640u);
    EXPECT_EQ(settings.GetScreenHeight(), 480u);
    EXPECT_EQ(settings.GetScreenDepth(), 16u);
    EXPECT_FALSE(settings.GetHardware());
    EXPECT_FALSE(settings.GetMipmap());
    EXPECT_FALSE(settings.GetFullscreen());
    // The adapter is stored as its zero-based place in the list, so "Second Adapter" is 1.
    EXPECT_EQ(settings.GetAdapter(), 1);
}

TEST_F(RendererSelectDialogTest, TheSettingsOwnResolutionIsSelectedAndFullScreenListsTheScreens) {
    AdapterScope adapters(TwoAdapters());
    RendererSettings settings;
    settings.SetFullscreen(false);
    settings.SetScreenWidth(800);
    settings.SetScreenHeight(600);
    settings.SetScreenDepth(32);
    std::string shown;
    std::vector<std::string> fullscreen;
    RunDialog(&settings, true, [&](HWND dialog) {
        shown = ui::ShownText(GetDlgItem(dialog, C::ResolutionCombo));
        // The click refills the resolution box from the screens' modes, so the entries are read
        // after it and not before.
        ui::Click(GetDlgItem(dialog, C::FullscreenButton));
        fullscreen = Entries(dialog, C::ResolutionCombo);
        ui::Click(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(shown, "800 x 600 x 32");
    // MakeAdapter gives both adapters the same two screen modes, larger one first. The list shows
    // each once, the smaller one on top.
    EXPECT_EQ(fullscreen, (std::vector<std::string>{"1280 x 1024 x 32", "1920 x 1080 x 32"}));
    EXPECT_TRUE(settings.GetFullscreen());
    EXPECT_EQ(settings.GetScreenWidth(), 1280u) << "its own mode is not a screen's: the first";
}

TEST_F(RendererSelectDialogTest, WithoutModeChoiceTheModeShowsButCannotChange) {
    AdapterScope adapters(TwoAdapters());
    RendererSettings settings;
    settings.SetFullscreen(true);
    // Each starts at the opposite of what is expected, so the test also fails if the dialog never
    // reaches the driver.
    bool windowEnabled = true, fullscreenEnabled = true, fullscreenChecked = false;
    RunDialog(&settings, false, [&](HWND dialog) {
        windowEnabled = IsWindowEnabled(GetDlgItem(dialog, C::WindowButton));
        fullscreenEnabled = IsWindowEnabled(GetDlgItem(dialog, C::FullscreenButton));
        fullscreenChecked = Checked(dialog, C::FullscreenButton);
        // The button is disabled, so the click must have no effect: after OK the settings are
        // still full screen.
        ui::Click(GetDlgItem(dialog, C::WindowButton));
        ui::Click(GetDlgItem(dialog, IDOK));
    });
    EXPECT_FALSE(windowEnabled);
    EXPECT_FALSE(fullscreenEnabled);
    EXPECT_TRUE(fullscreenChecked);
    EXPECT_TRUE(settings.GetFullscreen());
}

TEST_F(RendererSelectDialogTest, OkWithAnEmptyResolutionBoxKeepsTheSize) {
    AdapterScope adapters({MakeAdapter("Modeless Adapter", {})});
    RendererSettings settings;
    settings.SetFullscreen(false);
    settings.SetScreenWidth(1111);
    settings.SetScreenHeight(222);
    settings.SetScreenDepth(16);
    // Starts at a number the box would not hold, so the zero expected below must have come from
    // the dialog.
    std::size_t count = 99;
    const bool ok = RunDialog(&settings, true, [&](HWND dialog) {
        count = Entries(dialog, C::ResolutionCombo).size();
        ui::Click(GetDlgItem(dialog, IDOK));
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(count, 0u);
    // With no entry selected, OK has no resolution to store. The odd size 1111 x 222 could not
    // come from a default or a listed mode.
    EXPECT_EQ(settings.GetScreenWidth(), 1111u);
    EXPECT_EQ(settings.GetScreenHeight(), 222u);
    EXPECT_EQ(settings.GetScreenDepth(), 16u);
}

TEST_F(RendererSelectDialogTest, WithoutSettingsItOnlyShowsTheListsAndWithoutAdaptersItDoesNotOpen) {
    AdapterScope adapters(TwoAdapters());
    std::size_t shown = 0;
    // With null settings the lists are still filled from the adapters, and OK still counts as a
    // yes although there is nothing to write to.
    EXPECT_TRUE(RunDialog(nullptr, true, [&](HWND dialog) {
        shown = Entries(dialog, C::ResolutionCombo).size();
        ui::Click(GetDlgItem(dialog, IDOK));
    }));
    EXPECT_GT(shown, 0u);
    // Run has returned by now, so no dialog is reported as open.
    EXPECT_EQ(VRK3RendererSelectDialog::Open(), nullptr);

    // Nested inside the first scope: it replaces the two adapters with an empty list, and the
    // scopes are undone in reverse order at the end of the test.
    AdapterScope none(RendererAdapterList{});
    bool opened = false;
    EXPECT_FALSE(RunDialog(nullptr, true, [&](HWND dialog) {
        opened = true;
        // Reached only if the dialog opens after all; it is then closed with a result of 1 so that
        // the test fails instead of waiting.
        EndDialog(dialog, 1);
    }));
    EXPECT_FALSE(opened);
}

TEST_F(RendererSelectDialogTest, LoadOrAskAsksOnAFirstStartAndSavesTheAnswer) {
    AdapterScope adapters(TwoAdapters());
    RendererSettings settings;
    settings.SetRegistryKey(kRendererSettingsKey);
    int asked = 0;
    // LoadOrAsk opens the dialog itself, so the driver is set here directly and not through
    // RunDialog. The test's registry file holds no settings yet, which is what makes the first
    // call ask.
    ui::DialogDriver previous = ui::SetDialogDriver([&](HWND dialog) {
        ++asked;
        ui::Click(GetDlgItem(dialog, C::WindowButton));
        ui::PickEntry(GetDlgItem(dialog, C::ResolutionCombo), "800 x 600 x 32");
        ui::Click(GetDlgItem(dialog, IDOK));
    });
    // No window to draw into: the renderer itself is not made.
    EXPECT_FALSE(settings.LoadOrAsk(nullptr, true));
    EXPECT_EQ(asked, 1);
    // A second object reads the values back, which shows that the answer reached the registry and
    // not just `settings`.
    RendererSettings stored;
    stored.SetRegistryKey(kRendererSettingsKey);
    EXPECT_TRUE(stored.LoadFromRegistry());
    EXPECT_EQ(stored.GetScreenWidth(), 800u);
    EXPECT_FALSE(stored.GetFullscreen());

    // Now that the settings load, nothing is asked; nor when asking is off.
    EXPECT_FALSE(settings.LoadOrAsk(nullptr, true));
    // Nothing is stored under this key, so loading fails and only the false argument keeps the
    // dialog from asking.
    RendererSettings unasked;
    unasked.SetRegistryKey("Software\\Orvane Ludrix\\VRK3 Editor\\Elsewhere");
    EXPECT_FALSE(unasked.LoadOrAsk(nullptr, false));
    EXPECT_EQ(asked, 1);
    // The driver refers to the local `asked`, so it must not outlive this test.
    ui::SetDialogDriver(previous);
}

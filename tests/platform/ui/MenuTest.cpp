// Menus from the resource script: the frame's menu bar sends WM_COMMAND,
// check and grey states hold, pop-up menus return or post their command.
#include "platform/ui/Menu.h"
#include "platform/ui/MenuData.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiTest.h"
#include "tests/platform/ui/HostWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// The action of a menu bar item path such as {"&File", "&Data Files..."}.
QAction* FindAction(HWND hwnd, std::vector<QString> path) {
    // Yields null when the window has no widget or no menu bar, so tests assert on the result
    // before using the action.
    QWidget* widget = platform::ui::detail::WidgetOf(hwnd);
    QMenuBar* bar = widget ? widget->findChild<QMenuBar*>() : nullptr;
    if (!bar)
        return nullptr;
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& step : path) {
        // Cleared at each step, so a step without a match gives null instead of the item matched
        // one level higher.
        found = nullptr;
        // An item with a shortcut has it after a tab in its text, so "&Save" also matches
        // "&Save\tCtrl+S" but not "&Save As". If several items match, the last one is taken.
        for (QAction* a : actions)
            if (a->text() == step || a->text().startsWith(step + '\t'))
                found = a;
        if (!found)
            return nullptr;
        if (found->menu()) {
            // The signal comes before the actions are read, so items or states refreshed on
            // opening are seen. It also makes the frame hear of the opening, as the initPopups
            // check relies on.
            emit found->menu()->aboutToShow(); // as when the user opens it
            actions = found->menu()->actions();
        }
    }
    return found;
}

struct Frame {
    std::vector<WORD> commands;
    std::vector<HMENU> initPopups;
    // WM_COMMAND is marked as handled and stops here, while WM_INITMENUPOPUP is only noted and
    // goes on to the default handling. The two lists are declared first, so they exist before the
    // window can send anything.
    uitest::HostWindow window{[this](HWND, UINT msg, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        if (msg == WM_COMMAND) {
            commands.push_back(LOWORD(wParam));
            handled = true;
        } else if (msg == WM_INITMENUPOPUP) {
            initPopups.push_back(reinterpret_cast<HMENU>(wParam));
        }
        return 0;
    }, 800, 600, "KostrelMenuFrame"};
};

} // namespace

TEST(Menu, TheMainMenuLoadsFromTheResourceScriptWithItsStates) {
    EXPECT_TRUE(platform::ui::EmbeddedScriptErrors().empty());
    HMENU menu = LoadMenuA(nullptr, "MAINMENU");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 7); // File Edit View World Character Gameplay Help
    char text[64];
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&File");
    EXPECT_EQ(GetMenuState(menu, 40102, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);  // View > Toolbar
    EXPECT_EQ(GetMenuState(menu, 40028, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);    // Current Cell Only
    EXPECT_EQ(GetMenuState(menu, 40189, MF_BYCOMMAND) & MF_CHECKED, 0u);          // Collision
    // Commands are found in nested sub-menus too (File > Export Data > Armor > New Armor...).
    EXPECT_NE(GetMenuState(menu, 40351, MF_BYCOMMAND), static_cast<UINT>(-1));
    // An unknown command gives -1, which has all bits set and would look both checked and greyed
    // when masked. The whole value must be compared first.
    EXPECT_EQ(GetMenuState(menu, 12345, MF_BYCOMMAND), static_cast<UINT>(-1));
    // CheckMenuItem() returns the state from before the call: unchecked here, then checked on the
    // next line, which also proves that this call took effect.
    EXPECT_EQ(CheckMenuItem(menu, 40189, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 40189, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    DestroyMenu(menu);
    EXPECT_FALSE(IsMenu(menu));
}

TEST(Menu, AMenuCommandReachesTheFrameAsWmCommand) {
    Frame frame;
    HMENU menu = LoadMenuA(nullptr, "MAINMENU");
    ASSERT_TRUE(SetMenu(frame.window.hwnd(), menu));
    EXPECT_EQ(GetMenu(frame.window.hwnd()), menu);
    QAction* dataFiles = FindAction(frame.window.hwnd(), {"&File", "&Data Files..."});
    ASSERT_NE(dataFiles, nullptr);
    EXPECT_FALSE(frame.initPopups.empty()); // the frame heard of the opening menu
    dataFiles->trigger();
    // The command is counted only after the event queue has run, so the test holds whether it is
    // sent or posted.
    ui::ProcessEvents();
    ASSERT_EQ(frame.commands.size(), 1u);
    EXPECT_EQ(frame.commands[0], 40017);
}

TEST(Menu, CheckedAndGreyedItemsShowTheirStateWhenTheMenuOpens) {
    Frame frame;
    HMENU menu = LoadMenuA(nullptr, "MAINMENU");
    SetMenu(frame.window.hwnd(), menu);
    // The script loads this item checked, so finding it unchecked below proves that the change
    // made after SetMenu() reaches the Qt action.
    CheckMenuItem(menu, 40102, MF_BYCOMMAND | MF_UNCHECKED);
    EnableMenuItem(menu, 40127, MF_BYCOMMAND | MF_GRAYED);
    QAction* toolbar = FindAction(frame.window.hwnd(), {"&View", "&Toolbar"});
    ASSERT_NE(toolbar, nullptr);
    EXPECT_FALSE(toolbar->isChecked());
    QAction* save = FindAction(frame.window.hwnd(), {"&File", "&Save"});
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    // The shortcut is shown beside the item but is not a Qt shortcut: the render window handles the keys.
    EXPECT_TRUE(save->shortcut().isEmpty());
    EXPECT_TRUE(save->text().endsWith("\tCtrl+S"));
}

TEST(Menu, AWindowClassMenuIsShownFromTheStart) {
    WNDCLASSA wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "KostrelClassWithMenu";
    wc.lpszMenuName = "MAINMENU";
    RegisterClassA(&wc);
    // No menu handle is passed, so the window falls back to the menu named by its class, and
    // GetMenu() finds it without a call to SetMenu().
    HWND hwnd = CreateWindowExA(0, "KostrelClassWithMenu", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    HMENU menu = GetMenu(hwnd);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 7);
    EXPECT_NE(FindAction(hwnd, {"&Help", "&About"}), nullptr);
    DestroyWindow(hwnd);
}

TEST(Menu, APopupMenuPostsTheChosenCommandOrReturnsIt) {
    Frame frame;
    HMENU menu = LoadMenuA(nullptr, "ObjPopup_SM");
    ASSERT_NE(menu, nullptr);
    // The loaded menu is only a holder; the pop-up to show is its first sub-menu. Destroying the
    // holder at the end takes the pop-up with it.
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetMenuItemID(popup, 3), 40218u);
    std::vector<POINT> shownAt;
    // The chooser answers in place of a user and applies to the whole program. It refers to local
    // variables of this test, so the previous one must be put back before they go out of scope.
    platform::ui::PopupChooser previous = platform::ui::SetPopupChooser([&](HMENU shown, POINT at) -> UINT {
        EXPECT_EQ(shown, popup);
        shownAt.push_back(at);
        return 40221; // Copy To Enchanting > Cast When Used
    });
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 120, 80, 0, frame.window.hwnd(), nullptr));
    ASSERT_EQ(shownAt.size(), 1u);
    EXPECT_EQ(shownAt[0].x, 120);
    EXPECT_TRUE(frame.commands.empty()); // posted, not sent
    ui::ProcessEvents();
    ASSERT_EQ(frame.commands.size(), 1u);
    EXPECT_EQ(frame.commands[0], 40221);
    // With TPM_RETURNCMD the command comes back instead.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, frame.window.hwnd(), nullptr), 40221);
    // Running the queue again shows that the returned command was not posted as well: the count
    // stays at 1.
    ui::ProcessEvents();
    EXPECT_EQ(frame.commands.size(), 1u);
    // A greyed item cannot be chosen.
    EnableMenuItem(popup, 40221, MF_BYCOMMAND | MF_GRAYED);
    // The chooser still answers 40221, so the 0 comes from the check of the item's state.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, frame.window.hwnd(), nullptr), 0);
    platform::ui::SetPopupChooser(previous);
    DestroyMenu(menu);
}

TEST(Menu, ItemsInsertedAndRemovedWhileAMenuIsShown) {
    HMENU menu = LoadMenuA(nullptr, "ObjPopup_P");
    HMENU popup = GetSubMenu(menu, 0);
    int before = GetMenuItemCount(popup);
    // With MF_BYCOMMAND the new item goes in front of 40239, the last one. If there were 5 items,
    // the new one takes position 4 and 40239 moves to 5.
    ASSERT_TRUE(InsertMenuA(popup, 40239, MF_BYCOMMAND | MF_STRING, 40236, "Toggle Auto-Calc"));
    EXPECT_EQ(GetMenuItemCount(popup), before + 1);
    EXPECT_EQ(GetMenuItemID(popup, before - 1), 40236u);
    EXPECT_EQ(GetMenuItemID(popup, before), 40239u);
    ASSERT_TRUE(RemoveMenu(popup, 40236, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(popup), before);
    DestroyMenu(menu);
}

TEST(Menu, AMalformedMenuBlockIsRefusedWithItsLine) {
    std::string error;
    // Lines count from 1, and the third is the MENUITEM that has a text but no command number.
    EXPECT_EQ(platform::ui::ParseMenuBlock("BAD MENU\nBEGIN\n  MENUITEM \"x\"\nEND\n", &error), nullptr);
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    // Here both blocks are left open, so the text ends before the menu does.
    EXPECT_EQ(platform::ui::ParseMenuBlock("BAD MENU\nBEGIN\n  POPUP \"x\"\n  BEGIN\n", &error), nullptr);
    EXPECT_EQ(LoadMenuA(nullptr, "NoSuchMenu"), nullptr);
}

TEST(Menu, WithoutAChooserAnOffscreenPopupChoosesNothingInsteadOfBlocking) {
    HMENU menu = LoadMenuA(nullptr, "DlgTPopup");
    ASSERT_NE(menu, nullptr);
    // Without a chooser and on an offscreen display nobody could close the pop-up, so waiting for
    // a choice would hang the test. The result 0 means that nothing was chosen.
    EXPECT_EQ(TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD, 10, 10, 0, nullptr, nullptr), 0);
    DestroyMenu(menu);
}

#pragma once
// Internal: what an HMENU points at, and the Qt menus built from it.
#include "platform/ui/Menu.h"

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class QWidget;

namespace platform::ui {

struct MenuItemData {
    win::UINT id = 0;
    std::string text;   // with "&" mnemonics and an optional "\t" shortcut text
    win::UINT flags = 0; // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP
    win::HMENU sub = nullptr;
};

struct MenuData {
    bool popup = false;
    std::vector<MenuItemData> items;
    win::HWND window = nullptr; // the window whose menu bar this is
    QPointer<QMenuBar> bar;
};

MenuData* MenuFromHandle(win::HMENU menu);
// Parses the text of a MENU block; null (and *error) on a syntax error.
win::HMENU ParseMenuBlock(const std::string& text, std::string* error = nullptr);

// Fills a Qt menu from a menu; commands go to `owner` as WM_COMMAND. The
// menu refreshes itself from the data each time it opens (after
// WM_INITMENUPOPUP to the owner), so state changes show at once.
void FillQMenu(QMenu* qmenu, win::HMENU menu, win::HWND owner);
// The menu bar widget of a window's menu, rebuilt from the data.
QMenuBar* BuildMenuBar(win::HMENU menu, win::HWND owner, QWidget* parent);

// Test hook: answers TrackPopupMenu without showing a menu (the command id, 0 for none).
using PopupChooser = std::function<win::UINT(win::HMENU menu, win::POINT at)>;
PopupChooser SetPopupChooser(PopupChooser chooser);

// Places a window's menu bar on its widget (called by SetMenu and at creation).
void AttachMenuBar(win::HWND hwnd, win::HMENU menu);

} // namespace platform::ui

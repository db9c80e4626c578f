/*
 * Registers the main window commands that open, show and minimise the Object Window and the Cell
 * View, and those that make the cell dialogs. The two browser windows share Open and
 * ShowOrMinimise, which work on a BrowserWindow entry describing the one in question. The check
 * mark of the window's View menu item is the memory of the toggle: ShowOrMinimise reads it to
 * choose what to do, and both functions set it to match the result.
 */
#include "shell/BrowserCommands.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "shell/CellDialogs.h"
#include "shell/CellView.h"
#include "shell/MainCommands.h"
#include "shell/ObjectWindow.h"
#include "shell/ShellState.h"

using namespace win;

namespace {

// A browser window that exists at most once: its template, procedure, open
// flag and handle, and its View menu item.
struct BrowserWindow {
    int templateId;
    DLGPROC procedure;
    // The flag and handle are references to the globals, so an entry built for one command sees
    // their current values. The code here reads them but never assigns them.
    bool& open;
    HWND& window;
    int viewItem;
};

BrowserWindow ObjectWindowEntry() {
    return {kObjectWindowTemplate, &ObjectWindowDlgProc, ObjectWindowOpen, ObjectWindow,
            kCmdViewObjectWindow};
}

BrowserWindow CellViewEntry() {
    return {kCellViewTemplate, &CellViewDlgProc, CellViewOpen, CellViewWindow, kCmdViewCellView};
}

void CheckViewItem(const BrowserWindow& browser, bool checked) {
    if (MainMenu)
        CheckMenuItem(MainMenu, static_cast<UINT>(browser.viewItem),
                      MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// Makes the window when it is closed, else shows it normally and activates it.
void Open(HWND frame, const BrowserWindow& browser) {
    // The window counts as closed if either test fails, so a flag still set for a handle that no
    // longer names a window leads to a new window.
    if (!browser.open || !IsWindow(browser.window)) {
        CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(browser.templateId), frame, browser.procedure,
                           0);
    } else {
        // SW_SHOWNORMAL also restores a minimised window, which activating alone would not do.
        ShowWindow(browser.window, SW_SHOWNORMAL);
        SetActiveWindow(browser.window);
    }
    // Needed for a window that was already open too, since minimising it from the View menu had
    // cleared the mark.
    CheckViewItem(browser, true);
}

// The View menu item: shows the window (making it when it was closed) or
// minimises it.
void ShowOrMinimise(HWND frame, const BrowserWindow& browser) {
    // With the window closed, the first use makes it and sets the mark; the second finds the mark,
    // minimises and clears it; the third finds an open window without mark and restores it.
    // Without a main menu this is false, so an open window is then shown and never minimised.
    const bool checked =
        MainMenu && (GetMenuState(MainMenu, static_cast<UINT>(browser.viewItem), MF_BYCOMMAND) & MF_CHECKED);
    if (!browser.open || !IsWindow(browser.window)) {
        Open(frame, browser);
    } else if (!checked) {
        ShowWindow(browser.window, SW_SHOWNORMAL);
        SetForegroundWindow(browser.window);
        CheckViewItem(browser, true);
    } else {
        ShowWindow(browser.window, SW_MINIMIZE);
        CheckViewItem(browser, false);
    }
}

bool OpenObjectWindowCommand(HWND frame, WPARAM, LPARAM) {
    Open(frame, ObjectWindowEntry());
    return false;
}

bool ViewObjectWindowCommand(HWND frame, WPARAM, LPARAM) {
    ShowOrMinimise(frame, ObjectWindowEntry());
    return false;
}

bool OpenCellViewCommand(HWND frame, WPARAM, LPARAM) {
    Open(frame, CellViewEntry());
    return false;
}

bool ViewCellViewCommand(HWND frame, WPARAM, LPARAM) {
    ShowOrMinimise(frame, CellViewEntry());
    return false;
}

// A new dialog each time: several may be open at once.
bool InteriorCellCommand(HWND frame, WPARAM, LPARAM) {
    CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(kInteriorCellTemplate), frame, &InteriorCellDlgProc,
                       0);
    return false;
}

bool ExteriorCellCommand(HWND frame, WPARAM, LPARAM) {
    CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(kExteriorCellTemplate), frame, &ExteriorCellDlgProc,
                       0);
    return false;
}

} // namespace

void RegisterBrowserWindowCommands() {
    RegisterMainCommand(kCmdInteriorCell, &InteriorCellCommand);
    RegisterMainCommand(kCmdExteriorCell, &ExteriorCellCommand);
    InstallCellView();
    RegisterMainCommand(kCmdCellView, &OpenCellViewCommand);
    // A second command number for the same handler: Open brings an open window forward instead of
    // making another.
    RegisterMainCommand(kCmdDefaultCellView, &OpenCellViewCommand);
    RegisterMainCommand(kCmdViewCellView, &ViewCellViewCommand);
    RegisterMainCommand(kCmdObjectWindow, &OpenObjectWindowCommand);
    RegisterMainCommand(kCmdDefaultObjectWindow, &OpenObjectWindowCommand);
    RegisterMainCommand(kCmdViewObjectWindow, &ViewObjectWindowCommand);
}

#pragma once
// Driving windows as a user would, for tests under Qt's offscreen platform:
// clicks, typing, picking combo entries, keys, and reading back what is shown.
// Every action goes through the real Qt widgets and their events.
#include "platform/ui/Windows.h"

#include <functional>
#include <string>

namespace platform::ui::test {

// Processes pending events (posted messages, deferred deletes, timers that are due).
void ProcessEvents(int milliseconds = 0);
// Runs the event loop until `done` holds or the time runs out; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 2000);

void Click(win::HWND control);       // a left click in the middle
void DoubleClick(win::HWND control); // on a list box: on its current item
void ClickAt(win::HWND window, int x, int y, int button = 1); // client coordinates; 1 left, 2 right, 3 middle
// A left double-click at client coordinates (a list view's row, by its LVM_GETITEMRECT).
void DoubleClickAt(win::HWND window, int x, int y);
// The parts of a drag, in client coordinates: a press, moves with the button
// held, a release; `control` holds Ctrl down for each event.
void PressAt(win::HWND window, int x, int y, int button = 1, bool control = false);
void MoveTo(win::HWND window, int x, int y, int button = 1, bool control = false); // button 0: none held
void ReleaseAt(win::HWND window, int x, int y, int button = 1, bool control = false);
void Focus(win::HWND control);
// Types text into an edit control (or an editable combo) that has the focus,
// key by key, after selecting all that was there when `replace` is set.
void Type(win::HWND control, const std::string& text, bool replace = true);
// Moves the focus away from `control` to the next control in tab order (the
// control sees WM_KILLFOCUS).
void LeaveControl(win::HWND control);
void PressKey(win::HWND target, int virtualKey, bool shift = false, bool control = false);
// One half of a key stroke, for keys held while others are pressed; the
// modifiers are those the event carries (a mask of the three below).
constexpr int ShiftKey = 1, ControlKey = 2, AltKey = 4;
void KeyDown(win::HWND target, int virtualKey, int modifiers = 0);
void KeyUp(win::HWND target, int virtualKey, int modifiers = 0);
// Picks the entry of a combo box or list box with this text, as a user would (by the popup or a click).
bool PickEntry(win::HWND comboOrList, const std::string& text);
void Wheel(win::HWND window, int delta);
// The close box of a top-level window (the window gets WM_CLOSE).
void Close(win::HWND window);

// What a control shows: its text (combo: the edit or selected entry; list: the selected entry).
std::string ShownText(win::HWND control);
bool IsShown(win::HWND hwnd); // visible on screen (the window and all its parents)

// Modal dialogs: the driver is called once the dialog is up (inside its loop)
// with the dialog's handle. It must end the dialog (EndDialog, or a click on a
// button that ends it). Returns the previous driver.
using DialogDriver = std::function<void(win::HWND)>;
DialogDriver SetDialogDriver(DialogDriver driver);
// The number of the template a dialog was made from (0 for a named or built one).
int DialogTemplateId(win::HWND dialog);

// Saves a window's current look to a PNG file (for screenshot tests).
bool GrabToFile(win::HWND hwnd, const std::string& path);

// The frame the window layer assumes around captioned top-level windows not
// shown yet (a test's stand-in for a window manager's frame; 0, 0 undoes it).
void SetKnownFrameExtra(int width, int height);

} // namespace platform::ui::test

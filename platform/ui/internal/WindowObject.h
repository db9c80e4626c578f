#pragma once
// Inside of the windowing layer: what a window handle stands for. Qt types are
// allowed here; only sources of platform/ui (and Qt-backed control classes
// added to it) include this header.
#include "platform/ui/Controls.h"
#include "platform/ui/Windows.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui::detail {

struct Window;

// Builds the Qt widget of a window of a built-in (Qt-backed) class. The widget
// gets `parentWidget` as its parent (null for a top-level window).
using CreateWidgetFn = QWidget* (*)(Window& window, QWidget* parentWidget);

struct WindowClass {
    std::string name;
    win::WNDCLASSEXA wc;
    std::string menuName;
    CreateWidgetFn createWidget = nullptr; // null: a window the procedure paints itself
    bool dialog = false;                   // windows of it are dialogs (the procedure is DefDlgProcA)
};

struct Window {
    win::HWND handle = nullptr;
    const WindowClass* cls = nullptr;
    win::WNDPROC proc = nullptr;
    win::LONG_PTR userData = 0;
    win::LONG_PTR id = 0;
    win::DWORD style = 0;
    win::DWORD exStyle = 0;
    win::HINSTANCE instance = nullptr;
    win::HMENU menu = nullptr;
    win::HWND parent = nullptr; // child windows
    win::HWND owner = nullptr;  // top-level windows
    std::vector<win::HWND> children; // z-order, top first (creation order)
    std::string text;
    QPointer<QWidget> widget;
    QObject* bridge = nullptr; // the event translator, owned by the widget
    std::map<int, win::LONG_PTR> extra; // window extra bytes by offset

    // Dialogs.
    bool isDialog = false;
    bool procWidget = false; // the widget is a ProcWidget: the procedure is all there is
    win::DLGPROC dlgProc = nullptr;
    win::LRESULT msgResult = 0;
    win::LONG_PTR dlgUser = 0;
    bool modal = false;
    bool ended = false;
    win::INT_PTR endResult = 0;
    int defId = 1;
    int templateId = 0;
    int baseUnitX = 6, baseUnitY = 13; // pixels per 4 horizontal / 8 vertical dialog units

    // State.
    bool creating = true;
    bool destroying = false;
    bool hasFocus = false;
    bool reachedDefault = false; // the class procedure got the message delivered from an event
    std::vector<QPointer<QWidget>> disabledParts; // of a disabled top-level window
    int quiet = 0; // notifications of built-in controls are held back while > 0
    bool minimized = false;
    bool maximized = false;

    // Painting: the procedure draws into `surface`, which the widget shows.
    QImage surface;
    QRect invalid;
    bool eraseOnPaint = true;
    bool painting = false;
};

// Handle table. Handles are never reused.
Window* Find(win::HWND hwnd);
std::shared_ptr<Window> Hold(win::HWND hwnd);
Window* FromWidget(const QWidget* widget); // the widget or its nearest ancestor that is a window
std::vector<win::HWND> AllWindows();         // creation order
std::vector<win::HWND> TopLevelWindows();    // creation order

// Classes.
const WindowClass* FindClass(std::string_view name);
void RegisterBuiltInClass(const char* name, win::WNDPROC proc, CreateWidgetFn create, win::UINT style = 0);
void EnsureBuiltInClasses();

// Messages.
win::LRESULT Deliver(Window& window, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// Delivers a message that stands for a Qt input event; true when the class
// procedure saw it (then Qt's own handling of the event goes on).
bool DeliverEvent(Window& window, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// Call at the top of a built-in class procedure.
void MarkDefaultReached(win::HWND hwnd);
// WM_COMMAND to the parent with the control's id and a notification code.
void NotifyParent(Window& control, win::WORD code);
// WM_NOTIFY to the parent; `hdr` is filled in (hwndFrom, idFrom, code).
win::LRESULT NotifyParentNm(Window& control, win::NMHDR* hdr, win::UINT code);
win::HWND ParentOrOwner(const Window& window);

// Widgets.
QWidget* WidgetOf(win::HWND hwnd);
// Enabled state as the program sees it. A top-level window is disabled by
// disabling its own parts only: Qt would disable the windows it owns too.
bool Enabled(const Window& window);
void SetEnabled(Window& window, bool enable);
win::HWND HandleOf(const QWidget* widget);
// Puts the event translator on `widget` (a window's widget or one of its parts).
void Bridge(Window& window, QWidget* widget);
// Text conversion: the program's strings are 8-bit; each byte maps to one character.
QString ToQ(const char* text, int length = -1);
QString ToQ(const std::string& text);
std::string FromQ(const QString& text);

// The surface a window's procedure paints on, sized to the widget.
QImage& Surface(Window& window);
void ShowSurface(Window& window); // schedule a repaint that shows the surface

// Dialog units to pixels for a window that is a dialog (or its nearest dialog ancestor).
QRect DialogUnitsToPixels(const Window& dialog, int x, int y, int cx, int cy);

bool ApplicationReady(); // a QApplication exists (a warning is printed once otherwise)

// While a key event is delivered, GetKeyState reports its Shift, Ctrl and Alt
// as held (as on Windows, where the state follows the messages): the keyboard's
// own state does not show them for events sent by code or from another display.
class KeyEventModifiers {
public:
    explicit KeyEventModifiers(Qt::KeyboardModifiers modifiers);
    ~KeyEventModifiers();
    KeyEventModifiers(const KeyEventModifiers&) = delete;
    KeyEventModifiers& operator=(const KeyEventModifiers&) = delete;
    static Qt::KeyboardModifiers Current();

private:
    Qt::KeyboardModifiers previous_;
};

} // namespace platform::ui::detail

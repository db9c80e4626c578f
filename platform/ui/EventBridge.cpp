// Qt events to window messages: mouse, wheel, keys, focus, size, move, close
// and activation. Built-in controls see the messages first; when their
// procedure was replaced and the replacement did not pass a message on, Qt's
// own handling of the event is skipped too.
#include "platform/ui/internal/WindowObject.h"

#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWheelEvent>

using namespace win;
using namespace platform::ui::detail;

namespace platform::ui::detail {

// Turns Qt events on a window's widgets into window messages for its procedure. Bridge attaches
// one event filter per window; eventFilter sorts the events, and Mouse, Wheel and Key translate
// them and hand them to Send, whose answer tells Qt whether the event is used up. Focus goes
// through CheckFocusChange, which compares Qt's focus widget with the window's stored state.
// Modifiers of key and mouse button events sit in file-level state that scope objects set and put
// back, so nested events do not disturb the outer one. keyDown records the last press or release
// per virtual key.
bool keyDown[256] = {};
// The modifiers of the key or mouse event being handled: a test's synthetic
// events carry them without the window system knowing.
Qt::KeyboardModifiers eventModifiers;

// Holds an event's modifiers while the event is handled.
struct ModifierScope {
    explicit ModifierScope(Qt::KeyboardModifiers m) : previous(eventModifiers) { eventModifiers = m; }
    ~ModifierScope() { eventModifiers = previous; }
    ModifierScope(const ModifierScope&) = delete;
    ModifierScope& operator=(const ModifierScope&) = delete;
    Qt::KeyboardModifiers previous;
};

namespace {
Qt::KeyboardModifiers deliveredKeyModifiers;
}

// Kept apart from eventModifiers: this value is set for key events alone, so Current does not
// report the modifiers of a mouse event. The destructor puts the outer value back when key events
// nest.
KeyEventModifiers::KeyEventModifiers(Qt::KeyboardModifiers modifiers) : previous_(deliveredKeyModifiers) {
    deliveredKeyModifiers = modifiers;
}
KeyEventModifiers::~KeyEventModifiers() {
    deliveredKeyModifiers = previous_;
}
Qt::KeyboardModifiers KeyEventModifiers::Current() {
    return deliveredKeyModifiers;
}

// Gives 0 for a key without a mapping; Key then relies on the event's text. The keypad flag splits
// keys that Qt treats as one: 5 is '5' on the main row and VK_NUMPAD0 + 5 on the keypad.
int VirtualKey(const QKeyEvent* e) {
    int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return (e->modifiers() & Qt::KeypadModifier) ? VK_NUMPAD0 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    // Off the keypad, Qt names the character while a virtual key names the key: * sits on the 8
    // key of a US keyboard.
    case Qt::Key_Asterisk: return (e->modifiers() & Qt::KeypadModifier) ? VK_MULTIPLY : '8';
    case Qt::Key_Plus: return (e->modifiers() & Qt::KeypadModifier) ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return (e->modifiers() & Qt::KeypadModifier) ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Slash: return (e->modifiers() & Qt::KeypadModifier) ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Period: return (e->modifiers() & Qt::KeypadModifier) ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Semicolon: return VK_OEM_1;
    case Qt::Key_QuoteLeft: return VK_OEM_3;
    case Qt::Key_BracketLeft: return VK_OEM_4;
    case Qt::Key_Backslash: return VK_OEM_5;
    case Qt::Key_BracketRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: return VK_OEM_7;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return 0;
    }
}

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM k = 0;
    if (buttons & Qt::LeftButton)
        k |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        k |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        k |= MK_CONTROL;
    return k;
}

// Going through short keeps the sign of points left of or above the origin: -5 is packed as 0xFFFB
// and reads back as -5. Coordinates must fit in 16 bits.
LPARAM PointParam(int x, int y) { return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y))); }

bool HandleDialogKey(Window& dialog, int vk); // Dialogs.cpp
void CheckFocusChange(Window& w, bool in);     // below

} // namespace platform::ui::detail

namespace {

class EventBridge : public QObject {
public:
    EventBridge(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}

    // Returning true stops Qt's own handling of the event. For mouse, wheel and key events the
    // answer comes from the translating method; size, move, focus and activation are reported and
    // still go on to Qt.
    bool eventFilter(QObject* obj, QEvent* e) override {
        // Held for the whole event: a procedure may destroy the window meanwhile.
        std::shared_ptr<Window> keep = Hold(hwnd_);
        Window* w = keep.get();
        if (!w || w->destroying)
            return false;
        QWidget* source = qobject_cast<QWidget*>(obj);
        if (!source)
            return false;
        // A disabled top-level window takes no input itself (its parts are disabled by Qt).
        if (source == w->widget && !(w->style & WS_CHILD) && (w->style & WS_DISABLED) && w->procWidget) {
            switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return true;
            default:
                break;
            }
        }
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return Mouse(*w, source, static_cast<QMouseEvent*>(e));
        case QEvent::Wheel:
            return Wheel(*w, static_cast<QWheelEvent*>(e));
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return Key(*w, source, static_cast<QKeyEvent*>(e));
        case QEvent::FocusIn:
            CheckFocusChange(*w, true);
            return false;
        case QEvent::FocusOut:
            CheckFocusChange(*w, false);
            return false;
        case QEvent::Resize:
            if (source == w->widget && !w->creating) {
                QSize s = static_cast<QResizeEvent*>(e)->size();
                WPARAM kind = w->widget->isMinimized() ? SIZE_MINIMIZED
                              : w->widget->isMaximized() ? SIZE_MAXIMIZED
                                                         : SIZE_RESTORED;
                // A state change may already have sent this size and state; comparing with the
                // last values sent avoids a second identical WM_SIZE.
                if (s != lastSize_ || kind != lastKind_) {
                    // Classes that redraw on resize repaint all, not only the newly shown strip.
                    if (w->procWidget && (w->cls->wc.style & (CS_HREDRAW | CS_VREDRAW)))
                        w->widget->update();
                    lastSize_ = s;
                    lastKind_ = kind;
                    Deliver(*w, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(s.width()), static_cast<WORD>(s.height())));
                }
            }
            return false;
        case QEvent::Move:
            if (source == w->widget && !w->creating) {
                QPoint p = (w->style & WS_CHILD) ? w->widget->pos() : w->widget->mapToGlobal(QPoint(0, 0));
                Deliver(*w, WM_MOVE, 0, PointParam(p.x(), p.y()));
            }
            return false;
        case QEvent::WindowStateChange:
            if (source == w->widget) {
                w->minimized = w->widget->isMinimized();
                w->maximized = w->widget->isMaximized();
                WPARAM kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
                if (kind != lastKind_) {
                    lastKind_ = kind;
                    QSize s = w->widget->size();
                    lastSize_ = s;
                    Deliver(*w, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(s.width()), static_cast<WORD>(s.height())));
                }
            }
            return false;
        case QEvent::Close:
            // The event is refused before WM_CLOSE goes out, because that message may destroy the
            // widget. Returning true keeps Qt from closing it by itself, so a procedure that does
            // nothing leaves the window open.
            if (source == w->widget && !(w->style & WS_CHILD)) {
                // The procedure decides (DefWindowProc destroys the window).
                e->ignore();
                Deliver(*w, WM_CLOSE, 0, 0);
                return true;
            }
            return false;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            if (source == w->widget && !(w->style & WS_CHILD))
                Deliver(*w, WM_ACTIVATE, e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
            return false;
        default:
            return false;
        }
    }

private:
    bool Mouse(Window& w, QWidget* source, QMouseEvent* e) {
        UINT msg = 0;
        Qt::MouseButton b = e->button();
        ModifierScope modifiers(e->modifiers());
        // Without CS_DBLCLKS, and outside dialogs, the second press of a double click arrives as
        // an ordinary button-down, so fast clicking is not lost.
        bool dbl = e->type() == QEvent::MouseButtonDblClick && (w.cls->wc.style & CS_DBLCLKS || w.isDialog);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            msg = b == Qt::LeftButton    ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)
                  : b == Qt::RightButton ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN)
                  : b == Qt::MiddleButton ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN)
                                          : 0;
            break;
        case QEvent::MouseButtonRelease:
            msg = b == Qt::LeftButton ? WM_LBUTTONUP : b == Qt::RightButton ? WM_RBUTTONUP : b == Qt::MiddleButton ? WM_MBUTTONUP : 0;
            break;
        default:
            msg = WM_MOUSEMOVE;
            break;
        }
        if (!msg)
            return false;
        // A click on a window the procedure paints gives it the focus, as a click on a control does.
        if (e->type() == QEvent::MouseButtonPress && w.procWidget && source == w.widget &&
            (!w.isDialog || !GetNextDlgTabItem(w.handle, nullptr, FALSE)))
            w.widget->setFocus(Qt::MouseFocusReason);
        // Messages use the coordinates of the window's own widget. A viewport at (1, 1) inside an
        // edit turns its point (10, 5) into (11, 6).
        QPoint p = source == w.widget ? e->position().toPoint() : source->mapTo(w.widget, e->position().toPoint());
        if (msg == WM_MOUSEMOVE && w.procWidget && !GetCapture())
            Deliver(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w.handle), MAKELPARAM(HTCLIENT, static_cast<WORD>(msg)));
        // WM_SETCURSOR or the focus change may have destroyed the window. The object is still held
        // by eventFilter, but the button or move message has no receiver left.
        if (!IsWindow(w.handle))
            return true;
        return Send(w, msg, MouseKeys(e->buttons(), e->modifiers()), PointParam(p.x(), p.y()));
    }

    bool Wheel(Window& w, QWheelEvent* e) {
        int delta = e->angleDelta().y();
        if (delta == 0)
            return false;
        // Unlike the button messages, the wheel carries screen coordinates. The signed delta sits
        // in the high word: -120 becomes 0xFF88.
        QPoint g = e->globalPosition().toPoint();
        WPARAM wp = MAKEWPARAM(static_cast<WORD>(MouseKeys(e->buttons(), e->modifiers())), static_cast<WORD>(static_cast<short>(delta)));
        return Send(w, WM_MOUSEWHEEL, wp, PointParam(g.x(), g.y()));
    }

    bool Key(Window& w, QWidget* source, QKeyEvent* e) {
        KeyEventModifiers modifiers(e->modifiers());
        int vk = VirtualKey(e);
        bool press = e->type() == QEvent::KeyPress;
        ModifierScope eventScope(e->modifiers());
        if (vk > 0 && vk < 256)
            keyDown[vk] = press;
        QWidget* focus = QApplication::focusWidget();
        // Qt passes a key that a child ignored up to its parents. Such a key is not direct: it
        // must not reach this window's procedure as if it had been typed here.
        bool direct = focus == source || (focus && focus->focusProxy() == source) || !focus;
        if (!direct) {
            // A key that a child control did not use: dialog navigation for dialogs.
            if (press && w.isDialog && source == w.widget && !(w.style & WS_CHILD) &&
                (w.modal || (w.style & DS_MODALFRAME)))
                return HandleDialogKey(w, vk);
            return false;
        }
        if (press && w.isDialog && source == w.widget && (vk == VK_RETURN || vk == VK_ESCAPE) &&
            (w.modal || (w.style & DS_MODALFRAME)))
            return HandleDialogKey(w, vk);
        if (vk == 0 && e->text().isEmpty())
            return false;
        bool alt = e->modifiers() & Qt::AltModifier;
        // Bit 0 is a repeat count of 1, bit 29 marks Alt, bit 30 a key that was already down, bit
        // 31 a release. Releasing a key with Alt held gives 0xE0000001, an auto-repeated press
        // without Alt 0x40000001.
        LPARAM lp = 1 | (e->isAutoRepeat() ? (1 << 30) : 0) | (press ? 0 : (3u << 30)) | (alt ? (1 << 29) : 0);
        bool passOn = true;
        if (vk)
            passOn = !Send(w, press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP),
                           static_cast<WPARAM>(vk), lp);
        // If the key message was consumed, no character message follows it from here. A key with
        // text but no virtual key, such as !, goes straight to the character message. The window
        // is checked because the key message may have destroyed it.
        if (press && IsWindow(w.handle) && !e->text().isEmpty() && !(vk && !passOn)) {
            // One message goes out per byte of the converted text; the unsigned cast keeps bytes
            // above 127 from turning into huge wParam values.
            std::string chars = FromQ(e->text());
            for (char c : chars)
                if (Send(w, alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), lp))
                    passOn = false;
        }
        return !passOn;
    }

    // Delivers the message; true means "consumed" for Qt.
    bool Send(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
        // A window drawn by its procedure has no Qt behaviour to fall back on, so the event counts
        // as consumed whatever the procedure returns. For a built-in control, DeliverEvent tells
        // whether Qt goes on with it.
        if (w.procWidget) {
            Deliver(w, msg, wp, lp); // the procedure is all there is
            return true;
        }
        return !DeliverEvent(w, msg, wp, lp);
    }

    HWND hwnd_;
    // An impossible size, so the first resize after creation is reported even when the state is
    // unchanged.
    QSize lastSize_{-1, -1};
    WPARAM lastKind_ = SIZE_RESTORED;
};

} // namespace

namespace platform::ui::detail {

// Qt reports focus per widget, and one window may own several, such as an edit and its viewport. A
// message goes out when the stored hasFocus changes, so repeated events are dropped.
void CheckFocusChange(Window& w, bool in) {
    bool has = false;
    if (QWidget* f = QApplication::focusWidget())
        has = FromWidget(f) == &w;
    if (!in && has)
        return; // focus moved between parts of one control
    if (in && !has)
        return;
    if (w.hasFocus == in)
        return;
    // Stored before the message, so that a procedure that moves the focus again meets the new
    // state.
    w.hasFocus = in;
    if (in) {
        Deliver(w, WM_SETFOCUS, 0, 0);
    } else {
        HWND next = nullptr;
        if (Window* n = FromWidget(QApplication::focusWidget()))
            next = n->handle;
        Deliver(w, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    }
}

// One bridge serves the window's widgets, so the last size and state are shared. Qt moves a filter
// installed twice on a widget instead of adding it again, so a repeated call does not double the
// messages.
void Bridge(Window& window, QWidget* widget) {
    QObject* bridge = window.bridge;
    if (!bridge) {
        bridge = new EventBridge(window.handle, window.widget ? window.widget.data() : widget);
        window.bridge = bridge;
    }
    widget->installEventFilter(bridge);
}

} // namespace platform::ui::detail

// Test driving through the real widgets (events sent as a user's would be).
#include "platform/ui/UiTest.h"

#include "platform/ui/internal/WindowObject.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QThread>
#include <QWheelEvent>

using namespace win;
using namespace platform::ui::detail;

namespace platform::ui::detail {
// ProcessEvents calls this after each pass of the event loop, so destroyed widgets are cleared up
// while a test waits.
void DeleteDestroyedWidgets();
}

namespace platform::ui::test {

namespace {

// Delivers one event synchronously: its handlers have run by the time this returns. `local` is in
// the target's own coordinates, and `buttons` is the state after the event, so a release passes
// NoButton there.
void SendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QPointF global = target->mapToGlobal(QPointF(local));
    QMouseEvent e(type, QPointF(local), global, button, buttons, mods);
    QApplication::sendEvent(target, &e);
}

// The widget that receives mouse input for a window (a list's viewport, for example).
QWidget* MouseTarget(QWidget* w) {
    // sendEvent does no hit testing, so an event meant for the contents of a scroll area has to be
    // addressed to its viewport here.
    if (auto* view = qobject_cast<QAbstractScrollArea*>(w))
        return view->viewport();
    return w;
}

// An editable combo box takes its typing in the inner line edit. A combo without one has a null
// lineEdit() and gets the keys itself.
QWidget* KeyTarget(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        return c->lineEdit();
    return w;
}

// Numbers other than 2 and 3 mean the left button, 0 included, so a caller that allows "no button"
// must test for 0 first, as MouseAt does.
Qt::MouseButton ButtonOf(int b) { return b == 2 ? Qt::RightButton : b == 3 ? Qt::MiddleButton : Qt::LeftButton; }

// Maps a virtual key to a Qt key and writes the character it types, if it has one. For 'A' (65)
// the text is "a" (65 + 32 = 97) and the result Key_A. Keys such as the arrows leave `text` as it
// was, and an unmapped key gives 0.
int QtKey(int vk, QString* text) {
    if (vk >= 'A' && vk <= 'Z') {
        *text = QString(QChar(vk + 32));
        return Qt::Key_A + (vk - 'A');
    }
    if (vk >= '0' && vk <= '9') {
        *text = QString(QChar(vk));
        return Qt::Key_0 + (vk - '0');
    }
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_RETURN: *text = QStringLiteral("\r"); return Qt::Key_Return;
    case VK_ESCAPE: *text = QString(QChar(27)); return Qt::Key_Escape;
    case VK_TAB: *text = QStringLiteral("\t"); return Qt::Key_Tab;
    case VK_BACK: *text = QString(QChar(8)); return Qt::Key_Backspace;
    case VK_SPACE: *text = QStringLiteral(" "); return Qt::Key_Space;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_PAUSE: return Qt::Key_Pause;
    case VK_SNAPSHOT: return Qt::Key_Print;
    case VK_SCROLL: return Qt::Key_ScrollLock;
    default: return 0;
    }
}

// Sends a whole stroke, press then release, to the same widget with the same modifiers.
void SendKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

} // namespace

// The body runs before the time is tested, so the default of 0 still makes one full pass, without
// sleeping. A positive time repeats passes until it has elapsed.
void ProcessEvents(int milliseconds) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        DeleteDestroyedWidgets();
        if (milliseconds > 0)
            QThread::msleep(1);
    } while (t.elapsed() < milliseconds);
}

// The condition is tested before the clock, so one that already holds returns true without running
// any events, and one met during the last pass still counts as success.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// The negative x asks ClickAt for the centre; y is then ignored.
void Click(HWND control) { ClickAt(control, -1, -1, 1); }

void ClickAt(HWND hwnd, int x, int y, int button) {
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    QWidget* target = MouseTarget(w);
    // Callers give window coordinates, but the event needs those of the target. If a viewport sits
    // at (2, 2) in its window, the point (10, 10) becomes (8, 8).
    QPoint p = x < 0 ? target->rect().center() : target->mapFrom(w, QPoint(x, y));
    // Parts of a control (the arrows of an up-down control) get the click themselves.
    if (QWidget* part = target->childAt(p)) {
        // The point must be mapped while `target` still names the outer widget, so this comes
        // before the switch to the part.
        p = part->mapFrom(target, p);
        target = part;
    }
    Qt::MouseButton b = ButtonOf(button);
    SendMouse(target, QEvent::MouseButtonPress, p, b, b);
    // The press can run handlers that destroy the window, so the handle is tested again before the
    // release is sent.
    if (IsWindow(hwnd) && target)
        SendMouse(target, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
}

void DoubleClickAt(HWND hwnd, int x, int y) {
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    QWidget* target = MouseTarget(w);
    const QPoint p = target->mapFrom(w, QPoint(x, y));
    SendMouse(target, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    // Qt delivers a double click in place of the second press, so the full sequence is press,
    // release, double click, release.
    SendMouse(target, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    if (IsWindow(hwnd))
        SendMouse(target, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

namespace {
// Sends a single mouse event for the drag functions. It goes to the window's widget or viewport
// with no search for a child part, so the events of one drag reach the same target even when the
// point leaves it.
void MouseAt(HWND hwnd, QEvent::Type type, int x, int y, int button, bool held, bool control) {
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    QWidget* target = MouseTarget(w);
    const Qt::MouseButton b = button ? ButtonOf(button) : Qt::NoButton;
    // Qt reports no causing button for a move, just the held ones. MoveTo with button 1 sends
    // NoButton and a held LeftButton; ReleaseAt with button 1 sends LeftButton and nothing held.
    SendMouse(target, type, target->mapFrom(w, QPoint(x, y)), type == QEvent::MouseMove ? Qt::NoButton : b,
              held ? Qt::MouseButtons(b) : Qt::MouseButtons(Qt::NoButton),
              control ? Qt::ControlModifier : Qt::NoModifier);
}
} // namespace

void PressAt(HWND hwnd, int x, int y, int button, bool control) {
    MouseAt(hwnd, QEvent::MouseButtonPress, x, y, button, true, control);
}

void MoveTo(HWND hwnd, int x, int y, int button, bool control) {
    MouseAt(hwnd, QEvent::MouseMove, x, y, button, button != 0, control);
}

void ReleaseAt(HWND hwnd, int x, int y, int button, bool control) {
    MouseAt(hwnd, QEvent::MouseButtonRelease, x, y, button, false, control);
}

void DoubleClick(HWND control) {
    QWidget* w = WidgetOf(control);
    if (!w)
        return;
    QWidget* target = MouseTarget(w);
    QPoint p = target->rect().center();
    // The item's rectangle is in viewport coordinates, which is what the target expects. Without a
    // current item the click lands in the middle of the viewport.
    if (auto* l = qobject_cast<QListWidget*>(w); l && l->currentItem())
        p = l->visualItemRect(l->currentItem()).center();
    SendMouse(target, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    SendMouse(target, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

void Focus(HWND control) {
    QWidget* w = WidgetOf(control);
    if (!w)
        return;
    // Qt gives a widget the keyboard focus only within the active window, so the top-level window
    // is shown and activated before setFocus. The closing ProcessEvents lets queued results of the
    // change run before the caller goes on.
    QWidget* top = w->window();
    if (!top->isVisible())
        top->show();
    QApplication::setActiveWindow(top);
    top->activateWindow();
    KeyTarget(w)->setFocus(Qt::TabFocusReason);
    ProcessEvents();
}

void Type(HWND control, const std::string& text, bool replace) {
    QWidget* w = WidgetOf(control);
    if (!w)
        return;
    Focus(control);
    QWidget* target = KeyTarget(w);
    // With everything selected, the first typed character replaces the old text. An empty `text`
    // sends no key, so the old content stays and is merely selected.
    if (replace) {
        if (auto* e = qobject_cast<QLineEdit*>(target))
            e->selectAll();
        if (auto* e = qobject_cast<QPlainTextEdit*>(target))
            e->selectAll();
    }
    // Each char is converted and sent as its own stroke, so the control sees every intermediate
    // text.
    for (char c : text) {
        QString s = ToQ(&c, 1);
        // Qt's letter codes are those of the capitals, so 'b' must be mapped to Key_B. For ASCII
        // punctuation the Qt code equals the character, for example 46 for '.'; the unsigned cast
        // keeps bytes above 127 from turning negative.
        int key = 0;
        if (c >= 'a' && c <= 'z')
            key = Qt::Key_A + (c - 'a');
        else if (c >= 'A' && c <= 'Z')
            key = Qt::Key_A + (c - 'A');
        else if (c >= '0' && c <= '9')
            key = Qt::Key_0 + (c - '0');
        else if (c == ' ')
            key = Qt::Key_Space;
        else if (c == '\n')
            key = Qt::Key_Return;
        else
            key = static_cast<unsigned char>(c);
        // The Return key carries a carriage return as its text, the same as QtKey gives for
        // VK_RETURN.
        if (c == '\n')
            s = QStringLiteral("\r");
        SendKey(target, key, s,
                (c >= 'A' && c <= 'Z') ? Qt::ShiftModifier : Qt::NoModifier);
        // A key may close the window, so the rest of the text is dropped once the handle is no
        // longer valid.
        if (!IsWindow(control))
            return;
    }
}

void LeaveControl(HWND control) {
    QWidget* w = WidgetOf(control);
    if (!w)
        return;
    // The control must hold the focus first, otherwise it would have none to lose.
    Focus(control);
    QWidget* next = w->nextInFocusChain();
    // The focus chain is a ring, so coming back to `w` means nothing else can take the focus.
    // Widgets inside the control are skipped, since moving to one of them would not leave it.
    while (next && next != w && (!next->isVisible() || !next->isEnabled() || next->focusPolicy() == Qt::NoFocus ||
                                 w->isAncestorOf(next) || next->window() != w->window()))
        next = next->nextInFocusChain();
    if (next && next != w)
        next->setFocus(Qt::TabFocusReason);
    else
        w->clearFocus();
    ProcessEvents();
}

// Sends a full stroke to the widget that takes the window's typing. Unlike Focus, it neither shows
// the window nor processes events afterwards.
void PressKey(HWND hwnd, int vk, bool shift, bool control) {
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    QString text;
    int key = QtKey(vk, &text);
    Qt::KeyboardModifiers mods;
    if (shift)
        mods |= Qt::ShiftModifier;
    if (control) {
        mods |= Qt::ControlModifier;
        // With Ctrl held the key should arrive as a command, not as a character to insert.
        text.clear();
    }
    QWidget* target = KeyTarget(w);
    // The focus is moved only when it is elsewhere, so a run of keys to one control causes no
    // focus changes in between.
    if (QApplication::focusWidget() != target) {
        QApplication::setActiveWindow(target->window());
        target->setFocus(Qt::OtherFocusReason);
    }
    SendKey(target, key, text, mods);
}

namespace {

// Sends just the press or just the release. Modifiers come from the mask alone and are not
// remembered between calls: after KeyDown with VK_SHIFT, the next key needs ShiftKey in its own
// mask. A mask of 3 sets Shift and Ctrl, and the Ctrl bit clears the text.
void SendKeyHalf(HWND hwnd, int vk, int modifiers, bool press) {
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    QString text;
    const int key = QtKey(vk, &text);
    Qt::KeyboardModifiers mods;
    if (modifiers & ShiftKey)
        mods |= Qt::ShiftModifier;
    if (modifiers & ControlKey)
        mods |= Qt::ControlModifier;
    if (modifiers & AltKey)
        mods |= Qt::AltModifier;
    if (modifiers & (ControlKey | AltKey))
        text.clear();
    QWidget* target = KeyTarget(w);
    if (QApplication::focusWidget() != target) {
        QApplication::setActiveWindow(target->window());
        target->setFocus(Qt::OtherFocusReason);
    }
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &e);
}

} // namespace

void KeyDown(HWND target, int virtualKey, int modifiers) {
    SendKeyHalf(target, virtualKey, modifiers, true);
}

void KeyUp(HWND target, int virtualKey, int modifiers) {
    SendKeyHalf(target, virtualKey, modifiers, false);
}

// Matches the whole text without regard to case and takes the first match. Returns false for an
// unknown entry, another kind of control or an invalid handle, and otherwise whether the click
// really selected the entry.
bool PickEntry(HWND hwnd, const std::string& text) {
    QWidget* w = WidgetOf(hwnd);
    QString t = ToQ(text);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        int i = c->findText(t, Qt::MatchFixedString);
        if (i < 0)
            return false;
        Focus(hwnd);
        // Open the list and click the entry, as a user does.
        c->showPopup();
        // Lets the popup finish opening before the entry's rectangle is read from it.
        ProcessEvents();
        QAbstractItemView* view = c->view();
        QModelIndex index = view->model()->index(i, c->modelColumn(), view->rootIndex());
        view->scrollTo(index);
        QRect r = view->visualRect(index);
        QWidget* vp = view->viewport();
        SendMouse(vp, QEvent::MouseButtonPress, r.center(), Qt::LeftButton, Qt::LeftButton);
        SendMouse(vp, QEvent::MouseButtonRelease, r.center(), Qt::LeftButton, Qt::NoButton);
        ProcessEvents();
        // Keeps the popup from staying open over later steps if the click did not close it.
        if (view->isVisible())
            c->hidePopup();
        return c->currentIndex() == i;
    }
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        auto items = l->findItems(t, Qt::MatchFixedString);
        if (items.isEmpty())
            return false;
        Focus(hwnd);
        // The entry has to be scrolled into view before its rectangle is read, or the click could
        // fall outside the viewport.
        l->scrollToItem(items.front());
        QRect r = l->visualItemRect(items.front());
        SendMouse(l->viewport(), QEvent::MouseButtonPress, r.center(), Qt::LeftButton, Qt::LeftButton);
        SendMouse(l->viewport(), QEvent::MouseButtonRelease, r.center(), Qt::LeftButton, Qt::NoButton);
        return l->currentItem() == items.front();
    }
    return false;
}

void Wheel(HWND hwnd, int delta) {
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    QWidget* target = MouseTarget(w);
    QPointF local = target->rect().center();
    // The delta is passed as a vertical angle in Qt's units, where 120 is one notch of a common
    // wheel and a positive value turns away from the user.
    QWheelEvent e(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

void Close(HWND hwnd) {
    // close() sends a close event that the window may refuse, so the window can still be open
    // afterwards.
    if (QWidget* w = WidgetOf(hwnd))
        w->close();
}

std::string ShownText(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return {};
    if (auto* c = qobject_cast<QComboBox*>(w))
        return FromQ(c->currentText());
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->currentItem() ? FromQ(l->currentItem()->text()) : std::string();
    // displayText gives the mask characters of a password field, so the result is what a user
    // sees, not the stored text.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return FromQ(e->displayText());
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return FromQ(e->toPlainText());
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return FromQ(b->text());
    if (auto* lab = qobject_cast<QLabel*>(w))
        return FromQ(lab->text());
    return FromQ(w->windowTitle());
}

bool IsShown(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    return w && w->isVisible();
}

bool GrabToFile(HWND hwnd, const std::string& path) {
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return false;
    // grab() renders the widget and its children into a pixmap instead of copying the screen. The
    // result is false if the file could not be written.
    return w->grab().save(QString::fromStdString(path), "PNG");
}

} // namespace platform::ui::test

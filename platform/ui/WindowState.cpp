// Text, enabled state, visibility and geometry of windows.
#include "platform/ui/internal/WindowObject.h"

#include "platform/ui/Gdi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

using namespace win;
using namespace platform::ui::detail;

namespace {

QPoint ScreenOrigin(Window& w) {
    // The client area's top-left corner in screen coordinates.
    return w.widget ? w.widget->mapToGlobal(QPoint(0, 0)) : QPoint();
}

void CenterOn(Window& w, QWidget* on) {
    if (!w.widget)
        return;
    // Centres on the given widget's frame, else on the work area of the primary screen, else on a
    // fixed area when there is no screen.
    QRect area = on ? on->frameGeometry()
                    : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1280, 1024));
    QRect frame = w.widget->frameGeometry();
    // Example: the area (0,0) sized 1280x1024 has its centre at (639,511), so a 400x300 frame goes
    // to (439,361). The frame size is used because move() places a top-level window's outer
    // corner.
    w.widget->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

// The frame a window manager puts around a top-level window is known only
// once such a window is shown. The last frame seen stands in for a captioned
// window not shown yet, so a placement made before the first show means the
// same outer size as one made after it (else the window comes back larger by
// its frame each time its stored placement is applied).
QSize& KnownFrameExtra() {
    static QSize extra(0, 0);
    return extra;
}

// Gives how much larger the outer size is than the widget's own. The widget must exist. Asking
// about a visible window also refreshes the remembered frame, so this is not a pure query.
QSize FrameExtra(const Window& w) {
    QWidget* widget = w.widget;
    const QSize measured = widget->frameGeometry().size() - widget->size();
    if (widget->isVisible()) {
        // A visible window without a frame must not wipe the remembered one, so a zero measurement
        // is returned but not stored.
        if (measured.width() > 0 || measured.height() > 0)
            KnownFrameExtra() = measured;
        return measured;
    }
    // A hidden window's own measurement is used when it has one; a window without a caption is
    // never given the remembered frame.
    if (measured.width() > 0 || measured.height() > 0 || !(w.style & WS_CAPTION))
        return measured;
    return KnownFrameExtra();
}

} // namespace

namespace platform::ui::test {

// Lets a test choose the remembered frame without a window manager having to draw one.
void SetKnownFrameExtra(int width, int height) { KnownFrameExtra() = QSize(width, height); }

} // namespace platform::ui::test

namespace platform::ui::detail {

bool Enabled(const Window& w) {
    // For a top-level window the style bit decides, because SetEnabled disables the parts inside
    // it and leaves the widget itself enabled. A child asks Qt, whose answer also covers disabled
    // ancestors.
    if (!(w.style & WS_CHILD))
        return !(w.style & WS_DISABLED);
    return w.widget && w.widget->isEnabled();
}

void SetEnabled(Window& w, bool enable) {
    if (enable)
        w.style &= ~WS_DISABLED;
    else
        w.style |= WS_DISABLED;
    if (!w.widget)
        return;
    if (w.style & WS_CHILD) {
        w.widget->setEnabled(enable);
        return;
    }
    if (!enable) {
        // Disables the direct child widgets that are enabled now and records them. Child windows
        // of their own, such as a dialog shown over this one, are skipped and stay usable. A
        // second disable adds nothing, as the parts are already off.
        for (QObject* o : w.widget->children())
            if (auto* part = qobject_cast<QWidget*>(o); part && !part->isWindow() && part->isEnabled()) {
                part->setEnabled(false);
                w.disabledParts.emplace_back(part);
            }
    } else {
        // Only the recorded parts come back: if Apply was already disabled when the window was, it
        // stays disabled while OK is enabled again. Entries that have become null are passed over.
        for (auto& part : w.disabledParts)
            if (part)
                part->setEnabled(true);
        w.disabledParts.clear();
    }
}

void CenterWindow(Window& w) {
    QWidget* on = nullptr;
    // A missing or hidden owner gives no place to centre on, so CenterOn then falls back to the
    // screen.
    if (Window* o = Find(w.owner); o && o->widget && o->widget->isVisible())
        on = o->widget;
    CenterOn(w, on);
}
} // namespace platform::ui::detail

namespace win {

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd))
        return FALSE;
    // The text goes through the window procedure, so a window that handles WM_SETTEXT itself sees
    // the change. Null is sent as an empty string.
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // Terminated before anything can fail, so the caller gets an empty string for a bad handle or
    // an unanswered message.
    buffer[0] = 0;
    if (!IsWindow(hwnd))
        return 0;
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
    return IsWindow(hwnd) ? static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return FALSE;
    bool wasDisabled = !Enabled(*w);
    // No change means no WM_ENABLE. As in every successful path here, the result is the earlier
    // state: TRUE if the window was disabled.
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    // A disabled widget cannot keep the keyboard focus, so it is handed to the top-level widget
    // before the child is switched off.
    if (!enable && w->hasFocus && (w->style & WS_CHILD))
        if (QWidget* top = w->widget->window())
            top->setFocus();
    SetEnabled(*w, enable != FALSE);
    // Sent after the change, so a handler that calls IsWindowEnabled sees the new state.
    SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && w->widget && Enabled(*w) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return FALSE;
    QWidget* widget = w->widget;
    // Tests the window's own hidden flag: a child shown inside a hidden parent counts as visible
    // here, whereas IsWindowVisible would say no.
    bool wasVisible = !widget->isHidden();
    bool top = !(w->style & WS_CHILD);
    bool willShow = command != SW_HIDE;
    // Sent only when visibility really changes, before the change is made, and not while the
    // window is still being created.
    if (willShow != wasVisible && !w->creating) {
        SendMessageA(hwnd, WM_SHOWWINDOW, willShow ? TRUE : FALSE, 0);
        // The handler may have destroyed the window; w and widget must not be touched after that.
        if (!IsWindow(hwnd))
            return wasVisible ? TRUE : FALSE;
    }
    switch (command) {
    case SW_HIDE:
        widget->hide();
        w->style &= ~WS_VISIBLE;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        w->style |= WS_VISIBLE;
        // Only a top-level window can be minimised by the window manager. A child is simply shown,
        // yet the flags below still record the state.
        if (top)
            widget->showMinimized();
        else
            widget->show();
        w->minimized = true;
        w->maximized = false;
        break;
    case SW_SHOWMAXIMIZED:
        w->style |= WS_VISIBLE;
        if (top)
            widget->showMaximized();
        else
            widget->show();
        w->maximized = true;
        w->minimized = false;
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        w->style |= WS_VISIBLE;
        // showNormal() is used only to leave a recorded minimised or maximised state; otherwise a
        // plain show() is enough.
        if (top && (w->minimized || w->maximized))
            widget->showNormal();
        else
            widget->show();
        w->minimized = w->maximized = false;
        break;
    default: // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
        w->style |= WS_VISIBLE;
        widget->show();
        break;
    }
    // Brings the window forward, except for the commands that ask for no activation. Children are
    // never raised here.
    if (top && widget->isVisible() && command != SW_HIDE && command != SW_SHOWNA &&
        command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE) {
        widget->raise();
        widget->activateWindow();
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return FALSE;
    // Visible when it and all its parents are shown (like the real test).
    for (Window* p = w; p; p = Find(p->parent))
        if (!p->widget || p->widget->isHidden())
            return FALSE;
    return TRUE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = Find(hwnd);
    // Qt's state is asked as well as the flag, because the user can minimise the window through
    // the window manager without passing through ShowWindow.
    return w && (w->minimized || (w->widget && w->widget->isMinimized())) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && (w->maximized || (w->widget && w->widget->isMaximized())) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return FALSE;
    QWidget* widget = w->widget;
    bool top = !(w->style & WS_CHILD);
    if (!(flags & SWP_NOSIZE)) {
        // Callers give the outer size of a top-level window, but resize() sets the inside. With a
        // frame of 8x34, a request for 800x600 resizes to 792x566; a request smaller than the
        // frame stops at 0.
        QSize frameExtra = top ? FrameExtra(*w) : QSize(0, 0);
        widget->resize(std::max(cx - frameExtra.width(), 0), std::max(cy - frameExtra.height(), 0));
    }
    if (!(flags & SWP_NOMOVE))
        widget->move(x, y);
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_BOTTOM)
            widget->lower();
        else if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            if (top) {
                // Changing a window flag makes Qt hide the window, so it is shown again if it was
                // visible.
                bool visible = widget->isVisible();
                widget->setWindowFlag(Qt::WindowStaysOnTopHint, insertAfter == HWND_TOPMOST);
                if (visible)
                    widget->show();
            }
            widget->raise();
        } else if (insertAfter == HWND_TOP)
            widget->raise();
        else if (QWidget* after = WidgetOf(insertAfter); after && after->parentWidget() == widget->parentWidget())
            widget->stackUnder(after);
    }
    // Showing comes after size, position and order are set, so the window appears in its final
    // place. SWP_NOACTIVATE selects the command that ShowWindow neither raises nor activates. If
    // both flags are given, hiding wins.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = Find(hwnd);
    if (!w || !w->widget || !rect)
        return FALSE;
    QRect r;
    // A child has no window manager frame, so its rectangle is its own area in screen coordinates.
    if (w->style & WS_CHILD)
        r = QRect(w->widget->mapToGlobal(QPoint(0, 0)), w->widget->size());
    else
        r = QRect(w->widget->frameGeometry().topLeft(), w->widget->size() + FrameExtra(*w));
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = Find(hwnd);
    if (!w || !w->widget || !rect)
        return FALSE;
    *rect = RECT{0, 0, w->widget->width(), w->widget->height()};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = Find(hwnd);
    if (!w || !point)
        return FALSE;
    QPoint o = ScreenOrigin(*w);
    point->x += o.x();
    point->y += o.y();
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = Find(hwnd);
    if (!w || !point)
        return FALSE;
    QPoint o = ScreenOrigin(*w);
    point->x -= o.x();
    point->y -= o.y();
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    // A handle that is not found leaves its origin at (0,0), so null means screen coordinates.
    QPoint a, b;
    if (Window* f = Find(from))
        a = ScreenOrigin(*f);
    if (Window* t = Find(to))
        b = ScreenOrigin(*t);
    // Example: from (100,50) to (300,80) gives (-200,-30), so the point (10,10) becomes
    // (-190,-20). The points array must hold count entries.
    QPoint d = a - b;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += d.x();
        points[i].y += d.y();
    }
    // The shift is packed as two 16-bit words, x in the low one; -200 is stored as 65336 and must
    // be read back as signed.
    return MAKELONG(static_cast<WORD>(d.x()), static_cast<WORD>(d.y()));
}

BOOL BringWindowToTop(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return FALSE;
    w->widget->raise();
    // A child is only raised among its siblings; activation belongs to top-level windows.
    if (!(w->style & WS_CHILD))
        w->widget->activateWindow();
    return TRUE;
}

int GetSystemMetrics(int index) {
    // Screen sizes follow the primary screen, while the other metrics are fixed numbers and do not
    // reflect the real frame that FrameExtra measures. An unknown index gives 0.
    QRect s = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1280, 1024);
    switch (index) {
    case SM_CXSCREEN:
        return s.width();
    case SM_CYSCREEN:
        return s.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 16;
    case SM_CYCAPTION:
        return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

DWORD GetSysColor(int index) {
    // Read from the palette on each call, so a changed theme shows at once; callers that store the
    // colour keep the old one.
    QPalette pal = QApplication::palette();
    QColor c;
    switch (index) {
    case COLOR_WINDOW:
        c = pal.color(QPalette::Base);
        break;
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
        c = pal.color(QPalette::WindowText);
        break;
    case COLOR_HIGHLIGHT:
        c = pal.color(QPalette::Highlight);
        break;
    case COLOR_HIGHLIGHTTEXT:
        c = pal.color(QPalette::HighlightedText);
        break;
    case COLOR_GRAYTEXT:
        c = pal.color(QPalette::Disabled, QPalette::WindowText);
        break;
    case COLOR_BTNSHADOW:
        c = pal.color(QPalette::Dark);
        break;
    case COLOR_BTNHIGHLIGHT:
        c = pal.color(QPalette::Light);
        break;
    case COLOR_APPWORKSPACE:
        c = pal.color(QPalette::Dark);
        break;
    case COLOR_BACKGROUND:
        c = QColor(0, 128, 128);
        break;
    default: // COLOR_BTNFACE and the rest
        c = pal.color(QPalette::Button);
        break;
    }
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

BOOL MessageBeep(UINT) {
    QApplication::beep();
    return TRUE;
}

// ---- Rectangles ----
BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (!r)
        return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}
BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }
BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (!r)
        return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r)
        return FALSE;
    // Each side moves, so the size grows by twice the amount: {10,10,20,20} inflated by 2 is
    // {8,8,22,22}. Negative amounts shrink, and shrinking too far leaves a rectangle that
    // IsRectEmpty reports as empty.
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
BOOL PtInRect(const RECT* r, POINT p) {
    // The left and top edges are inside, the right and bottom ones outside: from 0 to 10, 9 is a
    // hit and 10 is not. A null rectangle contains nothing.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom ? TRUE : FALSE;
}
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top ? TRUE : FALSE; }
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b)
        return FALSE;
    // Built in a local first, so out may be the same rectangle as a or b. Rectangles that merely
    // touch do not intersect: {0,0,10,10} and {10,0,20,10} give left 10 and right 10, which is
    // empty.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *out = RECT{};
        return FALSE;
    }
    *out = r;
    return TRUE;
}
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b)
        return FALSE;
    // An empty rectangle is ignored, not merged: {0,0,0,0} with {50,50,60,60} gives the second,
    // not one stretched to the origin. When both are empty, b is copied and the result is FALSE.
    if (IsRectEmpty(a)) {
        *out = *b;
    } else if (IsRectEmpty(b)) {
        *out = *a;
    } else {
        *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    }
    return IsRectEmpty(out) ? FALSE : TRUE;
}

} // namespace win

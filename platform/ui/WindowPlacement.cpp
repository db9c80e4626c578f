/*
 * Emulates the Win32 window placement and monitor calls on top of Qt's widget geometry and screen
 * list. The placement calls look the window up, then lean on GetWindowRect, MoveWindow and
 * ShowWindow, so rectangles here include the frame. Each MonitorFrom call reduces its input to a
 * rectangle and ends in monitorFor, which picks a screen and encodes its position as a handle.
 * GetMonitorInfoA decodes that handle through screenOf against the screen list of that moment, so
 * a handle is meaningful only while the list keeps its order.
 */
#include "platform/ui/WindowPlacement.h"

#include "platform/ui/internal/WindowObject.h"

#include <QGuiApplication>
#include <QScreen>
#include <climits>

namespace win {

using namespace platform::ui;

namespace {

// The far edges come from width and height because QRect::right() is inclusive: a screen at 0 with
// width 1920 has right() 1919, while a RECT needs 1920.
RECT toRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Monitors are the screens, numbered from 1 in Qt's order.
QScreen* screenOf(HMONITOR monitor) {
    // The handle is a number in pointer form and must not be dereferenced. Null decodes to 0, and
    // a number beyond the current screen count, as after a screen is unplugged, gives nullptr too.
    auto index = reinterpret_cast<std::uintptr_t>(monitor);
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (index == 0 || index > static_cast<std::uintptr_t>(screens.size()))
        return nullptr;
    return screens[static_cast<qsizetype>(index - 1)];
}

HMONITOR monitorFor(const QRect& area, DWORD flags) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return nullptr;
    long long best = -1;
    qsizetype bestIndex = -1;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        QRect overlap = screens[i]->geometry().intersected(area);
        long long size = overlap.isValid() ? static_cast<long long>(overlap.width()) * overlap.height() : 0;
        // Only a real overlap counts, and the strict comparison lets the earlier screen win when
        // two overlap equally.
        if (size > best && size > 0) {
            best = size;
            bestIndex = i;
        }
    }
    if (bestIndex < 0) {
        if (flags == MONITOR_DEFAULTTONULL)
            return nullptr;
        // No screen overlaps the area. The first screen answers unless the nearest one was asked
        // for, which is found by squared distance between centres.
        bestIndex = 0;
        if (flags == MONITOR_DEFAULTTONEAREST) {
            long long nearest = LLONG_MAX;
            for (qsizetype i = 0; i < screens.size(); ++i) {
                QPoint d = screens[i]->geometry().center() - area.center();
                long long distance = static_cast<long long>(d.x()) * d.x() + static_cast<long long>(d.y()) * d.y();
                if (distance < nearest) {
                    nearest = distance;
                    bestIndex = i;
                }
            }
        }
    }
    return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(bestIndex + 1));
}

} // namespace

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    detail::Window* w = detail::Find(hwnd);
    if (!w || !w->widget || !placement)
        return FALSE;
    QWidget* widget = w->widget;
    RECT outer;
    if (!GetWindowRect(hwnd, &outer))
        return FALSE;
    placement->flags = 0;
    placement->showCmd = widget->isMinimized() ? SW_SHOWMINIMIZED : widget->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->rcNormalPosition = outer;
    if (widget->isWindow() && placement->showCmd != SW_SHOWNORMAL && widget->normalGeometry().isValid()) {
        // The normal rectangle is kept while a window is minimised or maximised; the frame goes around it.
        QRect now = widget->geometry(), normal = widget->normalGeometry();
        // Example: client at (104,130) sized 800x600 with outer {100,100,908,734} gives a frame of
        // 4 left, 30 top, 4 right and 4 bottom. A normal client rectangle at (50,60) sized 400x300
        // then becomes {46,30,454,364}.
        placement->rcNormalPosition = RECT{normal.left() - (now.left() - outer.left), normal.top() - (now.top() - outer.top),
                                           normal.left() + normal.width() + (outer.right - now.left() - now.width()),
                                           normal.top() + normal.height() + (outer.bottom - now.top() - now.height())};
    }
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    detail::Window* w = detail::Find(hwnd);
    if (!w || !w->widget || !placement)
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    // An empty or inverted rectangle still gives a window of at least 1x1.
    int width = std::max(1, static_cast<int>(r.right - r.left));
    int height = std::max(1, static_cast<int>(r.bottom - r.top));
    // The rectangle is applied before the show state. A showCmd outside the four tested below
    // moves the window but leaves its visibility alone.
    MoveWindow(hwnd, r.left, r.top, width, height, TRUE);
    if (placement->showCmd == SW_SHOWMINIMIZED || placement->showCmd == SW_SHOWMAXIMIZED ||
        placement->showCmd == SW_SHOWNORMAL || placement->showCmd == SW_RESTORE)
        ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    if (!rect)
        return nullptr;
    // QRect's two-point constructor takes inclusive corners, hence the -1: left 0 and right 100
    // give a width of 100.
    return monitorFor(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)), flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) { return monitorFor(QRect(point.x, point.y, 1, 1), flags); }

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT r;
    // Without a window rectangle the screen holding the origin is used, or else the first one.
    if (!GetWindowRect(hwnd, &r))
        return flags == MONITOR_DEFAULTTONULL ? nullptr : monitorFor(QRect(0, 0, 1, 1), MONITOR_DEFAULTTOPRIMARY);
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    QScreen* screen = screenOf(monitor);
    // The caller's cbSize must cover the whole structure; MONITORINFO's default initialiser
    // already meets this.
    if (!screen || !info || info->cbSize < sizeof(MONITORINFO))
        return FALSE;
    info->rcMonitor = toRect(screen->geometry());
    info->rcWork = toRect(screen->availableGeometry());
    info->dwFlags = screen == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

} // namespace win

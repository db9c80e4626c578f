/*
 * Hosts MDI child windows inside a QMdiArea and supplies the default message handling for the
 * frame and the children around it. WM_MDICREATE creates the child window, and adopt then wraps
 * its widget in a QMdiSubWindow. From there Qt's activation signal is turned back into
 * WM_MDIACTIVATE messages, with lastActive_ remembering who was told last. Titles and destruction
 * travel the other way, through signals of the child's widget that adopt connects to the
 * sub-window. The frame procedure sizes the client on WM_SIZE and passes menu commands and the
 * focus on to the active child.
 */
#include "platform/ui/MdiClientWidget.h"

#include "platform/ui/StatusBarWidget.h"
#include "platform/ui/ToolbarWidget.h"
#include "platform/ui/internal/WindowObject.h"

#include <QIcon>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QMenuBar>

namespace platform::ui {

using namespace win;

MdiClientWidget::MdiClientWidget(QWidget* parent, DWORD) : QMdiArea(parent) {
    setBackground(QColor(128, 128, 128)); // the application-workspace colour
    setActivationOrder(QMdiArea::ActivationHistoryOrder);
    connect(this, &QMdiArea::subWindowActivated, this, &MdiClientWidget::activated);
}

// Returns the handle of the widget inside the active sub-window, since the QMdiSubWindow itself is
// only a Qt wrapper; null when no sub-window is active.
HWND MdiClientWidget::activeChild() const {
    QMdiSubWindow* sub = activeSubWindow();
    return sub && sub->widget() ? detail::HandleOf(sub->widget()) : nullptr;
}

// Qt also emits the signal with a null window when nothing is active any more; next is then null
// and only the previous child is told.
void MdiClientWidget::activated(QMdiSubWindow* window) {
    HWND next = window && window->widget() ? detail::HandleOf(window->widget()) : nullptr;
    HWND previous = lastActive_;
    if (next == previous)
        return;
    // Stored before the messages go out: SendMessageA runs the children's handlers at once, and
    // one that activates another child re-enters this method and must find the new value.
    lastActive_ = next;
    // Both children hear of the change: the one losing and the one gaining activation.
    if (previous && IsWindow(previous))
        SendMessageA(previous, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous), reinterpret_cast<LPARAM>(next));
    // Checked only now because the previous child's handler has already run and may have destroyed
    // this window.
    if (next && IsWindow(next))
        SendMessageA(next, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous), reinterpret_cast<LPARAM>(next));
}

void MdiClientWidget::adopt(HWND child) {
    detail::Window* w = detail::Find(child);
    if (!w || !w->widget)
        return;
    QWidget* widget = w->widget;
    // Read before setWidget, which reparents the widget and lets the sub-window lay it out, so the
    // position and size asked for at creation would be lost.
    QRect wanted = widget->geometry();
    auto* sub = new QMdiSubWindow(this);
    // Closing the sub-window must not delete it together with the child's widget; it is deleted
    // through the destroyed connection below.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWidget(widget);
    sub->setWindowTitle(detail::ToQ(w->text));
    // No Qt logo in the caption: the child's class icon is not known here.
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    sub->setWindowIcon(QIcon(blank));
    addSubWindow(sub);
    // An empty size leaves the placement to QMdiArea.
    if (wanted.width() > 0 && wanted.height() > 0)
        sub->setGeometry(wanted.x(), wanted.y(), wanted.width(), wanted.height());
    // The sub-window goes with its child; closing it is the child's WM_CLOSE.
    connect(widget, &QObject::destroyed, sub, &QObject::deleteLater);
    // DefMDIChildProcA emits this signal on WM_SETTEXT, which is how later title changes reach the
    // caption.
    connect(widget, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    sub->installEventFilter(this);
    sub->show();
    widget->show();
    // This can run activated at once, so the child may get WM_MDIACTIVATE before the sender of
    // WM_MDICREATE has its handle.
    setActiveSubWindow(sub);
}

LRESULT MdiClientWidget::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (msg) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs && cs->lpCreateParams)
            firstChildId_ = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams)->idFirstChild;
        // Only the first child id is picked up here; the message is reported as not handled so
        // that the caller can go on with it.
        handled = false;
        return 0;
    }
    case WM_MDICREATE: {
        const auto* mc = reinterpret_cast<const MDICREATESTRUCTA*>(lParam);
        if (!mc || !mc->szClass)
            return 0;
        // Ids count up from idFirstChild: with 1000 the children get 1000, 1001, 1002. The counter
        // also moves when creation fails and never goes back, so the id of a closed child is not
        // given out again.
        UINT childId = firstChildId_ + static_cast<UINT>(created_++);
        // The child is created hidden, because it must not appear before adopt has put it into its
        // sub-window. Defaulted values become position 0, 0 and size 300 by 200.
        HWND child = CreateWindowExA(WS_EX_MDICHILD, mc->szClass, mc->szTitle,
                                     (mc->style | WS_CHILD | WS_CAPTION) & ~WS_VISIBLE, mc->x == CW_USEDEFAULT ? 0 : mc->x,
                                     mc->y == CW_USEDEFAULT ? 0 : mc->y, mc->cx == CW_USEDEFAULT ? 300 : mc->cx,
                                     mc->cy == CW_USEDEFAULT ? 200 : mc->cy, hwnd,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(childId)),
                                     static_cast<HINSTANCE>(static_cast<void*>(mc->hOwner)), const_cast<MDICREATESTRUCTA*>(mc));
        if (child) {
            adopt(child);
            // Looked up again, since showing and activating the child can run its handlers, which
            // may have destroyed it.
            if (detail::Window* w = detail::Find(child))
                w->style |= WS_VISIBLE;
        }
        return reinterpret_cast<LRESULT>(child);
    }
    case WM_MDIDESTROY:
        DestroyWindow(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_MDIACTIVATE: {
        QWidget* widget = detail::WidgetOf(reinterpret_cast<HWND>(wParam));
        // subWindowList returns a copy, so activating a window does not disturb the loop.
        for (QMdiSubWindow* sub : subWindowList())
            if (sub->widget() == widget)
                setActiveSubWindow(sub);
        return 0;
    }
    case WM_MDIGETACTIVE: {
        HWND active = activeChild();
        // lParam is optional; when given, it receives whether the active child is maximized.
        if (auto* maximized = reinterpret_cast<BOOL*>(lParam))
            *maximized = activeSubWindow() && activeSubWindow()->isMaximized();
        return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDINEXT:
        if (lParam)
            activatePreviousSubWindow();
        else
            activateNextSubWindow();
        return 0;
    case WM_MDIMAXIMIZE:
    case WM_MDIRESTORE: {
        QWidget* widget = detail::WidgetOf(reinterpret_cast<HWND>(wParam));
        for (QMdiSubWindow* sub : subWindowList())
            if (sub->widget() == widget) {
                if (msg == WM_MDIMAXIMIZE)
                    sub->showMaximized();
                else
                    sub->showNormal();
            }
        return 0;
    }
    case WM_MDITILE:
        tileSubWindows();
        return TRUE;
    case WM_MDICASCADE:
        cascadeSubWindows();
        return TRUE;
    case WM_MDIICONARRANGE:
    case WM_MDISETMENU:
        return 0;
    default:
        handled = false;
        return 0;
    }
}

} // namespace platform::ui

namespace win {

using namespace platform::ui;

LRESULT DefFrameProcA(HWND frame, HWND mdiClient, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE: {
        detail::Window* w = detail::Find(frame);
        QWidget* client = detail::WidgetOf(mdiClient);
        // A minimized frame has no useful client area, so the MDI client keeps its last geometry.
        if (!w || !w->widget || !client || wParam == SIZE_MINIMIZED)
            break;
        // The client takes what the bars along the edges leave.
        int top = 0, bottom = w->widget->height();
        for (QWidget* child : w->widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // isVisibleTo also counts bars of a frame that is not on screen yet, so the layout is
            // right before the first show.
            if (!child->isVisibleTo(w->widget) || child == client)
                continue;
            if (qobject_cast<QMenuBar*>(child) || qobject_cast<ToolbarWidget*>(child)) {
                // Only bars stacked from the top edge count. A menu bar at 0 with height 22 moves
                // top to 22, and a toolbar at 22 with height 28 moves it to 50. QRect::bottom is
                // the last row inside, hence the + 1.
                if (child->y() <= top + 1)
                    top = std::max(top, child->geometry().bottom() + 1);
            } else if (qobject_cast<StatusBarWidget*>(child)) {
                bottom = std::min(bottom, child->y());
            }
        }
        // A frame lower than its bars gives a negative difference; the client then gets height 0.
        client->setGeometry(0, top, w->widget->width(), std::max(0, bottom - top));
        return 0;
    }
    case WM_COMMAND: {
        // Commands the frame did not take go to the active child.
        auto* area = qobject_cast<MdiClientWidget*>(detail::WidgetOf(mdiClient));
        // Both are zero for a menu command. A control's notification has its handle in lParam and
        // an accelerator has 1 in the high word; those go to DefWindowProcA.
        if (area && HIWORD(wParam) == 0 && lParam == 0)
            if (HWND child = area->activeChild())
                return SendMessageA(child, WM_COMMAND, wParam, lParam);
        break;
    }
    case WM_SETFOCUS:
        if (HWND client = mdiClient; client && IsWindow(client)) {
            auto* area = qobject_cast<MdiClientWidget*>(detail::WidgetOf(client));
            if (area && area->activeChild())
                SetFocus(area->activeChild());
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(frame, msg, wParam, lParam);
}

LRESULT DefMDIChildProcA(HWND child, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETTEXT: {
        // The default procedure handles the text first, then the signal updates the caption of the
        // sub-window.
        LRESULT r = DefWindowProcA(child, msg, wParam, lParam);
        if (QWidget* widget = detail::WidgetOf(child))
            emit widget->windowTitleChanged(detail::ToQ(reinterpret_cast<const char*>(lParam)));
        return r;
    }
    case WM_CLOSE:
        DestroyWindow(child);
        return 0;
    default:
        return DefWindowProcA(child, msg, wParam, lParam);
    }
}

HWND CreateMDIWindowA(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                      HWND mdiClient, HINSTANCE instance, LPARAM lParam) {
    MDICREATESTRUCTA mc;
    mc.szClass = className;
    mc.szTitle = title;
    mc.hOwner = reinterpret_cast<HANDLE>(instance);
    mc.x = x;
    mc.y = y;
    mc.cx = width;
    mc.cy = height;
    mc.style = style;
    mc.lParam = lParam;
    // The structure is on the stack and the child gets its address as creation parameter.
    // SendMessageA returns only after creation, so it lives long enough, but a child must copy
    // what it wants to keep.
    return reinterpret_cast<HWND>(SendMessageA(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
}

} // namespace win

// Dragging list items from one of the editor's windows to another: the list
// reports the start, the parent takes the mouse and finds the window under
// the release point.
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "tests/platform/ui/HostWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTreeView>
#include <QWindow>
#include <gtest/gtest.h>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// A mouse event as the window system delivers it: to the top-level window, which routes it.
void WindowMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    // The native window exists only once the top-level widget has been created. A failed ASSERT
    // here leaves only this helper; the calling test carries on.
    ASSERT_NE(window, nullptr);
    QPoint local = widget->mapTo(top, at);
    // A move is caused by no button, so its button is NoButton and the held ones appear only in
    // buttons. Press and release name the left button.
    QMouseEvent e(type, QPointF(local), QPointF(local), QPointF(widget->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(window, &e);
}

} // namespace

// Follows one drag through its steps: press and move on the list, LVN_BEGINDRAG to the parent,
// capture by the parent, then a release over a second window that still reaches the first.
TEST(ListViewDrag, ItemsDraggedOutOfAListAreDroppedOnTheWindowUnderTheMouse) {
    HWND list = nullptr;
    int dragged = -1;
    bool captured = false, released = false;
    HWND dropTarget = nullptr;
    uitest::HostWindow source([&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_BEGINDRAG) {
            dragged = reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
            // With the capture, later mouse messages go to this window even when the pointer is
            // over another one; without it WM_LBUTTONUP would not arrive here.
            SetCapture(hwnd);
            captured = true;
            handled = true;
        }
        if (msg == WM_LBUTTONUP && captured) {
            // LOWORD and HIWORD are unsigned, so the 16-bit casts restore the sign for a release
            // left of or above the window: 0xFFF6 becomes -10, not 65526.
            POINT p{static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                    static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam)))};
            // The message carries client coordinates, but WindowFromPoint expects screen
            // coordinates.
            ClientToScreen(hwnd, &p);
            dropTarget = WindowFromPoint(p);
            ReleaseCapture();
            released = true;
            handled = true;
        }
        return 0;
    }, 300, 300, "KostrelDragSource");
    uitest::HostWindow target([](HWND, UINT, WPARAM, LPARAM, bool&) -> LRESULT { return 0; }, 300, 300,
                              "KostrelDragTarget");
    // The windows are set side by side, x from 0 to 299 and from 400 to 699, so the release point
    // belongs to just one of them.
    MoveWindow(source.hwnd(), 0, 0, 300, 300, TRUE);
    MoveWindow(target.hwnd(), 400, 0, 300, 300, TRUE);
    list = source.AddControl(WC_LISTVIEWA, LVS_REPORT, 1041, 0, 0, 280, 280);
    LVCOLUMNA col;
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<char*>("Object ID");
    col.cx = 200;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
    for (int i = 0; i < 5; ++i) {
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<char*>("Static");
        item.lParam = i;
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    ui::ProcessEvents();
    ASSERT_TRUE(ui::IsShown(list));

    POINT p;
    SendMessageA(list, LVM_GETITEMPOSITION, 2, reinterpret_cast<LPARAM>(&p));
    QWidget* viewport = uitest::WidgetAs<QTreeView>(list)->viewport();
    // The item position is relative to the list, whose header lies above the viewport, so it is
    // mapped into the viewport. The offset of (10, 3) moves the point off the row's corner.
    QPoint at = viewport->mapFrom(platform::ui::detail::WidgetOf(list), QPoint(p.x + 10, p.y + 3));
    WindowMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
    // A press alone starts no drag; 30 pixels is beyond Qt's default start distance.
    WindowMouse(viewport, QEvent::MouseMove, at + QPoint(30, 0), Qt::LeftButton);
    ASSERT_EQ(dragged, 2);
    EXPECT_EQ(GetCapture(), source.hwnd());
    // The release happens over the other window; the source still gets it.
    QWidget* targetWidget = platform::ui::detail::WidgetOf(target.hwnd());
    // WindowMouse takes viewport coordinates, so the point in the target is expressed in them, far
    // outside the viewport's own area. WindowMouse maps it back to the same screen position.
    QPoint overTarget = viewport->mapFromGlobal(targetWidget->mapToGlobal(QPoint(50, 50)));
    WindowMouse(viewport, QEvent::MouseMove, overTarget, Qt::LeftButton);
    WindowMouse(viewport, QEvent::MouseButtonRelease, overTarget, Qt::NoButton);
    EXPECT_TRUE(released);
    EXPECT_EQ(dropTarget, target.hwnd());
    EXPECT_EQ(GetCapture(), nullptr);
}

// Files dropped from the desktop arrive as WM_DROPFILES with their paths.
#include "platform/ui/DragDrop.h"
#include "platform/ui/UiTest.h"
#include "tests/platform/ui/HostWindow.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

// Qt drag events go in at the host's widget and WM_DROPFILES comes out at its procedure. The
// checks inside the lambda run only if that message arrives, which the later size check on paths
// proves.
TEST(DragDrop, DroppedFilesArriveWithTheirPathsAndPoint) {
    std::vector<std::string> paths;
    POINT at{-1, -1};
    uitest::HostWindow host([&](HWND, UINT msg, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        if (msg != WM_DROPFILES)
            return 0;
        handled = true;
        auto drop = reinterpret_cast<HDROP>(wParam);
        UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // A null buffer makes the call return the length without the terminator. The string
            // gets that size and size() + 1 is passed, so the terminator lands on the string's
            // own: "\data\Meshes\door.nif" has 21 characters, so 22 is passed.
            std::string path(DragQueryFileA(drop, i, nullptr, 0), '\0');
            DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
            paths.push_back(path);
        }
        char tiny[4];
        EXPECT_EQ(DragQueryFileA(drop, 0, tiny, sizeof tiny), 3u); // cut to the buffer
        // Valid indexes end at count - 1, so count itself copies nothing.
        EXPECT_EQ(DragQueryFileA(drop, count, tiny, sizeof tiny), 0u);
        DragQueryPoint(drop, &at);
        DragFinish(drop);
        EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u); // freed
        return 0;
    });
    DragAcceptFiles(host.hwnd(), TRUE);
    QWidget* target = platform::ui::detail::WidgetOf(host.hwnd());
    ASSERT_TRUE(target->acceptDrops());
    QMimeData mime;
    // Three URLs go in but only two paths are expected, because the https one names no local file.
    mime.setUrls({QUrl::fromLocalFile("/data/Meshes/door.nif"), QUrl::fromLocalFile("/data/Meshes/x/chair.nif"),
                  QUrl("https://example.org/not-a-file.nif")});
    // As the desktop does it: the drag enters (and is accepted), then drops.
    QDragEnterEvent enter(QPoint(30, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(30, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(paths.empty()); // posted, not sent
    ui::ProcessEvents();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], "\\data\\Meshes\\door.nif");
    EXPECT_EQ(paths[1], "\\data\\Meshes\\x\\chair.nif");
    // The point started as (-1, -1), so these values can only come from DragQueryPoint.
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 40);

    DragAcceptFiles(host.hwnd(), FALSE);
    EXPECT_FALSE(target->acceptDrops());
}

/*
 * Turns Qt file drops into WM_DROPFILES messages. An event filter on the widget collects the local
 * paths, stores them with the drop point under a new handle and posts that handle to the window.
 * The receiver reads it with the query functions and must end with DragFinish, since the entry
 * stays in a shared table until then.
 */
#include "platform/ui/DragDrop.h"

#include "platform/ui/internal/WindowObject.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::ui {

using namespace win;

namespace {

struct DropData {
    std::vector<std::string> paths;
    POINT point;
};

std::unordered_map<HDROP, std::unique_ptr<DropData>>& drops() {
    static std::unordered_map<HDROP, std::unique_ptr<DropData>> map;
    return map;
}

// The handle is used as a key and not followed as a pointer, so an unknown one, or a null one,
// yields null.
DropData* dropOf(HDROP drop) {
    auto it = drops().find(drop);
    return it == drops().end() ? nullptr : it->second.get();
}

// Web links and other non-file URLs are skipped, so a mixed drop keeps its files. Separators
// become backslashes: "/home/a.txt" turns into "\home\a.txt".
std::vector<std::string> localFiles(const QMimeData* mime) {
    std::vector<std::string> out;
    if (!mime || !mime->hasUrls())
        return out;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        // The bytes of the name on disk, which the file layer maps back to the file.
        std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
        for (char& c : path)
            if (c == '/')
                c = '\\';
        out.push_back(std::move(path));
    }
    return out;
}

// The widget is its parent and deletes it, so it does not outlive the window's widget.
class DropTarget : public QObject {
public:
    DropTarget(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) { setObjectName(kName); }
    static constexpr const char* kName = "kostrelDropTarget";

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDropEvent*>(event);
            // Accepted when at least one local file is present. Returning true keeps the event
            // from the widget, while other drags pass through to it.
            if (!localFiles(e->mimeData()).empty()) {
                e->acceptProposedAction();
                return true;
            }
            return false;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            std::vector<std::string> files = localFiles(e->mimeData());
            if (files.empty() || !IsWindow(hwnd_))
                return false;
            QPoint p = e->position().toPoint();
            HDROP handle = MakeFileDrop(std::move(files), POINT{p.x(), p.y()});
            e->acceptProposedAction();
            // Posted and not sent, so the Qt drop event can finish before the program starts work
            // on the files.
            PostMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
            return true;
        }
        default:
            return false;
        }
    }

private:
    HWND hwnd_;
};

} // namespace

HDROP MakeFileDrop(std::vector<std::string> paths, POINT point) {
    auto data = std::make_unique<DropData>();
    data->paths = std::move(paths);
    data->point = point;
    // Taken before the move: the object stays at the same address when the table becomes its
    // owner.
    auto handle = reinterpret_cast<HDROP>(data.get());
    drops().emplace(handle, std::move(data));
    return handle;
}

} // namespace platform::ui

namespace win {

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    QWidget* widget = platform::ui::detail::WidgetOf(hwnd);
    if (!widget)
        return;
    // Found by name: the helper has no meta-object of its own to cast to.
    QObject* existing = widget->findChild<QObject*>(platform::ui::DropTarget::kName, Qt::FindDirectChildrenOnly);
    if (accept) {
        widget->setAcceptDrops(true);
        // Repeated calls keep the one filter; a second would post each drop twice.
        if (!existing)
            widget->installEventFilter(new platform::ui::DropTarget(hwnd, widget));
    } else {
        widget->setAcceptDrops(false);
        // Deleting the filter also removes it from the widget, and deleting null does nothing.
        delete existing;
    }
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    platform::ui::DropData* data = platform::ui::dropOf(drop);
    if (!data)
        return 0;
    // This index asks for the number of files. With a valid index and no buffer, the answer is the
    // path length without its terminator.
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(data->paths.size());
    if (index >= data->paths.size())
        return 0;
    const std::string& path = data->paths[index];
    if (!buffer)
        return static_cast<UINT>(path.size());
    if (size == 0)
        return 0;
    // A long path is cut to fit: size 5 copies 4 bytes plus the terminator and returns 4.
    size_t n = std::min(path.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    platform::ui::DropData* data = platform::ui::dropOf(drop);
    if (!data || !point)
        return FALSE;
    *point = data->point;
    return TRUE;
}

// Frees the paths; the handle finds nothing afterwards, and an unknown one is ignored.
void DragFinish(HDROP drop) { platform::ui::drops().erase(drop); }

} // namespace win

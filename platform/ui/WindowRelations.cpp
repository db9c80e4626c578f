// Parents, owners, z-order walks and finding windows.
#include "platform/ui/Resources.h"
#include "platform/ui/internal/Picture.h"
#include "platform/ui/internal/WindowObject.h"

#include <QApplication>

#include <algorithm>
#include <strings.h>

using namespace win;
using namespace platform::ui::detail;

namespace {

// A null class or window name matches anything. The class name is compared without regard to case,
// the window text exactly.
bool Matches(Window& w, LPCSTR className, LPCSTR windowName) {
    if (className) {
        if (IS_INTRESOURCE(className)) {
            // An atom: compare with the class's registration order is not kept; match by pointer name.
            return false;
        }
        if (strcasecmp(w.cls->name.c_str(), className) != 0)
            return false;
    }
    if (windowName && w.text != windowName)
        return false;
    return true;
}

// The siblings of a window in z-order (top first).
std::vector<HWND> Siblings(Window& w) {
    if (w.style & WS_CHILD) {
        Window* p = Find(w.parent);
        return p ? p->children : std::vector<HWND>{};
    }
    return TopLevelWindows();
}

// Visits depth first, each window before its own children. A false return from the callback
// travels up through every level and ends the whole walk.
bool EnumDescendants(Window& parent, WNDENUMPROC proc, LPARAM lParam) {
    // Walk a copy, since the callback may create, destroy or reparent windows and so change the
    // live list.
    std::vector<HWND> kids = parent.children;
    for (HWND h : kids) {
        Window* c = Find(h);
        if (!c)
            continue;
        if (!proc(h, lParam))
            return false;
        // The callback may have destroyed this window, which would leave c dangling, so the handle
        // is looked up again before going down into it.
        if (Window* again = Find(h); again && !EnumDescendants(*again, proc, lParam))
            return false;
    }
    return true;
}

// Returns the innermost child under the point, or nullptr when none is hit, in which case callers
// use the window itself. The point is in w's own coordinates.
HWND DeepestChildAt(Window& w, QPoint local) {
    // Later children are drawn over earlier ones (a group box lies under its buttons).
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
        HWND h = *it;
        Window* c = Find(h);
        if (!c || !c->widget || c->widget->isHidden())
            continue;
        QRect g = c->widget->geometry();
        if (g.contains(local)) {
            // A child's geometry is relative to its parent, so its corner is subtracted before
            // going down: (50,40) over a child at (30,10) becomes (20,30).
            HWND deeper = DeepestChildAt(*c, local - g.topLeft());
            return deeper ? deeper : h;
        }
    }
    return nullptr;
}

// The handle given to SetCapture, kept separately from Qt's mouse grab because a hidden window is
// recorded here without grabbing.
HWND captureWindow = nullptr;
HCURSOR currentCursor = nullptr;

} // namespace

namespace platform::ui::detail {
void ForgetCaptureAndCursor(HWND hwnd) {
    // Does nothing unless this window holds the capture. Qt is asked for the current grabber, so
    // the release does not depend on hwnd still being found.
    if (captureWindow == hwnd) {
        if (QWidget* g = QWidget::mouseGrabber())
            g->releaseMouse();
        captureWindow = nullptr;
    }
}
} // namespace platform::ui::detail

namespace win {

HWND GetParent(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    // A child answers with its parent, any other window with its owner, so the result is not
    // always a window that contains this one.
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
    Window* w = Find(child);
    Window* p = Find(newParent);
    if (!w || !w->widget)
        return nullptr;
    // Read before the links below change. For a window that is not a child this is its owner,
    // which is why the next step detaches through w->parent and not through old.
    HWND old = GetParent(child);
    if (Window* op = Find(w->parent))
        op->children.erase(std::remove(op->children.begin(), op->children.end(), child), op->children.end());
    // Qt hides a widget when its parent changes, so the visible state is saved here and restored
    // at the end.
    bool visible = !w->widget->isHidden();
    // A new parent that is null, unknown or without a widget turns the window into a top-level
    // one. The style bit, the parent link and the children list must change together, because the
    // other lookups here choose between parent and owner by WS_CHILD.
    if (p && p->widget) {
        w->parent = newParent;
        w->style |= WS_CHILD;
        w->style &= ~WS_POPUP;
        p->children.push_back(child);
        w->widget->setParent(p->widget);
    } else {
        w->parent = nullptr;
        w->style &= ~WS_CHILD;
        w->widget->setParent(nullptr, Qt::Window);
    }
    if (visible)
        w->widget->show();
    return old;
}

HWND GetAncestor(HWND hwnd, UINT kind) {
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    switch (kind) {
    case GA_PARENT:
        return (w->style & WS_CHILD) ? w->parent : nullptr;
    case GA_ROOT: {
        Window* p = w;
        // Climbs while the window is a child with a parent that can be found; a child whose parent
        // cannot be found counts as its own root.
        while ((p->style & WS_CHILD) && Find(p->parent))
            p = Find(p->parent);
        return p->handle;
    }
    case GA_ROOTOWNER: {
        // Alternates between climbing to the root and stepping to its owner. For a button in a
        // dialog owned by a main window: the dialog, then the main window, which has no owner and
        // ends the loop.
        HWND h = GetAncestor(hwnd, GA_ROOT);
        while (Window* r = Find(h)) {
            if (!r->owner)
                break;
            h = GetAncestor(r->owner, GA_ROOT);
        }
        return h;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    if (relation == GW_OWNER)
        return (w->style & WS_CHILD) ? nullptr : w->owner;
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    // The remaining relations all work on the sibling list: the parent's children for a child
    // window, the top-level windows otherwise.
    std::vector<HWND> sib = Siblings(*w);
    if (sib.empty())
        return nullptr;
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        return sib.front();
    case GW_HWNDLAST:
        return sib.back();
    case GW_HWNDNEXT:
        // Both the end of the list and a window absent from it give nullptr, so a loop over
        // siblings ends by itself.
        return it == sib.end() || it + 1 == sib.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == sib.end() || it == sib.begin() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

// The desktop has no window object; null stands for it, as it does for the screen in the
// coordinate calls.
HWND GetDesktopWindow() { return nullptr; }

BOOL IsChild(HWND parent, HWND hwnd) {
    // Climbs parent links only, so an owned dialog is not a child of its owner, and a window is
    // not a child of itself. Descendants at any depth count.
    for (Window* w = Find(hwnd); w && (w->style & WS_CHILD); w = Find(w->parent))
        if (w->parent == parent)
            return TRUE;
    return FALSE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc)
        return FALSE;
    if (!parent)
        return EnumWindows(proc, lParam);
    Window* w = Find(parent);
    if (!w)
        return FALSE;
    // The walk's result is dropped on purpose of the return value: TRUE means the parent was
    // found, even if the callback stopped early.
    EnumDescendants(*w, proc, lParam);
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc)
        return FALSE;
    for (HWND h : TopLevelWindows())
        if (IsWindow(h) && !proc(h, lParam))
            break;
    return TRUE;
}

BOOL EnumThreadWindows(DWORD, WNDENUMPROC proc, LPARAM lParam) { return EnumWindows(proc, lParam); }

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    // Windows already being destroyed are passed over, so a caller is not handed one about to
    // vanish.
    for (HWND h : TopLevelWindows())
        if (Window* w = Find(h); w && !w->destroying && Matches(*w, className, windowName))
            return h;
    return nullptr;
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    std::vector<HWND> list;
    if (parent) {
        Window* p = Find(parent);
        if (!p)
            return nullptr;
        list = p->children;
    } else {
        list = TopLevelWindows();
    }
    auto it = list.begin();
    // The search resumes behind childAfter, so passing each result back in steps through all
    // matches. A childAfter that is not in the list ends the search with nullptr.
    if (childAfter) {
        it = std::find(list.begin(), list.end(), childAfter);
        if (it == list.end())
            return nullptr;
        ++it;
    }
    for (; it != list.end(); ++it)
        if (Window* w = Find(*it); w && !w->destroying && Matches(*w, className, windowName))
            return *it;
    return nullptr;
}

HWND WindowFromPoint(POINT screenPoint) {
    QPoint sp(screenPoint.x, screenPoint.y);
    std::vector<HWND> tops = TopLevelWindows();
    // The most recently raised window is the active one; look at it first.
    if (HWND active = GetActiveWindow()) {
        auto it = std::find(tops.begin(), tops.end(), active);
        if (it != tops.end()) {
            tops.erase(it);
            tops.insert(tops.begin(), active);
        }
    }
    // The first visible window containing the point decides; windows after it are not looked at,
    // even when no child was hit and the window itself is returned.
    for (HWND h : tops) {
        Window* w = Find(h);
        if (!w || !w->widget || !w->widget->isVisible())
            continue;
        QPoint local = w->widget->mapFromGlobal(sp);
        if (!w->widget->rect().contains(local))
            continue;
        HWND child = DeepestChildAt(*w, local);
        return child ? child : h;
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
    Window* w = Find(parent);
    if (!w || !w->widget)
        return nullptr;
    QPoint p(clientPoint.x, clientPoint.y);
    if (!w->widget->rect().contains(p))
        return nullptr;
    // Looks at direct children only, last one first, and does not skip hidden ones, unlike
    // DeepestChildAt. A point inside the parent but on no child returns the parent.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (Window* c = Find(*it); c && c->widget && c->widget->geometry().contains(p))
            return *it;
    return parent;
}

// ---- Focus, activation, capture, cursor, keys ----

HWND SetFocus(HWND hwnd) {
    HWND previous = GetFocus();
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return previous;
    // Qt delivers keys only to the active window, so a visible but inactive top-level window is
    // activated before the focus is set inside it.
    QWidget* top = w->widget->window();
    if (top && !top->isActiveWindow() && top->isVisible())
        top->activateWindow();
    // A composite widget may name an inner widget to take the focus in its place.
    QWidget* target = w->widget->focusProxy() ? w->widget->focusProxy() : w->widget.data();
    // A widget that takes no focus is left alone, except for dialogs and for windows whose class
    // has no createWidget, which receive it regardless.
    if (target->focusPolicy() == Qt::NoFocus && !w->isDialog && w->cls->createWidget)
        return previous;
    target->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus() {
    Window* w = FromWidget(QApplication::focusWidget());
    return w ? w->handle : nullptr;
}

HWND GetActiveWindow() {
    Window* w = FromWidget(QApplication::activeWindow());
    // Reported as the root window, so the result can be compared with the entries of
    // TopLevelWindows, as WindowFromPoint does.
    return w ? GetAncestor(w->handle, GA_ROOT) : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND previous = GetActiveWindow();
    // A child handle is accepted: its root is what gets raised and activated.
    if (Window* w = Find(GetAncestor(hwnd, GA_ROOT)); w && w->widget) {
        w->widget->raise();
        w->widget->activateWindow();
    }
    return previous;
}

// The comma runs the activation first; the result tells only whether the handle is a window, not
// whether activation succeeded.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd), IsWindow(hwnd); }

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND hwnd) {
    HWND previous = captureWindow;
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return previous;
    captureWindow = hwnd;
    // Qt lets only visible widgets grab the mouse. A hidden window is still remembered as the
    // capture window.
    if (w->widget->isVisible())
        w->widget->grabMouse();
    return previous;
}

BOOL ReleaseCapture() {
    if (Window* w = Find(captureWindow); w && w->widget)
        w->widget->releaseMouse();
    captureWindow = nullptr;
    return TRUE;
}

// The stored handle may have outlived its window, so it is checked before being handed out.
HWND GetCapture() { return IsWindow(captureWindow) ? captureWindow : nullptr; }

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    // Cursors are their resource numbers; the standard ones map to Qt shapes.
    return reinterpret_cast<HCURSOR>(const_cast<char*>(name));
}

namespace {
// A cursor of the resource script: a CURSOR block naming the standard shape
// it shows ("SHAPE forbidden"). Arrow for a name without one.
Qt::CursorShape ResourceCursorShape(std::uintptr_t id) {
    const platform::ui::ResourceBlock* block =
        platform::ui::FindResourceBlock("CURSOR", MAKEINTRESOURCEA(static_cast<WORD>(id)));
    if (!block) return Qt::ArrowCursor;
    static const std::pair<const char*, Qt::CursorShape> kShapes[] = {
        {"arrow", Qt::ArrowCursor},       {"forbidden", Qt::ForbiddenCursor}, {"dragcopy", Qt::DragCopyCursor},
        {"dragmove", Qt::DragMoveCursor}, {"draglink", Qt::DragLinkCursor},   {"hand", Qt::PointingHandCursor},
        {"cross", Qt::CrossCursor},       {"wait", Qt::WaitCursor},           {"ibeam", Qt::IBeamCursor},
    };
    for (const std::string& line : platform::ui::BlockLines(block->text)) {
        // The keyword must start the line in capitals, while the shape name after its six
        // characters ignores case: "SHAPE Hand" gives the pointing hand. An unknown name moves on
        // to the next line.
        if (line.rfind("SHAPE ", 0) != 0) continue;
        for (const auto& [name, shape] : kShapes)
            if (strcasecmp(line.c_str() + 6, name) == 0) return shape;
    }
    return Qt::ArrowCursor;
}
} // namespace

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = currentCursor;
    currentCursor = cursor;
    // Override cursors form a stack in Qt. Emptying it first keeps at most one in place, otherwise
    // each call would leave another beneath the new one.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    std::uintptr_t id = reinterpret_cast<std::uintptr_t>(cursor);
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (id) {
    case 32513: shape = Qt::IBeamCursor; break;
    case 32514: shape = Qt::WaitCursor; break;
    case 32515: shape = Qt::CrossCursor; break;
    case 32516: shape = Qt::UpArrowCursor; break;
    case 32642: shape = Qt::SizeFDiagCursor; break;
    case 32643: shape = Qt::SizeBDiagCursor; break;
    case 32644: shape = Qt::SizeHorCursor; break;
    case 32645: shape = Qt::SizeVerCursor; break;
    case 32646: shape = Qt::SizeAllCursor; break;
    case 32648: shape = Qt::ForbiddenCursor; break;
    case 32649: shape = Qt::PointingHandCursor; break;
    case 32650: shape = Qt::BusyCursor; break;
    default:
        // Numbers below 32512 are looked up in the resource script. Zero, 32512 itself and any
        // unlisted higher number keep the arrow.
        if (id > 0 && id < 32512) shape = ResourceCursorShape(id);
        break;
    }
    // For a null cursor or an arrow no override is set, so each widget's own cursor shows.
    if (cursor && shape != Qt::ArrowCursor)
        QApplication::setOverrideCursor(QCursor(shape));
    return previous;
}

// Returns the handle last given to SetCursor, not the shape on screen.
HCURSOR GetCursor() { return currentCursor; }

BOOL GetCursorPos(POINT* point) {
    if (!point)
        return FALSE;
    QPoint p = QCursor::pos();
    point->x = p.x();
    point->y = p.y();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    QCursor::setPos(x, y);
    return TRUE;
}

// As with cursors, the handle is the name or number itself; no image is loaded here, so there is
// nothing to free.
HICON LoadIconA(HINSTANCE, LPCSTR name) { return reinterpret_cast<HICON>(const_cast<char*>(name)); }

} // namespace win

namespace platform::ui::detail {
extern bool keyDown[256];
extern Qt::KeyboardModifiers eventModifiers;
}

namespace win {

SHORT GetKeyState(int vk) {
    // Three sources are combined, and a modifier counts as held when any one of them reports it.
    Qt::KeyboardModifiers m = QApplication::queryKeyboardModifiers() |
                              platform::ui::detail::KeyEventModifiers::Current() |
                              platform::ui::detail::eventModifiers;
    Qt::MouseButtons b = QApplication::mouseButtons();
    bool down = false;
    switch (vk) {
    case VK_SHIFT: down = m & Qt::ShiftModifier; break;
    case VK_CONTROL: down = m & Qt::ControlModifier; break;
    case VK_MENU: down = m & Qt::AltModifier; break;
    case VK_LBUTTON: down = b & Qt::LeftButton; break;
    case VK_RBUTTON: down = b & Qt::RightButton; break;
    case VK_MBUTTON: down = b & Qt::MiddleButton; break;
    // Other keys come from the table of 256 entries; the range test keeps the index inside it, and
    // code 0 is never down.
    default: down = vk > 0 && vk < 256 && platform::ui::detail::keyDown[vk]; break;
    }
    // Only the top bit is ever set, so the SHORT is negative while the key is held and both "< 0"
    // and "& 0x8000" work. The low toggle bit stays 0.
    return down ? static_cast<SHORT>(0x8000) : 0;
}

// No separate asynchronous state is kept; both calls give the same answer.
SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }

} // namespace win

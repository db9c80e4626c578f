// Creating and destroying windows, window procedures and window data.
#include "platform/ui/internal/Picture.h"
#include "platform/ui/internal/ProcWidget.h"
#include "platform/ui/internal/WindowObject.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MenuData.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

using namespace win;

namespace platform::ui::detail {

std::shared_ptr<Window> NewWindow();
void ForgetWindow(HWND hwnd);
const WindowClass* FindClassByAtom(ATOM atom);
void KillTimersOf(HWND hwnd);
void ForgetCaptureAndCursor(HWND hwnd);

namespace {

// Destroyed windows stay allocated until the event loop runs again, so that
// procedures still on the stack may finish with them.
std::vector<std::shared_ptr<Window>>& graveyard() {
    static std::vector<std::shared_ptr<Window>> g;
    return g;
}

// Only the first burial starts the timer; later ones join the same batch until it is cleared. The
// timer can also fire in a nested event loop, which is why code that calls a procedure holds its
// own shared_ptr and doesn't rely on this list.
void Bury(std::shared_ptr<Window> w) {
    if (graveyard().empty())
        QTimer::singleShot(0, [] { graveyard().clear(); });
    graveyard().push_back(std::move(w));
}

// Translates the style bits of a window without WS_CHILD into Qt flags. A tool window replaces the
// dialog or window kind, and the other flags are added to whichever was chosen.
Qt::WindowFlags TopLevelFlags(DWORD style, DWORD exStyle, bool dialog) {
    Qt::WindowFlags f = dialog ? Qt::Dialog : Qt::Window;
    if (exStyle & WS_EX_TOOLWINDOW)
        f = Qt::Tool;
    // Both caption bits have to be set. A window with neither a full caption nor WS_POPUP keeps
    // Qt's default frame.
    if ((style & WS_CAPTION) != WS_CAPTION) {
        if (style & WS_POPUP)
            f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::WindowTitleHint;
        if (style & WS_SYSMENU)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX)
            f |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX)
            f |= Qt::WindowMaximizeButtonHint;
        // Switches off Qt's default title bar hints, so that only the buttons chosen above appear.
        f |= Qt::CustomizeWindowHint;
    }
    if (exStyle & WS_EX_TOPMOST)
        f |= Qt::WindowStaysOnTopHint;
    return f;
}

} // namespace

// Tracking makes Qt report mouse moves with no button down. The opaque attribute stops Qt from
// erasing first, which is right because paintEvent covers the whole exposed rectangle from the
// surface.
ProcWidget::ProcWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Painting goes through an image: the procedure draws on the window's surface during WM_PAINT,
// then the exposed part is copied to the screen. The held record stays valid even if the procedure
// destroys the window.
void ProcWidget::paintEvent(QPaintEvent* event) {
    std::shared_ptr<Window> keep = Hold(HandleOf(this));
    Window* w = keep.get();
    if (!w) {
        QWidget::paintEvent(event);
        return;
    }
    w->invalid |= event->rect();
    // While this is set ShowSurface asks for no update; otherwise drawing inside WM_PAINT would
    // schedule the next paint without end.
    w->painting = true;
    Deliver(*w, WM_PAINT, 0, 0);
    w->painting = false;
    w->invalid = QRect();
    QPainter p(this);
    p.drawImage(event->rect(), Surface(*w), event->rect());
}

// Returns the window's backing image, replacing it when the widget's size has changed. Old content
// is kept at the top left: growing from 100x50 to 200x50 keeps the left half and fills the right
// with the background colour. A reference to the image stays but its pixels may be replaced by a
// later call.
QImage& Surface(Window& w) {
    QSize size = w.widget ? w.widget->size() : QSize(1, 1);
    // An image with a zero side would be null and could not be painted on.
    size = size.expandedTo(QSize(1, 1));
    if (w.surface.size() != size) {
        QImage next(size, QImage::Format_RGB32);
        QColor bg = w.widget ? w.widget->palette().color(QPalette::Window) : QColor(Qt::lightGray);
        next.fill(bg);
        if (!w.surface.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, w.surface);
        }
        w.surface = std::move(next);
    }
    return w.surface;
}

void ShowSurface(Window& w) {
    if (w.widget && !w.painting)
        w.widget->update();
}

// Counts the procedures now running through Deliver, nested ones included. Calls made through
// CallWindowProcA are not added.
int deliverDepth = 0;

// Calls the window's procedure directly. The record is held and the procedure pointer copied
// first, because the procedure may destroy its window or replace itself; a replacement takes
// effect from the next message.
LRESULT Deliver(Window& window, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<Window> keep = Hold(window.handle);
    WNDPROC proc = window.proc;
    if (!proc)
        return 0;
    ++deliverDepth;
    LRESULT r = proc(window.handle, msg, wParam, lParam);
    --deliverDepth;
    return r;
}

// Tells whether the procedure let an event through to default handling. It clears the flag,
// delivers, and reads what MarkDefaultReached left there. The previous flag is put back so that an
// event nested in another doesn't spoil the outer answer. A window destroyed on the way gives
// false.
bool DeliverEvent(Window& window, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<Window> keep = Hold(window.handle);
    if (!keep)
        return false;
    bool saved = window.reachedDefault;
    window.reachedDefault = false;
    Deliver(window, msg, wParam, lParam);
    bool reached = window.reachedDefault;
    window.reachedDefault = saved;
    return reached && IsWindow(window.handle);
}

void MarkDefaultReached(HWND hwnd) {
    if (Window* w = Find(hwnd))
        w->reachedDefault = true;
}

// Reports to the parent by WM_COMMAND. The id is cut to 16 bits: id 1001 with EN_CHANGE gives
// wParam 0x030003E9, and id -1 arrives as 0xFFFF. Windows without WS_CHILD report nothing.
void NotifyParent(Window& control, WORD code) {
    HWND parent = control.parent;
    if (!parent || (control.style & WS_CHILD) == 0)
        return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control.id), code),
                 reinterpret_cast<LPARAM>(control.handle));
}

// Fills in the header and returns the parent's answer, which some codes use. The header may be the
// first member of a larger structure, whose other fields the caller sets beforehand.
LRESULT NotifyParentNm(Window& control, NMHDR* hdr, UINT code) {
    hdr->hwndFrom = control.handle;
    hdr->idFrom = static_cast<UINT_PTR>(control.id);
    hdr->code = code;
    if (!control.parent)
        return 0;
    return SendMessageA(control.parent, WM_NOTIFY, static_cast<WPARAM>(control.id), reinterpret_cast<LPARAM>(hdr));
}

} // namespace platform::ui::detail

namespace win {

using namespace platform::ui::detail;

// Builds the record, then the widget, then its geometry and menu, and only after that lets the
// procedure see messages: WM_NCCREATE, WM_CREATE, WM_SIZE and at last showing. A procedure can
// therefore use the handle and widget from its first message on. Returns null when the class is
// unknown, a child has no parent, or the procedure refuses.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    if (!className || !ApplicationReady())
        return nullptr;
    EnsureBuiltInClasses();
    // The class may be given as a name or as a small number in the pointer, a class atom; reading
    // such a number as a string would crash.
    const WindowClass* cls =
        IS_INTRESOURCE(className)
            ? FindClassByAtom(static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(className)))
            : FindClass(className);
    if (!cls)
        return nullptr;
    Window* parentWindow = Find(parent);
    if ((style & WS_CHILD) && !parentWindow)
        return nullptr;

    // Held to the end of the function, so w stays valid even if a creation message destroys the
    // window.
    std::shared_ptr<Window> keep = NewWindow();
    Window& w = *keep;
    w.cls = cls;
    w.proc = cls->wc.lpfnWndProc;
    w.style = style;
    w.exStyle = exStyle;
    w.instance = instance;
    w.isDialog = cls->dialog;
    if (windowName && !IS_INTRESOURCE(windowName))
        w.text = windowName;
    // menuOrId is a control id for a child and a menu for any other window. A child is listed in
    // its parent, while a top-level window gets only an owner, which is the root above the given
    // parent.
    if (style & WS_CHILD) {
        w.id = static_cast<LONG_PTR>(reinterpret_cast<std::uintptr_t>(menuOrId));
        w.parent = parent;
        parentWindow->children.push_back(w.handle);
    } else {
        w.menu = menuOrId;
        if (parentWindow)
            w.owner = GetAncestor(parent, GA_ROOT);
    }

    QWidget* parentWidget = nullptr;
    if (style & WS_CHILD)
        parentWidget = parentWindow->widget;
    else if (w.owner)
        parentWidget = WidgetOf(w.owner);
    QWidget* widget = cls->createWidget ? cls->createWidget(w, parentWidget) : new ProcWidget(parentWidget);
    w.widget = widget;
    w.procWidget = dynamic_cast<ProcWidget*>(widget) != nullptr;
    // Lets a click give the keyboard focus to a plain window; dialogs keep the widget's default
    // policy.
    if (w.procWidget && !w.isDialog)
        widget->setFocusPolicy(Qt::ClickFocus);
    // Ties the widget back to its handle. DestroyWindow clears the property under the same name,
    // so change both together.
    widget->setProperty("kostrelHwnd", static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(w.handle)));
    if (!(style & WS_CHILD)) {
        widget->setWindowFlags(TopLevelFlags(style, exStyle, w.isDialog || w.owner));
        widget->setWindowTitle(ToQ(w.text));
        // DestroyWindow disposes of the widget, so Qt must not delete it on closing.
        widget->setAttribute(Qt::WA_DeleteOnClose, false);
        // A class with an icon shows it in the title bar (others show the program's).
        if (HICON icon = cls->wc.hIconSm ? cls->wc.hIconSm : cls->wc.hIcon) {
            QIcon shown = platform::ui::IconOf(icon);
            if (!shown.isNull())
                widget->setWindowIcon(shown);
        }
    }
    Bridge(w, widget);

    // Geometry: child windows in the parent's client coordinates.
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                     : QRect(0, 0, 1280, 1024);
    // x alone decides: with CW_USEDEFAULT there, y is replaced too, and width does the same for
    // height. On an available area of 1920x1040 at 0,0 the window starts at 40,40 and measures
    // 1440x780.
    if (x == CW_USEDEFAULT) {
        x = screen.left() + 40;
        y = screen.top() + 40;
    }
    if (width == CW_USEDEFAULT) {
        width = screen.width() * 3 / 4;
        height = screen.height() * 3 / 4;
    }
    if (style & WS_CHILD)
        widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    else {
        widget->move(x, y);
        widget->resize(std::max(width, 1), std::max(height, 1));
    }
    // Children are disabled here at once; a top-level window waits until after WM_CREATE and goes
    // through SetEnabled.
    if ((style & WS_DISABLED) && (style & WS_CHILD))
        widget->setEnabled(false);
    // Qt shows a child with its parent unless told otherwise; a window is shown only by WS_VISIBLE or ShowWindow.
    widget->hide();
    // A top-level window shows its menu (given, or its class's) from the start.
    if (!(style & WS_CHILD)) {
        if (!w.menu && !cls->menuName.empty())
            w.menu = LoadMenuA(instance, cls->menuName.c_str());
        if (w.menu)
            platform::ui::AttachMenuBar(w.handle, w.menu);
    }

    // Lives on the stack, so a procedure may read it only during the two messages below. Position
    // and size are the resolved numbers, never CW_USEDEFAULT for x or width.
    CREATESTRUCTA cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // Zero is the refusal here, while WM_CREATE below refuses with -1. The IsWindow tests catch a
    // procedure that destroyed its own window and still answered success.
    if (!Deliver(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) || !IsWindow(w.handle)) {
        DestroyWindow(w.handle);
        return nullptr;
    }
    if (Deliver(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !IsWindow(w.handle)) {
        DestroyWindow(w.handle);
        return nullptr;
    }
    // From here on a change of GWL_STYLE may show or hide a child.
    w.creating = false;
    if (!IsWindow(w.handle))
        return nullptr;
    if ((style & WS_DISABLED) && !(style & WS_CHILD)) {
        w.style &= ~WS_DISABLED;
        SetEnabled(w, false);
    }
    // Gives the procedure its first size before anything is visible; 640x480 arrives as
    // 0x01E00280.
    Deliver(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(widget->width()), static_cast<WORD>(widget->height())));
    if (style & WS_VISIBLE) {
        // WS_MAXIMIZE wins if both bits are set.
        int show = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
        w.style &= ~WS_VISIBLE;
        ShowWindow(w.handle, show);
    }
    return w.handle;
}

// Takes down a window, the windows it owns and all its descendants. Messages go out while every
// handle still works; only then are the records forgotten and the widget released.
BOOL DestroyWindow(HWND hwnd) {
    std::shared_ptr<Window> keep = Hold(hwnd);
    // A second call for a window already going down, for example from its WM_DESTROY handler,
    // reports success and does nothing.
    if (!keep || keep->destroying)
        return keep ? TRUE : FALSE;
    Window& w = *keep;
    w.destroying = true;
    // Owned windows go first, then this window and its children: WM_DESTROY
    // parent first, WM_NCDESTROY children first.
    for (HWND other : TopLevelWindows())
        if (Window* o = Find(other); o && o->owner == hwnd)
            DestroyWindow(other);
    if (w.widget && w.widget->isVisible() && !(w.style & WS_CHILD))
        w.widget->hide();
    // Walks the tree level by level and holds each record. For A with children B and C, and D
    // under B, the list is A, B, C, D: WM_DESTROY goes in that order and WM_NCDESTROY goes D, C,
    // B, A.
    std::vector<std::shared_ptr<Window>> all;
    std::vector<HWND> pending{hwnd};
    while (!pending.empty()) {
        HWND h = pending.front();
        pending.erase(pending.begin());
        if (auto held = Hold(h)) {
            // Marks descendants as well, so that a procedure destroying its child now can't start
            // a second teardown.
            held->destroying = true;
            all.push_back(held);
            pending.insert(pending.end(), held->children.begin(), held->children.end());
        }
    }
    for (auto& each : all)
        if (IsWindow(each->handle))
            Deliver(*each, WM_DESTROY, 0, 0);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (IsWindow((*it)->handle))
            Deliver(**it, WM_NCDESTROY, 0, 0);
    // Runs after both message passes because it makes the handles invalid. Timers and capture go
    // first, while the handle is still known.
    for (auto& each : all) {
        KillTimersOf(each->handle);
        ForgetCaptureAndCursor(each->handle);
        ForgetWindow(each->handle);
        if (each->widget)
            each->widget->setProperty("kostrelHwnd", QVariant());
        Bury(each);
    }
    // Only the top of the destroyed tree has a parent that lives on, so just this one entry has to
    // be removed.
    if (Window* parent = Find(w.parent))
        parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), hwnd),
                               parent->children.end());
    if (w.widget) {
        // The widget may be on the stack (a click that closes its dialog).
        w.widget->hide();
        w.widget->deleteLater();
    }
    // Without this, closing an owned window could leave the program with no active window.
    if (w.owner && IsWindow(w.owner) && QApplication::activeWindow() == nullptr)
        if (QWidget* ow = WidgetOf(w.owner))
            ow->activateWindow();
    return TRUE;
}

// Lets a replaced procedure be called with the pointer it was replaced for. A null pointer gives
// 0.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Stores a value and returns the one before it. A 0 can mean an old value of 0 or an unknown
// handle. Named indexes come first, then the dialog slots, then the window's extra values.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = 0;
    switch (index) {
    // The returned pointer is what a replacing procedure has to keep and pass to CallWindowProcA.
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    case GWLP_ID:
        old = w->id;
        w->id = value;
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT:
        old = reinterpret_cast<LONG_PTR>(GetParent(hwnd));
        // A child's parent is not changed here; the call just returns it.
        if (!(w->style & WS_CHILD))
            w->owner = reinterpret_cast<HWND>(value);
        return old;
    case GWL_STYLE: {
        old = static_cast<LONG_PTR>(w->style);
        DWORD next = static_cast<DWORD>(value);
        bool visible = next & WS_VISIBLE;
        bool enabled = !(next & WS_DISABLED);
        // Read before the new style is stored, so that it describes the old state.
        bool wasEnabled = Enabled(*w);
        w->style = next;
        if (w->widget) {
            if (wasEnabled != enabled)
                SetEnabled(*w, enabled);
            if (!w->creating && w->widget->isVisible() != visible && (w->style & WS_CHILD))
                w->widget->setVisible(visible);
        }
        return old;
    }
    case GWL_EXSTYLE:
        old = static_cast<LONG_PTR>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        return old;
    default:
        break;
    }
    // In a dialog the indexes from 0 to DWLP_USER are reserved. One that matches no slot stores
    // nothing and returns 0.
    if (w->isDialog && index >= 0 && index <= DWLP_USER) {
        if (index == DWLP_MSGRESULT) {
            old = w->msgResult;
            w->msgResult = value;
        } else if (index == DWLP_DLGPROC) {
            old = reinterpret_cast<LONG_PTR>(w->dlgProc);
            w->dlgProc = reinterpret_cast<DLGPROC>(value);
        } else if (index == DWLP_USER) {
            old = w->dlgUser;
            w->dlgUser = value;
        }
        return old;
    }
    if (index >= 0) {
        // Each index is a key for one whole value, not a byte position, so values at 0 and 4 don't
        // overlap. An index not used before starts at 0.
        old = w->extra[index];
        w->extra[index] = value;
    }
    return old;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA:
        return w->userData;
    case GWLP_ID:
        return w->id;
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    case GWL_STYLE: {
        // These four bits are dropped from the stored style and rebuilt from the present state, as
        // showing, enabling or minimizing may have happened since. A child not hidden itself
        // reports WS_VISIBLE even while its parent is hidden.
        DWORD style = w->style & ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
        if (IsWindowVisible(hwnd) || (w->widget && !w->widget->isHidden()))
            style |= WS_VISIBLE;
        if (w->widget && !Enabled(*w))
            style |= WS_DISABLED;
        if (w->minimized)
            style |= WS_MINIMIZE;
        if (w->maximized)
            style |= WS_MAXIMIZE;
        return static_cast<LONG_PTR>(style);
    }
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    default:
        break;
    }
    if (w->isDialog && index >= 0 && index <= DWLP_USER) {
        if (index == DWLP_MSGRESULT)
            return w->msgResult;
        if (index == DWLP_DLGPROC)
            return reinterpret_cast<LONG_PTR>(w->dlgProc);
        if (index == DWLP_USER)
            return w->dlgUser;
        return 0;
    }
    // Looks the index up without adding an entry, unlike the setter.
    auto it = w->extra.find(index);
    return it == w->extra.end() ? 0 : it->second;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETTEXT:
        // A null pointer counts as empty text. The string is copied, so the sender's buffer may go
        // away afterwards.
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (w->widget && !(w->style & WS_CHILD))
            w->widget->setWindowTitle(ToQ(w->text));
        if (w->widget)
            w->widget->update();
        return TRUE;
    case WM_GETTEXT: {
        // Also guards the subtraction below, since wParam is unsigned and 0 - 1 would wrap to a
        // huge size.
        if (wParam == 0 || !lParam)
            return 0;
        char* out = reinterpret_cast<char*>(lParam);
        // Leaves room for the ending zero: a buffer of 4 for "Hello" receives "Hel" and a zero,
        // and the answer is 3.
        size_t n = std::min<size_t>(wParam - 1, w->text.size());
        std::copy_n(w->text.data(), n, out);
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        // Without a class brush the answer 0 says that nothing was erased.
        HBRUSH brush = w->cls->wc.hbrBackground;
        if (!brush)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    // The context menu request comes from here, so a procedure that keeps the button-up to itself
    // gets none. The point is turned into screen coordinates cut to 16 bits; -5 becomes 0xFFFB and
    // has to be read back as signed.
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &p);
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        return 0;
    }
    // Climbs from child to parent until a procedure handles it. wParam stays the window where it
    // began.
    case WM_CONTEXTMENU:
        if ((w->style & WS_CHILD) && w->parent)
            return SendMessageA(w->parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
        if ((w->style & WS_CHILD) && w->parent)
            return SendMessageA(w->parent, WM_MOUSEWHEEL, wParam, lParam);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_CANCELMODE:
        // Releases the capture only if this window has it, so another window's drag is not broken.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SETREDRAW:
        if (w->widget) {
            w->widget->setUpdatesEnabled(wParam != 0);
            if (wParam)
                w->widget->update();
        }
        return 0;
    case WM_SETCURSOR:
        // The child's parent may choose first; else the class cursor applies.
        if ((w->style & WS_CHILD) && w->parent && SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // The message also reaches parents on behalf of their children, so a window applies its
        // own cursor only when wParam names it.
        if (w->cls->wc.hCursor && reinterpret_cast<HWND>(wParam) == hwnd) {
            SetCursor(w->cls->wc.hCursor);
            return TRUE;
        }
        return FALSE;
    default:
        return 0;
    }
}

} // namespace win

// The handle table and window classes.
#include "platform/ui/internal/WindowObject.h"

#include "platform/ui/Dialogs.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unordered_map>

using namespace win;

namespace platform::ui::detail {

namespace {

// Registry shared by the functions below. The map owns each Window, and order repeats the same
// handles because an unordered_map has no useful iteration order. NewWindow and ForgetWindow
// change both together; a change to only one would leave a window that can be found but not
// listed, or the reverse.
struct Table {
    std::unordered_map<HWND, std::shared_ptr<Window>> windows;
    std::vector<HWND> order; // creation order
    // Only ever grows, which keeps handles unique. Starting at 0x10000 also keeps them clear of
    // null.
    std::uintptr_t next = 0x10000;
    // A class's atom is its index plus one, so entries are never erased or reordered. The
    // unique_ptr keeps each description at a fixed address while the vector grows, since windows
    // and callers hold plain pointers to it.
    std::vector<std::unique_ptr<WindowClass>> classes;
};

Table& table() {
    static Table t;
    return t;
}

// The size test comes first because a string_view need not end in a zero byte, and it also rejects
// prefixes: "Edit" and "EDIT" match, "Edit" and "EditBox" do not.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

// The plain pointer does not keep the window alive. Code that runs a window procedure or anything
// else that may end in ForgetWindow should use Hold instead.
Window* Find(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    auto& t = table();
    auto it = t.windows.find(hwnd);
    return it == t.windows.end() ? nullptr : it->second.get();
}

// Shares ownership, so the object outlives ForgetWindow until the caller lets go, although Find
// already returns null for its handle by then.
std::shared_ptr<Window> Hold(HWND hwnd) {
    auto& t = table();
    auto it = t.windows.find(hwnd);
    return it == t.windows.end() ? nullptr : it->second;
}

// Handles run 0x10000, 0x10004, 0x10008 and so on. The window is already in the table when this
// returns, with only its handle set; the caller fills in the rest.
std::shared_ptr<Window> NewWindow() {
    auto& t = table();
    auto w = std::make_shared<Window>();
    w->handle = reinterpret_cast<HWND>(t.next);
    t.next += 4;
    t.windows[w->handle] = w;
    t.order.push_back(w->handle);
    return w;
}

// Drops the table's reference only; the object dies here unless someone still holds it. An unknown
// handle changes nothing.
void ForgetWindow(HWND hwnd) {
    auto& t = table();
    t.windows.erase(hwnd);
    t.order.erase(std::remove(t.order.begin(), t.order.end(), hwnd), t.order.end());
}

// Returns a copy, so a caller may create or destroy windows while walking it. Handles in the copy
// can go stale and need a fresh Find.
std::vector<HWND> AllWindows() { return table().order; }

// Owned windows count as top-level too, since only the WS_CHILD bit is tested. The result is in
// creation order, not z-order.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> out;
    for (HWND h : table().order)
        if (Window* w = Find(h); w && !(w->style & WS_CHILD))
            out.push_back(h);
    return out;
}

// Begins with the widget itself, then climbs. The nearest widget carrying a handle decides: if
// that handle is no longer in the table the answer is null, and the climb does not go on.
Window* FromWidget(const QWidget* widget) {
    for (const QWidget* p = widget; p; p = p->parentWidget())
        if (HWND h = HandleOf(p))
            return Find(h);
    return nullptr;
}

HWND HandleOf(const QWidget* widget) {
    if (!widget)
        return nullptr;
    // The handle is kept on the widget as an integer in a dynamic property. A widget without the
    // property yields an invalid QVariant, hence null.
    QVariant v = widget->property("kostrelHwnd");
    return v.isValid() ? reinterpret_cast<HWND>(static_cast<std::uintptr_t>(v.toULongLong())) : nullptr;
}

QWidget* WidgetOf(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->widget.data() : nullptr;
}

const WindowClass* FindClass(std::string_view name) {
    for (auto& c : table().classes)
        if (SameName(c->name, name))
            return c.get();
    return nullptr;
}

// Atoms count from 1, so 0 can mean failure. With three classes, atom 3 reads c[2] and atom 4
// gives null.
const WindowClass* FindClassByAtom(ATOM atom) {
    auto& c = table().classes;
    return atom >= 1 && atom <= c.size() ? c[atom - 1].get() : nullptr;
}

// Takes ownership even on failure: a description whose name is taken is destroyed on return.
ATOM AddClass(std::unique_ptr<WindowClass> cls) {
    auto& c = table().classes;
    for (auto& existing : c)
        if (SameName(existing->name, cls->name))
            return 0; // already registered
    c.push_back(std::move(cls));
    WindowClass* added = c.back().get();
    // The pointers copied from the caller may refer to temporary strings. They are redirected to
    // the strings this object owns, which GetClassInfoExA later hands out.
    added->wc.lpszClassName = added->name.c_str();
    added->wc.lpszMenuName = added->menuName.empty() ? nullptr : added->menuName.c_str();
    return static_cast<ATOM>(c.size());
}

// Renaming instead of erasing keeps the atoms of later classes valid and frees the old name for a
// new registration.
bool RemoveClass(std::string_view name) {
    auto& c = table().classes;
    for (auto it = c.begin(); it != c.end(); ++it)
        if (SameName((*it)->name, name)) {
            // Windows of the class keep a pointer to it; keep the description alive.
            (*it)->name = "\x01unregistered";
            return true;
        }
    return false;
}

// Calling this again for a known name does nothing, so the first registration wins.
void RegisterBuiltInClass(const char* name, WNDPROC proc, CreateWidgetFn create, UINT style) {
    if (FindClass(name))
        return;
    auto cls = std::make_unique<WindowClass>();
    cls->name = name;
    cls->wc.style = style;
    cls->wc.lpfnWndProc = proc;
    cls->createWidget = create;
    cls->dialog = proc == &DefDlgProcA;
    AddClass(std::move(cls));
}

// A plain QCoreApplication is not enough, because widgets need a QApplication. The message is
// printed once, but each call still returns false.
bool ApplicationReady() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    static bool warned = false;
    if (!warned)
        std::fprintf(stderr, "windowing: no QApplication; windows cannot be created\n");
    warned = true;
    return false;
}

// The program's 8-bit text is Windows-1252. Its five unassigned bytes map to
// the C1 controls of the same number, so every byte survives the round trip.
namespace {
// Indexed by byte minus 0x80: byte 0x85 reads entry 5, which is 0x2026.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Inverse of the table: 0x2026 is found at index 5 and gives 0x85. Code points 0x80 to 0x9F must
// go through the search as well, and a character with no byte becomes '?'.
char ByteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

// A negative length means the text ends at its zero byte. The string starts uninitialized, so the
// loop has to write each position.
QString ToQ(const char* text, int length) {
    if (!text)
        return {};
    size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    QString out(static_cast<qsizetype>(n), Qt::Uninitialized);
    for (size_t i = 0; i < n; ++i) {
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
        // miss the table range.
        auto b = static_cast<unsigned char>(text[i]);
        out[static_cast<qsizetype>(i)] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b));
    }
    return out;
}

QString ToQ(const std::string& text) { return ToQ(text.data(), static_cast<int>(text.size())); }

std::string FromQ(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text)
        out += ByteOf(c.unicode());
    return out;
}

HWND ParentOrOwner(const Window& w) { return (w.style & WS_CHILD) ? w.parent : w.owner; }

} // namespace platform::ui::detail

namespace win {

using namespace platform::ui::detail;

namespace {

ATOM Register(const WNDCLASSEXA& wc) {
    if (!wc.lpszClassName || !wc.lpfnWndProc)
        return 0;
    // Built-in classes must be listed first, so that their names count as taken and the search
    // below can find the one being copied.
    EnsureBuiltInClasses();
    auto cls = std::make_unique<WindowClass>();
    cls->name = IS_INTRESOURCE(wc.lpszClassName) ? "" : wc.lpszClassName;
    if (cls->name.empty())
        return 0;
    cls->wc = wc;
    // A numbered menu is kept as text: resource 101 becomes "#101".
    if (wc.lpszMenuName)
        cls->menuName = IS_INTRESOURCE(wc.lpszMenuName)
                            ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(wc.lpszMenuName))
                            : wc.lpszMenuName;
    // A copy of a built-in class (the dialog class under another name) keeps
    // the built-in widget and behaviour.
    for (auto& b : table().classes)
        if (b->createWidget && b->wc.lpfnWndProc == wc.lpfnWndProc) {
            cls->createWidget = b->createWidget;
            cls->dialog = b->dialog;
            break;
        }
    return AddClass(std::move(cls));
}

} // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (!wc)
        return 0;
    // The fields WNDCLASSA lacks, cbSize and hIconSm, keep their defaults.
    WNDCLASSEXA ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return Register(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) { return wc ? Register(*wc) : 0; }

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    return className && !IS_INTRESOURCE(className) && RemoveClass(className) ? TRUE : FALSE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* out) {
    EnsureBuiltInClasses();
    if (!className || !out)
        return FALSE;
    // A pointer value below 0x10000 is an atom, not a string, and must not be read as one.
    const WindowClass* cls = IS_INTRESOURCE(className)
                                 ? FindClassByAtom(static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(className)))
                                 : FindClass(className);
    if (!cls)
        return FALSE;
    *out = cls->wc;
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* out) {
    WNDCLASSEXA ex;
    if (!out || !GetClassInfoExA(instance, className, &ex))
        return FALSE;
    out->style = ex.style;
    out->lpfnWndProc = ex.lpfnWndProc;
    out->cbClsExtra = ex.cbClsExtra;
    out->cbWndExtra = ex.cbWndExtra;
    out->hInstance = ex.hInstance;
    out->hIcon = ex.hIcon;
    out->hCursor = ex.hCursor;
    out->hbrBackground = ex.hbrBackground;
    out->lpszMenuName = ex.lpszMenuName;
    out->lpszClassName = ex.lpszClassName;
    return TRUE;
}

// The size includes the closing zero: for "Button" and size 4 the buffer gets "But" and the result
// is 3.
int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
    Window* w = Find(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
    std::copy_n(w->cls->name.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

HINSTANCE GetModuleHandleA(LPCSTR) {
    // One module: the program. Any non-null value serves as its instance.
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000));
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }

DWORD GetCurrentThreadId() { return 1; }

} // namespace win

// Up-down controls: two arrow buttons that step a position within a range,
// ask the parent first (UDN_DELTAPOS) and can show the position in a buddy edit.
#include "platform/ui/internal/ControlSupport.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QHBoxLayout>

using namespace win;

namespace platform::ui::detail {

namespace {

constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_ENDSCROLL = 8;

// One per control: State creates it on first use, and WM_NCDESTROY frees it.
struct UpDownState {
    int lower = 0;   // the real control's default range runs from 100 down to 0
    int upper = 100;
    int pos = 0;
    HWND buddy = nullptr;
};

// The pointer is kept as an integer in the window's extra map under -1000. A new state gets lower
// 100 and upper 0, overriding the initializers above, so by default "up" counts down towards 0.
UpDownState& State(Window& w) {
    auto it = w.extra.find(-1000);
    if (it == w.extra.end() || !it->second) {
        auto* s = new UpDownState;
        s->lower = 100;
        s->upper = 0;
        w.extra[-1000] = reinterpret_cast<LONG_PTR>(s);
        return *s;
    }
    return *reinterpret_cast<UpDownState*>(it->second);
}

// Writes the position to the buddy if the style asks for it and the buddy still exists.
void ShowInBuddy(Window& w) {
    UpDownState& s = State(w);
    if (!(w.style & UDS_SETBUDDYINT) || !IsWindow(s.buddy))
        return;
    std::string text = std::to_string(s.pos);
    if (!(w.style & UDS_NOTHOUSANDS) && std::abs(s.pos) >= 1000) {
        std::string digits = std::to_string(std::abs(s.pos));
        std::string grouped;
        for (size_t i = 0; i < digits.size(); ++i) {
            // A comma goes before each digit that has a multiple of three digits left, itself
            // included. For -12345 that is index 2 (5 - 2 = 3), giving "12,345", and the sign is
            // put back in front.
            if (i && (digits.size() - i) % 3 == 0)
                grouped += ',';
            grouped += digits[i];
        }
        text = (s.pos < 0 ? "-" : "") + grouped;
    }
    SetWindowTextA(s.buddy, text.c_str());
}

// Takes over a number typed into the buddy. Commas and spaces are dropped, so "1,500" reads as
// 1500 and is then clamped, to 100 in a range of 0 to 100. Text that is empty or not wholly a
// number, such as "12a", leaves the position alone.
void ReadBuddy(Window& w) {
    UpDownState& s = State(w);
    if (!(w.style & UDS_SETBUDDYINT) || !IsWindow(s.buddy))
        return;
    char text[64];
    GetWindowTextA(s.buddy, text, sizeof text);
    std::string digits;
    for (const char* p = text; *p; ++p)
        if (*p != ',' && *p != ' ')
            digits += *p;
    char* end = nullptr;
    long v = std::strtol(digits.c_str(), &end, 10);
    if (!digits.empty() && end && *end == 0) {
        // The range may run downwards, so its ends are put in order before clamping, which needs
        // lo <= hi.
        int lo = std::min(s.lower, s.upper), hi = std::max(s.lower, s.upper);
        s.pos = static_cast<int>(std::clamp<long>(v, lo, hi));
    }
}

// One arrow click or key: take in the buddy's text, ask the parent, move, show the result, then
// tell the parent. It starts from the handle because the window may be gone by the time it runs.
void Step(HWND hwnd, int direction) {
    Window* w = Find(hwnd);
    if (!w || !w->widget || !w->widget->isEnabled())
        return;
    UpDownState& s = State(*w);
    ReadBuddy(*w);
    // "Up" moves towards the upper end of the range, whichever way it runs.
    int delta = s.upper >= s.lower ? direction : -direction;
    NMUPDOWN nm;
    nm.iPos = s.pos;
    nm.iDelta = delta;
    // The parent's handler may also destroy the control, which frees `s`, so the handle is tested
    // before the state is used again. The step below uses nm.iDelta, so a parent can change its
    // size.
    if (NotifyParentNm(*w, &nm.hdr, UDN_DELTAPOS) != 0 || !IsWindow(hwnd))
        return; // the parent refused
    int lo = std::min(s.lower, s.upper), hi = std::max(s.lower, s.upper);
    int next = s.pos + nm.iDelta;
    if (next < lo || next > hi)
        next = (w->style & UDS_WRAP) ? (next < lo ? hi : lo) : std::clamp(next, lo, hi);
    if (next == s.pos)
        return;
    s.pos = next;
    ShowInBuddy(*w);
    if (w->parent) {
        UINT scroll = (w->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
        // The position travels in the high word, so just its low 16 bits arrive: 70000 is received
        // as 4464. UDM_GETPOS32 returns the full value.
        SendMessageA(w->parent, scroll, MAKEWPARAM(static_cast<WORD>(SB_THUMBPOSITION), static_cast<WORD>(s.pos)),
                     reinterpret_cast<LPARAM>(hwnd));
        // The first message may have destroyed the control, and both `w` and `s` would then be
        // stale.
        if (IsWindow(hwnd))
            SendMessageA(w->parent, scroll, MAKEWPARAM(static_cast<WORD>(SB_ENDSCROLL), static_cast<WORD>(s.pos)),
                         reinterpret_cast<LPARAM>(hwnd));
    }
}

// The arrow keys in the buddy step the position (UDS_ARROWKEYS).
class BuddyKeys : public QObject {
public:
    // Holds the handle, not the window, and looks it up at each key. The parent is the up-down
    // widget, so Qt deletes the filter along with it.
    BuddyKeys(HWND updown, QObject* parent) : QObject(parent), updown_(updown) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        Window* w = Find(updown_);
        if (!w || !(w->style & UDS_ARROWKEYS))
            return false;
        int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        Step(updown_, key == Qt::Key_Up ? +1 : -1);
        // Returning true consumes the key press, so the edit does not act on the arrow as well.
        return true;
    }

private:
    HWND updown_;
};

// The handle is stored even when it names no window, so a null buddy simply clears the link.
void AttachBuddy(Window& w, HWND buddy) {
    UpDownState& s = State(w);
    s.buddy = buddy;
    Window* b = Find(buddy);
    if (!b || !b->widget || !w.widget)
        return;
    if (w.style & UDS_ARROWKEYS)
        b->widget->installEventFilter(new BuddyKeys(w.handle, w.widget));
    if (w.style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        // Sit against the buddy's edge, inside its old width.
        QRect r = b->widget->geometry();
        int width = w.widget->width();
        if (w.style & UDS_ALIGNRIGHT) {
            b->widget->resize(std::max(r.width() - width, 0), r.height());
            // QRect::right() is left + width - 1, hence the + 1. For a buddy at x 10, 100 wide,
            // and a control 16 wide, the edit shrinks to 84 and the control starts at 109 - 16 + 1
            // = 94.
            w.widget->setGeometry(r.right() - width + 1, r.top(), width, r.height());
        } else {
            b->widget->setGeometry(r.left() + width, r.top(), std::max(r.width() - width, 0), r.height());
            w.widget->setGeometry(r.left(), r.top(), width, r.height());
        }
    }
    ShowInBuddy(w);
}

QWidget* CreateUpDown(Window& w, QWidget* parent) {
    HWND h = w.handle;
    auto* box = new QWidget(parent);
    bool horizontal = w.style & UDS_HORZ;
    QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(box);
    auto* down = new QToolButton(box);
    up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
    down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        // Holding an arrow down emits clicked repeatedly, so the position keeps stepping.
        b->setAutoRepeat(true);
        // Clicking an arrow must not take the focus away from the buddy being edited.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setObjectName(b == up ? QStringLiteral("up") : QStringLiteral("down"));
    }
    if (horizontal) {
        layout->addWidget(down);
        layout->addWidget(up);
    } else {
        layout->addWidget(up);
        layout->addWidget(down);
    }
    // The handlers capture the handle by value, so Step can find out for itself whether the window
    // still exists.
    QObject::connect(up, &QToolButton::clicked, box, [h] { Step(h, +1); });
    QObject::connect(down, &QToolButton::clicked, box, [h] { Step(h, -1); });
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

LRESULT UpDownWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MarkDefaultReached(hwnd);
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    UpDownState& s = State(*w);
    switch (msg) {
    case WM_CREATE:
        if (w->style & UDS_AUTOBUDDY) {
            // The buddy is the window created just before, if it is a sibling.
            if (HWND prev = GetWindow(hwnd, GW_HWNDPREV))
                AttachBuddy(*w, prev);
        }
        return 0;
    case UDM_SETRANGE:
        // The upper end is in the low word and the lower end in the high word, each a signed
        // 16-bit number, so 0xFFFF means -1. The current position is not clamped to the new range
        // here.
        s.upper = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        s.lower = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case UDM_GETRANGE:
        return MAKELRESULT(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
    case UDM_SETRANGE32:
        s.lower = static_cast<int>(static_cast<LONG>(wParam));
        s.upper = static_cast<int>(static_cast<LONG>(lParam));
        return 0;
    case UDM_GETRANGE32:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = s.lower;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = s.upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        // Both forms return the position from before the change. The new one is clamped and shown
        // in the buddy, and the parent is not notified.
        int old = s.pos;
        int v = msg == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))) : static_cast<int>(static_cast<LONG>(lParam));
        int lo = std::min(s.lower, s.upper), hi = std::max(s.lower, s.upper);
        s.pos = std::clamp(v, lo, hi);
        ShowInBuddy(*w);
        return old;
    }
    case UDM_GETPOS:
        // Reads the buddy first, so a number the user has typed counts without an arrow having
        // been pressed.
        ReadBuddy(*w);
        return MAKELRESULT(static_cast<WORD>(s.pos), 0);
    case UDM_GETPOS32:
        ReadBuddy(*w);
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = FALSE;
        return s.pos;
    case UDM_SETBUDDY: {
        HWND old = s.buddy;
        AttachBuddy(*w, reinterpret_cast<HWND>(wParam));
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(s.buddy);
    case WM_NCDESTROY:
        // `s` is dead from here on; zeroing the slot keeps State from handing out the freed
        // pointer.
        delete &s;
        w->extra[-1000] = 0;
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// Ties the class name to its message procedure and to the function that builds its Qt widget.
void RegisterUpDownClass() { RegisterBuiltInClass(UPDOWN_CLASS, &UpDownWndProc, &CreateUpDown); }

} // namespace platform::ui::detail

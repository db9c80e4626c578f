// Dialogs from templates: creation, the dialog procedure around the program's
// own, the modal loop, keyboard navigation and the functions on controls by id.
#include "platform/ui/internal/ControlGroup.h"
#include "platform/ui/internal/WindowObject.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiTest.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>

#include <cctype>
#include <cstdlib>
#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <functional>

using namespace win;
using namespace platform::ui;
using namespace platform::ui::detail;

namespace platform::ui::detail {
void RunUntil(const std::function<bool()>& done, HWND dialog);
bool QuitRequested();
void CenterWindow(Window& w);
test::DialogDriver& DialogDriverSlot();
} // namespace platform::ui::detail

namespace {

// Average letter width, rounded to nearest, and the font height. The alphabet string has 52
// letters, so a width of 338 gives 338 / 26 = 13 and (13 + 1) / 2 = 7 for an average of 6.5. Both
// results are at least 1, so scaling by them cannot collapse everything to zero.
void BaseUnits(int* cx, int* cy) {
    QFontMetrics fm(QApplication::font());
    int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    *cx = std::max(1, (width / 26 + 1) / 2);
    *cy = std::max(1, fm.height());
}

// Check boxes, radio buttons and other kinds share the Button class, so the type bits decide.
// Enter must not treat those as buttons to press.
bool IsPushButton(Window& w) {
    if (strcasecmp(w.cls->name.c_str(), WC_BUTTON) != 0)
        return false;
    DWORD type = w.style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Builds the dialog hidden, then its controls, then picks the default button, places the window,
// sends WM_INITDIALOG and finally shows and focuses it. Program code can run at several of these
// steps and destroy the dialog, so the handle is tested again after them and null is returned if
// it is gone.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param) {
    if (!ApplicationReady())
        return nullptr;
    EnsureBuiltInClasses();
    const char* className = t.className.empty() ? WC_DIALOG : t.className.c_str();
    if (!FindClass(className)) {
        std::fprintf(stderr, "windowing: dialog \"%s\" names the unknown class \"%s\"; using the dialog class\n",
                     t.name.c_str(), className);
        className = WC_DIALOG;
    }
    int bx = 6, by = 13;
    BaseUnits(&bx, &by);
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height, and the added 2 and 4 round to nearest. With a base of 6 by 13, a width of 50 gives
    // 302 / 4 = 75 and a height of 14 gives 186 / 8 = 23.
    auto px = [&](int v) { return (v * bx + 2) / 4; };
    auto py = [&](int v) { return (v * by + 4) / 8; };
    // Visibility is held back until WM_INITDIALOG has been handled, so the user does not see the
    // dialog being filled in.
    DWORD style = t.style & ~WS_VISIBLE;
    bool child = style & WS_CHILD;
    // A child dialog sits directly in the given window, while a top-level one is owned by that
    // window's root, even when the caller passes a control.
    HWND parent = child ? owner : (owner ? GetAncestor(owner, GA_ROOT) : nullptr);
    int x = px(t.x), y = py(t.y);
    // Template positions count from the owner's client area unless DS_ABSALIGN makes them screen
    // positions. A child's position is already relative to its parent.
    if (!child && parent && !(t.style & DS_ABSALIGN)) {
        POINT o{x, y};
        ClientToScreen(parent, &o);
        x = o.x;
        y = o.y;
    }
    HMENU menu = t.menu.empty() || child ? nullptr : LoadMenuA(instance, t.menu.c_str());
    HWND h = CreateWindowExA(t.exStyle, className, t.caption.c_str(), style, x, y, px(t.cx), py(t.cy), parent,
                             menu, instance, nullptr);
    Window* w = Find(h);
    if (!w)
        return nullptr;
    // These fields must be set before the controls are created: messages the controls send to the
    // dialog while being created can then reach the program's procedure.
    w->isDialog = true;
    // A template with a textual name gets 0 here, as atoi finds no number.
    w->templateId = std::atoi(t.name.c_str());
    w->baseUnitX = bx;
    w->baseUnitY = by;
    w->dlgProc = proc;
    for (const DialogControl& c : t.controls) {
        if (!FindClass(c.className)) {
            std::fprintf(stderr, "windowing: dialog \"%s\": no control class \"%s\" (control %d)\n", t.name.c_str(),
                         c.className.c_str(), c.id);
            // The rest of the dialog is still built; later lookups of this id simply find nothing.
            continue;
        }
        // The menu argument carries the id of a child window. Going through WORD keeps a negative
        // id from being sign-extended: -1 is passed as 65535, which GetDlgItem still matches when
        // asked for -1.
        CreateWindowExA(c.exStyle, c.className.c_str(), c.text.c_str(), (c.style | WS_CHILD) & ~WS_POPUP, px(c.x),
                        py(c.y), px(c.cx), py(c.cy), h,
                        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(static_cast<WORD>(c.id))), instance, nullptr);
        if (!IsWindow(h))
            return nullptr;
    }
    // The default button: the first with the default-button style, else IDOK.
    for (HWND c : w->children)
        if (Window* cw = Find(c); cw && IsPushButton(*cw) && (cw->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            w->defId = static_cast<int>(cw->id);
            break;
        }
    // Placed before WM_INITDIALOG, so that the procedure may move the dialog
    // (to a position kept from an earlier run).
    if ((t.style & DS_CENTER) || (!child && t.x == 0 && t.y == 0))
        CenterWindow(*w);
    HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
    // The procedure gets the proposed focus control in wParam. A zero result means that it has set
    // the focus itself, so the focus is left alone below.
    LRESULT r = Deliver(*w, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(h))
        return nullptr;
    if (t.style & WS_VISIBLE)
        ShowWindow(h, SW_SHOW);
    if (r && first && IsWindow(first))
        SetFocus(first);
    return h;
}

// Runs a dialog to its end and returns the value given to EndDialog, or -1 when there is no
// template or the window could not be created. It works on a copy of the template because a modal
// dialog must be a top-level window, so WS_CHILD has to go.
INT_PTR RunModal(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param) {
    if (!t)
        return -1;
    DialogTemplate shown = *t;
    shown.style &= ~WS_CHILD;
    HWND h = CreateFromTemplate(instance, shown, owner, proc, param);
    // This reference keeps the object, and with it the ended flag and the result, readable even if
    // the window is destroyed inside the loop.
    std::shared_ptr<Window> w = Hold(h);
    if (!w) {
        // Ended (or destroyed) while being created.
        return -1;
    }
    w->modal = true;
    // The owner takes no input while the dialog runs.
    HWND ownerHwnd = w->owner;
    // Remembered so that an owner which was already disabled, for example by another modal dialog,
    // is not enabled by this one on the way out.
    bool ownerWasEnabled = ownerHwnd && IsWindowEnabled(ownerHwnd);
    if (ownerWasEnabled)
        EnableWindow(ownerHwnd, FALSE);
    // The procedure may have called EndDialog during WM_INITDIALOG. The loop is then skipped and
    // the stored result is returned directly.
    if (!w->ended) {
        if (w->widget)
            w->widget->setWindowModality(w->owner ? Qt::WindowModal : Qt::ApplicationModal);
        ShowWindow(h, SW_SHOW);
        if (test::DialogDriver driver = DialogDriverSlot()) {
            // The zero timer fires once the loop below handles events, so the driver meets a
            // running dialog. The callbacks carry the handle and look it up again, because the
            // dialog may have gone before they run.
            QTimer::singleShot(0, [h, driver] {
                if (Window* dw = Find(h); dw && !dw->ended)
                    driver(h);
                // A driver that leaves its dialog open would block the test for ever.
                QTimer::singleShot(0, [h] {
                    if (Window* dw = Find(h); dw && !dw->ended) {
                        std::fprintf(stderr, "windowing: the test's dialog driver left the dialog open; cancelling it\n");
                        EndDialog(h, IDCANCEL);
                    }
                });
            });
        }
        // Besides EndDialog, destroying the window or a request to quit the program also ends the
        // loop; otherwise it would wait for a dialog that cannot answer.
        RunUntil([&] { return w->ended || !IsWindow(h) || QuitRequested(); }, h);
    }
    INT_PTR result = w->endResult;
    // The owner is enabled before the dialog is destroyed, so that it can take the activation when
    // the dialog disappears.
    if (ownerWasEnabled && IsWindow(ownerHwnd))
        EnableWindow(ownerHwnd, TRUE);
    DestroyWindow(h);
    if (Window* o = Find(ownerHwnd); o && o->widget) {
        o->widget->raise();
        o->widget->activateWindow();
    }
    return result;
}

// Searches the direct children, wrapping at either end. With groupOnly it stays inside the group
// of the starting control and ignores WS_TABSTOP, as arrow keys do; otherwise a candidate needs
// that style. In both cases it must be visible and enabled.
HWND NextTabStop(Window& dialog, HWND from, bool previous, bool groupOnly) {
    std::vector<HWND> kids = dialog.children;
    if (kids.empty())
        return nullptr;
    auto usable = [](HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); };
    if (groupOnly) {
        std::optional<ControlGroup> group = GroupOf(kids, from);
        if (!group)
            return nullptr;
        size_t i = group->at;
        size_t start = group->start;
        size_t n = group->end - start;
        for (size_t step = 1; step < n; ++step) {
            // Offsets wrap within the group. For indexes 3 to 5, n is 3: forward from 5 gives 3 +
            // (2 + 1) % 3 = 3, and backward from 3 gives 3 + (0 + 3 - 1) % 3 = 5.
            size_t j = previous ? start + (i - start + n - step) % n : start + (i - start + step) % n;
            if (usable(kids[j]))
                return kids[j];
        }
        return from;
    }
    size_t n = kids.size();
    size_t i = n;
    if (from) {
        auto it = std::find(kids.begin(), kids.end(), from);
        if (it != kids.end())
            i = static_cast<size_t>(it - kids.begin());
    }
    for (size_t step = 1; step <= n; ++step) {
        // An index equal to n means no valid starting point, so the search begins at the first
        // child, or at the last when going back. Otherwise the final step returns to the starting
        // control, which is the answer when it is the sole tab stop.
        size_t j = i == n ? (previous ? n - step : step - 1) : (previous ? (i + n - step) % n : (i + step) % n);
        Window* c = Find(kids[j]);
        if (c && (c->style & WS_TABSTOP) && usable(kids[j]))
            return kids[j];
    }
    return nullptr;
}

} // namespace

namespace platform::ui::detail {

// Turns Enter and Escape into WM_COMMAND for the dialog and returns true when the key is used up.
// Other keys return false.
bool HandleDialogKey(Window& dialog, int vk) {
    HWND h = dialog.handle;
    if (vk == VK_RETURN) {
        int id = IDOK;
        HWND focus = GetFocus();
        Window* f = Find(focus);
        // A focused push button takes Enter ahead of the default button. The IsChild test keeps a
        // button in another window from lending its id.
        if (f && IsChild(h, focus) && IsPushButton(*f)) {
            id = static_cast<int>(f->id);
        } else {
            LRESULT def = SendMessageA(h, DM_GETDEFID, 0, 0);
            // The high word marks a valid answer; without it the id stays IDOK.
            if (HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID)
                id = LOWORD(static_cast<std::uintptr_t>(def));
        }
        HWND ctrl = GetDlgItem(h, id);
        // A disabled button swallows the key with no command. If no control has the id, the
        // command is still sent, with a null control handle.
        if (ctrl && !IsWindowEnabled(ctrl))
            return true;
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(ctrl));
        return true;
    }
    if (vk == VK_ESCAPE) {
        HWND ctrl = GetDlgItem(h, IDCANCEL);
        if (ctrl && !IsWindowEnabled(ctrl))
            return true;
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(ctrl));
        return true;
    }
    return false;
}

// Uses the base units stored when the dialog was created, so results agree with its layout even if
// the application font changes later.
QRect DialogUnitsToPixels(const Window& dialog, int x, int y, int cx, int cy) {
    auto px = [&](int v) { return (v * dialog.baseUnitX + 2) / 4; };
    auto py = [&](int v) { return (v * dialog.baseUnitY + 4) / 8; };
    return QRect(px(x), py(y), px(cx), py(cy));
}

// One slot for the whole program, read by RunModal and replaced through SetDialogDriver.
test::DialogDriver& DialogDriverSlot() {
    static test::DialogDriver driver;
    return driver;
}

} // namespace platform::ui::detail

namespace platform::ui::test {
int DialogTemplateId(HWND dialog) {
    Window* w = Find(dialog);
    return w ? w->templateId : 0;
}

// Hands back the previous driver so that a test can restore it afterwards. An empty driver leaves
// modal dialogs waiting for the user.
DialogDriver SetDialogDriver(DialogDriver driver) {
    DialogDriver previous = std::move(DialogDriverSlot());
    DialogDriverSlot() = std::move(driver);
    return previous;
}
} // namespace platform::ui::test

namespace win {

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogTemplate* t = FindDialogTemplate(templateName);
    if (!t) {
        std::fprintf(stderr, "windowing: no dialog template \"%s\"\n", ResourceNameText(templateName).c_str());
        return nullptr;
    }
    return CreateFromTemplate(instance, *t, owner, proc, param);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    return tmpl ? CreateFromTemplate(instance, *tmpl, owner, proc, param) : nullptr;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogTemplate* t = FindDialogTemplate(templateName);
    if (!t)
        std::fprintf(stderr, "windowing: no dialog template \"%s\"\n", ResourceNameText(templateName).c_str());
    // A missing template is passed on as null, which RunModal turns into -1.
    return RunModal(instance, t, owner, proc, param);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    return RunModal(instance, tmpl, owner, proc, param);
}

// Marks the dialog as ended and hides it, but does not destroy it. RunModal sees the flag, reads
// the result and destroys the window itself, so the procedure calling this can go on using its
// handle. A modeless dialog needs its own DestroyWindow.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    Window* w = Find(dialog);
    if (!w || !w->isDialog)
        return FALSE;
    w->ended = true;
    w->endResult = result;
    if (w->widget)
        w->widget->hide();
    return TRUE;
}

// Offers each message to the program's procedure first and applies the default handling when that
// returns zero.
LRESULT DefDlgProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    if (DLGPROC proc = w->dlgProc) {
        // The procedure may destroy the dialog; the hold keeps the object alive until this
        // function has finished with it.
        std::shared_ptr<Window> keep = Hold(hwnd);
        INT_PTR r = proc(hwnd, msg, wParam, lParam);
        if (!IsWindow(hwnd))
            return r;
        if (r) {
            // For these messages the procedure's return value is itself the answer. For the rest,
            // non-zero just says "handled" and the real reply is the one kept in msgResult.
            switch (msg) {
            case WM_INITDIALOG:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORSTATIC:
                return r;
            default:
                return w->msgResult;
            }
        }
    }
    switch (msg) {
    // Closing is translated into the Cancel command, leaving the procedure to decide what happens.
    // A disabled Cancel button therefore blocks closing too.
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel))
            return 0;
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        // Tells the list box to carry out its own action for the key.
        return -1;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case DM_GETDEFID:
        // The id shares the result with the DC_HASDEFID marker that HandleDialogKey looks for in
        // the high word.
        return MAKELRESULT(static_cast<WORD>(w->defId), DC_HASDEFID);
    case DM_SETDEFID:
        w->defId = static_cast<int>(wParam);
        return TRUE;
    case WM_INITDIALOG:
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Gives keyboard handling to a message loop: TRUE means the message is used up and must not be
// dispatched again. Messages for windows outside the dialog are left alone.
BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
    Window* w = Find(dialog);
    if (!w || !msg || !msg->hwnd)
        return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    if (msg->message == WM_KEYDOWN && (msg->wParam == static_cast<WPARAM>(VK_RETURN) || msg->wParam == static_cast<WPARAM>(VK_ESCAPE)))
        return HandleDialogKey(*w, static_cast<int>(msg->wParam)) ? TRUE : FALSE;
    if (msg->message == WM_KEYDOWN && msg->wParam == static_cast<WPARAM>(VK_TAB)) {
        // The high bit of the key state is set while Shift is held, which reverses the direction.
        bool back = GetKeyState(VK_SHIFT) & 0x8000;
        if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), back ? TRUE : FALSE))
            SetFocus(next);
        return TRUE;
    }
    return FALSE;
}

// Looks at direct children and returns the first match when ids repeat. Comparing the low 16 bits
// makes -1 and 65535 the same id.
HWND GetDlgItem(HWND dialog, int id) {
    Window* w = Find(dialog);
    if (!w)
        return nullptr;
    for (HWND c : w->children)
        if (Window* cw = Find(c); cw && static_cast<int>(static_cast<WORD>(cw->id)) == static_cast<int>(static_cast<WORD>(id)))
            return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) { return SetWindowTextA(GetDlgItem(dialog, id), text); }

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    // Emptied first, so a missing control leaves an empty string and not the caller's old bytes.
    if (buffer && size > 0)
        buffer[0] = 0;
    HWND c = GetDlgItem(dialog, id);
    return c ? static_cast<UINT>(GetWindowTextA(c, buffer, size)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest text, "-2147483648", takes 11 characters and the terminator.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

// Accepts digits with blanks around them, and a leading minus when signed; "12a" or an empty text
// fails. Failure returns 0, so *ok is what tells it from a real zero. A signed -42 comes back as
// 0xFFFFFFD6 and is to be cast to int.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned) {
    if (ok)
        *ok = FALSE;
    HWND c = GetDlgItem(dialog, id);
    if (!c)
        return 0;
    char text[64];
    GetWindowTextA(c, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' && isSigned) {
        negative = true;
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return 0;
    unsigned long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Checked after each digit, so a long row of digits stops here before the 64-bit value can
        // overflow.
        if (v > 0xFFFFFFFFull)
            return 0;
        ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p)
        return 0;
    if (isSigned) {
        // The negative range reaches one further: -2147483648 is accepted but 2147483648 is not.
        if (negative ? v > 2147483648ull : v > 2147483647ull)
            return 0;
        long long s = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
        if (ok)
            *ok = TRUE;
        return static_cast<UINT>(static_cast<int>(s));
    }
    if (ok)
        *ok = TRUE;
    return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c)
        return FALSE;
    SendMessageA(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c ? static_cast<UINT>(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

// Both ends are included and ids without a control are skipped. A checkId outside the range clears
// the whole group.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        if (HWND c = GetDlgItem(dialog, id))
            SendMessageA(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessageA(c, msg, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    Window* w = Find(dialog);
    return w ? NextTabStop(*w, control, previous, false) : nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    Window* w = Find(dialog);
    return w ? NextTabStop(*w, control, previous, true) : nullptr;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    Window* w = Find(dialog);
    if (!w || !rect)
        return FALSE;
    // The far edges are converted as positions, not as left plus width, so neighbouring rectangles
    // still meet after rounding. With a base width of 6, edges 3 and 6 become 5 and 9, whereas
    // adding the converted width of 5 would give 10.
    QRect r = DialogUnitsToPixels(*w, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    QRect r2 = DialogUnitsToPixels(*w, rect->right, rect->bottom, 0, 0);
    *rect = RECT{r.left(), r.top(), r2.left(), r2.top()};
    return TRUE;
}

LONG GetDialogBaseUnits() {
    int cx = 6, cy = 13;
    // Font metrics need a running Qt application; without one the preset 6 by 13 is reported. The
    // width goes in the low word.
    if (QCoreApplication::instance())
        BaseUnits(&cx, &cy);
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(cx), static_cast<WORD>(cy)));
}

} // namespace win

// Push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
#include "platform/ui/internal/ControlGroup.h"
#include "platform/ui/internal/ControlSupport.h"
#include "platform/ui/internal/GdiObjects.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <strings.h>

using namespace win;

namespace platform::ui::detail {

namespace {

// The type is a number in the low style bits, not a set of flags, so compare the result with ==
// and do not test single bits.
DWORD TypeOf(const Window& w) { return w.style & BS_TYPEMASK; }

// Type bits mean something only for this class, so a sibling's class is checked before its type.
bool IsButtonClass(const Window& w) { return strcasecmp(w.cls->name.c_str(), WC_BUTTON) == 0; }

// Check boxes and radio buttons that change only when the program says so
// (the plain styles) or by themselves (the auto styles).
// As on Windows, a click anywhere on the control's rectangle counts, not only
// on the box and its text.
class CheckButton : public QCheckBox {
public:
    CheckButton(bool automatic, QWidget* parent) : QCheckBox(parent), automatic_(automatic) {}

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    // Qt calls this on a click before it emits clicked. An automatic box has therefore already
    // changed when the parent gets BN_CLICKED, while a plain one keeps its state until
    // BM_SETCHECK.
    void nextCheckState() override {
        if (automatic_)
            QCheckBox::nextCheckState();
    }

private:
    bool automatic_;
};

class RadioButton : public QRadioButton {
public:
    RadioButton(bool automatic, HWND hwnd, QWidget* parent) : QRadioButton(parent), automatic_(automatic), hwnd_(hwnd) {
        // Qt's own exclusivity would span all radio buttons of the parent widget regardless of
        // WS_GROUP, and would refuse to uncheck the checked one, which the loop in nextCheckState
        // relies on.
        setAutoExclusive(false);
    }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void nextCheckState() override {
        if (!automatic_)
            return;
        setChecked(true);
        // Clear the other auto radio buttons of the group (WS_GROUP to WS_GROUP).
        Window* w = Find(hwnd_);
        Window* parent = w ? Find(w->parent) : nullptr;
        if (!parent)
            return;
        const auto& kids = parent->children;
        std::optional<ControlGroup> group = GroupOf(kids, hwnd_);
        if (!group)
            return;
        // The range excludes end: with start 2, end 5 and at 3, children 2 and 4 are visited.
        // Plain BS_RADIOBUTTON siblings keep their state, and setChecked does not emit clicked, so
        // the cleared buttons send no BN_CLICKED.
        for (size_t j = group->start; j < group->end; ++j) {
            Window* o = Find(kids[j]);
            if (j == group->at || !o || !IsButtonClass(*o) || TypeOf(*o) != BS_AUTORADIOBUTTON)
                continue;
            if (auto* rb = qobject_cast<QRadioButton*>(o->widget.data()))
                rb->setChecked(false);
        }
    }

private:
    bool automatic_;
    HWND hwnd_;
};

// Keeps the handle and looks the window up at each paint, so a paint after the window is gone
// draws nothing.
class OwnerDrawButton : public QPushButton {
public:
    OwnerDrawButton(HWND hwnd, QWidget* parent) : QPushButton(parent), hwnd_(hwnd) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (Window* w = Find(hwnd_))
            PaintOwnerDrawn(*w, this, ODT_BUTTON, isDown() ? ODS_SELECTED : 0);
    }

private:
    HWND hwnd_;
};

QWidget* CreateButton(Window& w, QWidget* parent) {
    QString text = ToQ(w.text);
    QAbstractButton* b = nullptr;
    switch (TypeOf(w)) {
    case BS_GROUPBOX: {
        // A QGroupBox is no QAbstractButton, so this case returns early and skips the shared
        // set-up and the click connection below.
        auto* g = new QGroupBox(WithoutMnemonics(text), parent);
        g->setFocusPolicy(Qt::NoFocus);
        // Lets mouse events pass to the widgets that the frame overlaps.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        return g;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        DWORD t = TypeOf(w);
        // Automatic and three-state are independent: BS_3STATE has the third state but does not
        // move on a click, while BS_AUTO3STATE has both.
        auto* c = new CheckButton(t == BS_AUTOCHECKBOX || t == BS_AUTO3STATE, parent);
        c->setTristate(t == BS_3STATE || t == BS_AUTO3STATE);
        b = c;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        b = new RadioButton(TypeOf(w) == BS_AUTORADIOBUTTON, w.handle, parent);
        break;
    case BS_OWNERDRAW:
        b = new OwnerDrawButton(w.handle, parent);
        break;
    default: {
        auto* p = new QPushButton(parent);
        // Keeps Qt from making a button in a dialog the default by itself; only BS_DEFPUSHBUTTON
        // decides.
        p->setAutoDefault(false);
        p->setDefault(TypeOf(w) == BS_DEFPUSHBUTTON);
        b = p;
        break;
    }
    }
    b->setText(text);
    SetUpControl(w, b);
    HWND h = w.handle;
    // Captures the handle and not the Window, which may be gone by the time of a click. BM_CLICK
    // reaches the parent by this path too.
    QObject::connect(b, &QAbstractButton::clicked, [h] {
        if (Window* cw = Find(h))
            NotifyParent(*cw, BN_CLICKED);
    });
    return b;
}

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MarkDefaultReached(hwnd);
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return 0;
    // One of these two is null: b for a group box, g for the other types. The handlers below
    // therefore test b before using it.
    auto* b = qobject_cast<QAbstractButton*>(w->widget.data());
    auto* g = qobject_cast<QGroupBox*>(w->widget.data());
    switch (msg) {
    case WM_SETTEXT:
        // The stored text is what WM_GETTEXT answers from, so it must change together with the
        // widget's. A null pointer counts as empty text.
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (b)
            b->setText(ToQ(w->text));
        if (g)
            g->setTitle(WithoutMnemonics(ToQ(w->text)));
        return TRUE;
    case WM_GETTEXT:
        return CopyText(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case BM_GETCHECK:
        // Check boxes are asked first because Qt's isChecked is also true for a partly checked
        // box, which the line below would report as BST_CHECKED.
        if (auto* c = qobject_cast<QCheckBox*>(b))
            return c->checkState() == Qt::Checked ? BST_CHECKED : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
        return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        // BST_INDETERMINATE on a two-state box unchecks it; passing Qt::PartiallyChecked on would
        // make Qt turn the box into a three-state one. Checking a radio button here leaves the
        // rest of its group alone.
        if (auto* c = qobject_cast<QCheckBox*>(b))
            c->setCheckState(wParam == BST_CHECKED ? Qt::Checked : wParam == BST_INDETERMINATE && c->isTristate() ? Qt::PartiallyChecked : Qt::Unchecked);
        else if (auto* r = qobject_cast<QRadioButton*>(b))
            r->setChecked(wParam == BST_CHECKED);
        return 0;
    case BM_GETSTATE: {
        LRESULT s = SendMessageA(hwnd, BM_GETCHECK, 0, 0);
        if (b && b->isDown())
            s |= 0x0004; // pushed
        if (w->hasFocus)
            s |= 0x0008;
        return s;
    }
    case BM_SETSTATE:
        if (b)
            b->setDown(wParam != 0);
        return 0;
    case BM_CLICK:
        // The parent's BN_CLICKED handler runs inside click() and may destroy this window, so use
        // neither w nor b afterwards.
        if (b && b->isEnabled())
            b->click();
        return 0;
    case BM_SETSTYLE:
        // Replaces the low 16 bits and keeps the window styles above them: 0x50010001 with wParam
        // 0 becomes 0x50010000.
        w->style = (w->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF);
        if (auto* p = qobject_cast<QPushButton*>(b))
            p->setDefault((w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        return 0;
    case BM_SETIMAGE: {
        // BM_GETIMAGE reads the same -1000 entry, so the key must match in both. The previous
        // handle goes back to the caller and nothing is freed here.
        LONG_PTR old = w->extra[-1000];
        w->extra[-1000] = lParam;
        if (b) {
            if (QImage* img = BitmapImage(reinterpret_cast<HBITMAP>(lParam))) {
                // The icon is a copy of the pixels, so later drawing into the bitmap shows only
                // after another BM_SETIMAGE.
                b->setIcon(QIcon(QPixmap::fromImage(*img)));
                b->setIconSize(img->size());
            } else {
                b->setIcon(QIcon());
            }
        }
        return old;
    }
    case BM_GETIMAGE:
        return w->extra[-1000];
    case WM_SETFOCUS:
        // Focus notices go out only to parents that asked with BS_NOTIFY; BN_CLICKED needs no such
        // style.
        if (w->style & BS_NOTIFY)
            NotifyParent(*w, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (w->style & BS_NOTIFY)
            NotifyParent(*w, BN_KILLFOCUS);
        return 0;
    // The Qt widget paints itself, so the message ends here and does not reach DefWindowProcA.
    case WM_PAINT:
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// Ties the class name to its message handler and widget factory; IsButtonClass recognises siblings
// by this same name.
void RegisterButtonClass() { RegisterBuiltInClass(WC_BUTTON, &ButtonWndProc, &CreateButton, CS_DBLCLKS); }

} // namespace platform::ui::detail

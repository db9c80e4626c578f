// Combo boxes: drop-down lists and editable combos, with item data.
#include "platform/ui/internal/ControlSupport.h"
#include "platform/ui/internal/ListItems.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

using namespace win;

namespace platform::ui::detail {

namespace {

// Tells the parent window when the drop-down list opens and closes. CBN_DROPDOWN goes out before
// the base class shows the list, so a parent that fills the combo on that code does so before the
// list is shown. CBN_CLOSEUP follows once the list is hidden. The window is looked up by handle
// each time, since it may no longer exist.
class Combo : public QComboBox {
public:
    Combo(HWND hwnd, QWidget* parent) : QComboBox(parent), hwnd_(hwnd) {}
    void showPopup() override {
        if (Window* w = Find(hwnd_))
            NotifyParent(*w, CBN_DROPDOWN);
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (Window* w = Find(hwnd_))
            NotifyParent(*w, CBN_CLOSEUP);
    }

private:
    HWND hwnd_;
};

// The low two style bits hold the combo type as one number, so it is compared with ==, not tested
// as separate flags.
DWORD TypeOf(const Window& w) { return w.style & 0x3; }

QWidget* CreateCombo(Window& w, QWidget* parent) {
    HWND h = w.handle;
    auto* c = new Combo(h, parent);
    bool editable = TypeOf(w) == CBS_DROPDOWN || TypeOf(w) == CBS_SIMPLE;
    c->setEditable(editable);
    // Without this, Qt would add the typed text to the list when the user presses Enter.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setDuplicatesEnabled(true);
    // Together with the minimum length of 1, this keeps long items from widening the box.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(1);
    if (editable && c->lineEdit()) {
        c->lineEdit()->setText(ToQ(w.text));
        // textEdited fires for typing only, not for setText or setEditText. The lambda keeps the
        // handle, not the Window, and looks it up on each call.
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [h] {
            if (Window* cw = Find(h); cw && !cw->quiet) {
                NotifyParent(*cw, CBN_EDITUPDATE);
                NotifyParent(*cw, CBN_EDITCHANGE);
            }
        });
        Bridge(w, c->lineEdit());
    }
    // Unlike textEdited, this signal also fires when code changes the index. Message handlers that
    // touch the selection therefore hold a Quiet, which keeps CBN_SELCHANGE for choices made by
    // the user.
    QObject::connect(c, &QComboBox::currentIndexChanged, c, [h](int) {
        if (Window* cw = Find(h); cw && !cw->quiet)
            NotifyParent(*cw, CBN_SELCHANGE);
    });
    // activated fires only for a choice made by the user, even when the same item is picked again
    // and the index does not change.
    QObject::connect(c, &QComboBox::activated, c, [h](int) {
        if (Window* cw = Find(h); cw && !cw->quiet)
            NotifyParent(*cw, CBN_SELENDOK);
    });
    SetUpControl(w, c);
    // The template's height is that of the open list; the box itself is one line high.
    c->setFixedHeight(c->sizeHint().height());
    return c;
}

QString ItemText(QComboBox* c, int i) { return c->itemText(i); }

// Insert keeping "no selection" as it was (Qt selects the first item of an empty list).
int Insert(Window& w, QComboBox* c, int index, const QString& text) {
    // Filling an empty list makes Qt select its first item; the guard stops that from reaching the
    // parent as CBN_SELCHANGE.
    Quiet q(w.quiet);
    int before = c->currentIndex();
    // Setting the index to -1 also clears the edit field, so the typed text is saved here and put
    // back below.
    QString editText = c->isEditable() ? c->currentText() : QString();
    // A negative index or one past the end appends. With 3 items, both -1 and 7 become 3.
    if (index < 0 || index > c->count())
        index = c->count();
    c->insertItem(index, text, QVariant::fromValue<qlonglong>(0));
    if (before < 0) {
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(editText);
    }
    return index;
}

// Carries out the combo messages on the Qt widget. Item numbers and lengths follow the Win32
// rules, with CB_ERR for a bad index; messages without a case go to DefWindowProcA.
LRESULT ComboWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MarkDefaultReached(hwnd);
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return 0;
    auto* c = qobject_cast<QComboBox*>(w->widget.data());
    if (!c)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    auto at = [c](int i) { return ItemText(c, i); };
    // Taken before the message is carried out, so it is out of date once a case adds or removes
    // items.
    int count = c->count();
    auto valid = [&](WPARAM i) { return static_cast<int>(i) >= 0 && static_cast<int>(i) < count; };
    switch (msg) {
    case CB_ADDSTRING: {
        QString t = ToQ(reinterpret_cast<const char*>(lParam));
        // Only CB_ADDSTRING honours CBS_SORT; CB_INSERTSTRING puts the text where the caller asks.
        int pos = (w->style & CBS_SORT) ? SortedPosition(count, at, t) : count;
        return Insert(*w, c, pos, t);
    }
    case CB_INSERTSTRING: {
        // The cast through LONG turns a wParam of -1 back into a negative number, which Insert
        // takes as "append".
        int index = static_cast<int>(static_cast<LONG>(wParam));
        if (index > count)
            return CB_ERR;
        return Insert(*w, c, index, ToQ(reinterpret_cast<const char*>(lParam)));
    }
    case CB_DELETESTRING: {
        if (!valid(wParam))
            return CB_ERR;
        Quiet q(w->quiet);
        // Qt moves the selection to a neighbour when the current item is removed, whereas here the
        // combo must end up with none. If another item goes, Qt keeps the selected one: with item
        // 4 current, removing item 1 leaves it current as item 3.
        int before = c->currentIndex();
        c->removeItem(static_cast<int>(wParam));
        if (before == static_cast<int>(wParam))
            c->setCurrentIndex(-1);
        return c->count();
    }
    case CB_RESETCONTENT: {
        Quiet q(w->quiet);
        c->clear();
        if (c->isEditable())
            c->setEditText(QString());
        return CB_OKAY;
    }
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return c->currentIndex() < 0 ? CB_ERR : c->currentIndex();
    case CB_SETCURSEL: {
        Quiet q(w->quiet);
        int index = static_cast<int>(static_cast<LONG>(wParam));
        // An index of -1 is the normal way to clear the selection, and it returns CB_ERR like any
        // other index out of range.
        if (!valid(static_cast<WPARAM>(index))) {
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(QString());
            return CB_ERR;
        }
        c->setCurrentIndex(index);
        return index;
    }
    case CB_GETLBTEXT:
        if (!valid(wParam) || !lParam)
            return CB_ERR;
        {
            // The message carries no buffer size: the caller must provide CB_GETLBTEXTLEN + 1
            // bytes.
            std::string s = FromQ(c->itemText(static_cast<int>(wParam)));
            std::copy(s.begin(), s.end(), reinterpret_cast<char*>(lParam));
            reinterpret_cast<char*>(lParam)[s.size()] = 0;
            return static_cast<LRESULT>(s.size());
        }
    case CB_GETLBTEXTLEN:
        // Counts the bytes after conversion, the same number that CB_GETLBTEXT returns.
        return valid(wParam) ? static_cast<LRESULT>(FromQ(c->itemText(static_cast<int>(wParam))).size()) : CB_ERR;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
        if (!lParam)
            return CB_ERR;
        int i = FindItem(count, at, static_cast<int>(static_cast<LONG>(wParam)), ToQ(reinterpret_cast<const char*>(lParam)),
                         msg == CB_FINDSTRINGEXACT);
        return i < 0 ? CB_ERR : i;
    }
    case CB_SELECTSTRING: {
        if (!lParam)
            return CB_ERR;
        int i = FindItem(count, at, static_cast<int>(static_cast<LONG>(wParam)), ToQ(reinterpret_cast<const char*>(lParam)), false);
        if (i < 0)
            return CB_ERR;
        // Reached only after a match, so a failed search leaves the selection alone.
        Quiet q(w->quiet);
        c->setCurrentIndex(i);
        return i;
    }
    case CB_GETITEMDATA:
        return valid(wParam) ? static_cast<LRESULT>(c->itemData(static_cast<int>(wParam)).toLongLong()) : CB_ERR;
    case CB_SETITEMDATA:
        if (!valid(wParam))
            return CB_ERR;
        c->setItemData(static_cast<int>(wParam), QVariant::fromValue<qlonglong>(static_cast<qlonglong>(lParam)));
        return CB_OKAY;
    case CB_SHOWDROPDOWN:
        if (wParam)
            c->showPopup();
        else
            c->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c->view() && c->view()->isVisible() ? TRUE : FALSE;
    case CB_LIMITTEXT:
        // A limit of 0 means the largest one, 32767. A combo without an edit field ignores the
        // message but still returns TRUE.
        if (c->lineEdit())
            c->lineEdit()->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
        return TRUE;
    case CB_SETDROPPEDWIDTH:
        if (c->view())
            c->view()->setMinimumWidth(static_cast<int>(wParam));
        return static_cast<LRESULT>(wParam);
    case CB_GETEDITSEL: {
        int start = 0, end = 0;
        if (QLineEdit* e = c->lineEdit()) {
            // With nothing selected, start and end are both the cursor position.
            start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
            end = e->hasSelectedText() ? e->selectionEnd() : start;
        }
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        return MAKELRESULT(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case CB_SETEDITSEL:
        if (QLineEdit* e = c->lineEdit()) {
            // Both ends are signed 16-bit halves of lParam. A start of -1 removes the selection
            // and an end of -1 means the end of the text: for "abcd", 1 and -1 select 3 characters
            // from position 1.
            int start = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
            int end = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
            int len = static_cast<int>(e->text().size());
            if (start < 0) {
                e->deselect();
                return TRUE;
            }
            if (end < 0 || end > len)
                end = len;
            e->setSelection(std::min(start, len), end - std::min(start, len));
            return TRUE;
        }
        return CB_ERR;
    case WM_SETTEXT: {
        QString t = ToQ(reinterpret_cast<const char*>(lParam));
        Quiet q(w->quiet);
        if (c->isEditable()) {
            c->setEditText(t);
            return TRUE;
        }
        // A plain drop-down list cannot show free text, so the text has to match an item in full.
        // Without a match the selection stays as it was.
        int i = FindItem(count, at, -1, t, true);
        if (i < 0)
            return CB_ERR;
        c->setCurrentIndex(i);
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyText(FromQ(c->currentText()), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(FromQ(c->currentText()).size());
    case WM_SETFOCUS:
        NotifyParent(*w, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(*w, CBN_KILLFOCUS);
        return 0;
    // The Qt widget draws itself, so nothing is left to paint here.
    case WM_PAINT:
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterComboClass() { RegisterBuiltInClass(WC_COMBOBOX, &ComboWndProc, &CreateCombo, CS_DBLCLKS); }

} // namespace platform::ui::detail

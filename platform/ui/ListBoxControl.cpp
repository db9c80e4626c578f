// List boxes: single and multiple selection, sorted, with item data and the
// keyboard hand-over to the parent (WM_VKEYTOITEM).
#include "platform/ui/internal/ControlSupport.h"
#include "platform/ui/internal/ListItems.h"

#include <QListWidget>

using namespace win;

namespace platform::ui::detail {

namespace {

// Qt keeps roles from UserRole upward for applications, so item data stored here cannot clash with
// the text or icon of an item.
constexpr int kDataRole = Qt::UserRole + 1;

// Builds the widget from the window's styles. The signal handlers capture the handle rather than
// the Window and look it up with Find each time, so they do nothing once the lookup fails.
QWidget* CreateListBox(Window& w, QWidget* parent) {
    HWND h = w.handle;
    auto* l = new QListWidget(parent);
    l->setUniformItemSizes(true);
    // The order decides when several style bits are set: LBS_NOSEL wins over LBS_EXTENDEDSEL,
    // which wins over LBS_MULTIPLESEL.
    if (w.style & LBS_NOSEL)
        l->setSelectionMode(QAbstractItemView::NoSelection);
    else if (w.style & LBS_EXTENDEDSEL)
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (w.style & LBS_MULTIPLESEL)
        l->setSelectionMode(QAbstractItemView::MultiSelection);
    else
        l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setVerticalScrollBarPolicy((w.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy((w.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!(w.style & WS_BORDER) && !(w.exStyle & WS_EX_CLIENTEDGE))
        l->setFrameStyle(QFrame::NoFrame);
    // Qt emits this signal for changes made by code as well as by the user. The quiet flag, held
    // by Quiet in Insert, Select and the message handlers, keeps LBN_SELCHANGE for the user's own
    // changes.
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [h] {
        if (Window* cw = Find(h); cw && !cw->quiet && (cw->style & LBS_NOTIFY))
            NotifyParent(*cw, LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [h] {
        if (Window* cw = Find(h); cw && (cw->style & LBS_NOTIFY))
            NotifyParent(*cw, LBN_DBLCLK);
    });
    // In a Qt scroll area mouse and paint events arrive at the viewport, not at the list widget
    // around it.
    Bridge(w, l->viewport());
    SetUpControl(w, l);
    return l;
}

// False for LBS_NOSEL lists too, so these take the multiple-selection branches of the messages
// below.
bool Single(QListWidget* l) { return l->selectionMode() == QAbstractItemView::SingleSelection; }

// Returns the row really used: a negative index or one past the end appends. Item data starts at
// 0, so LB_GETITEMDATA has a value to read before LB_SETITEMDATA is sent.
int Insert(Window& w, QListWidget* l, int index, const QString& text) {
    Quiet q(w.quiet);
    if (index < 0 || index > l->count())
        index = l->count();
    auto* item = new QListWidgetItem(text);
    item->setData(kDataRole, QVariant::fromValue<qlonglong>(0));
    l->insertItem(index, item);
    return index;
}

// Selects one row without notifying the parent; a caller that wants LBN_SELCHANGE sends it itself.
// An index out of range clears both the selection and the current row.
void Select(Window& w, QListWidget* l, int index) {
    Quiet q(w.quiet);
    if (index < 0 || index >= l->count()) {
        l->clearSelection();
        l->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        return;
    }
    l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    l->scrollToItem(l->item(index));
}

LRESULT ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w || !w->widget) {
        MarkDefaultReached(hwnd);
        return 0;
    }
    auto* l = qobject_cast<QListWidget*>(w->widget.data());
    if (msg == WM_KEYDOWN && (w->style & LBS_WANTKEYBOARDINPUT) && w->parent && l) {
        // The parent may take the key (-2), move the caret (>= 0) or leave it to the list (-1).
        int caret = std::max(l->currentRow(), 0);
        // The key goes in the low word and the caret row in the high word: key 0x41 at row 3 gives
        // 0x00030041. With no current row the caret is sent as 0.
        LRESULT r = SendMessageA(w->parent, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(caret)),
                                 reinterpret_cast<LPARAM>(hwnd));
        // The parent's handler may destroy this window, which would leave w and l dangling, so the
        // handle is checked before either is used again.
        if (!IsWindow(hwnd) || r == -2)
            return 0;
        if (r >= 0) {
            // Select is silent, so the notification has to follow by hand. A row past the end
            // clears the selection.
            Select(*w, l, static_cast<int>(r));
            if (w->style & LBS_NOTIFY)
                NotifyParent(*w, LBN_SELCHANGE);
            return 0;
        }
    }
    MarkDefaultReached(hwnd);
    if (!l)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Taken before the message acts, so handlers that add or remove rows must not return it as the
    // new count.
    int count = l->count();
    auto at = [l](int i) { return l->item(i)->text(); };
    // Narrowing to int turns a wParam of -1 into a negative row, which is refused instead of
    // passing as a huge index.
    auto valid = [&](WPARAM i) { return static_cast<int>(i) >= 0 && static_cast<int>(i) < count; };
    switch (msg) {
    case LB_ADDSTRING: {
        QString t = ToQ(reinterpret_cast<const char*>(lParam));
        // SortedPosition needs the rows to be in order already. LB_INSERTSTRING places rows
        // without regard to LBS_SORT and can break that order.
        return Insert(*w, l, (w->style & LBS_SORT) ? SortedPosition(count, at, t) : count, t);
    }
    case LB_INSERTSTRING: {
        int index = static_cast<int>(static_cast<LONG>(wParam));
        // A negative index goes on to Insert and appends, while one past the end is an error here,
        // although Insert itself would accept it.
        if (index > count)
            return LB_ERR;
        return Insert(*w, l, index, ToQ(reinterpret_cast<const char*>(lParam)));
    }
    case LB_DELETESTRING:
        if (!valid(wParam))
            return LB_ERR;
        {
            Quiet q(w->quiet);
            // takeItem hands ownership to the caller, so the item must be deleted here. Quiet
            // covers the selection change when the removed row was selected.
            delete l->takeItem(static_cast<int>(wParam));
        }
        return l->count();
    case LB_RESETCONTENT: {
        Quiet q(w->quiet);
        l->clear();
        return 0;
    }
    case LB_GETCOUNT:
        return count;
    case LB_SETCURSEL:
        if (!Single(l))
            return LB_ERR;
        Select(*w, l, static_cast<int>(static_cast<LONG>(wParam)));
        // An index of -1 clears the selection and still returns LB_ERR, so that result does not
        // mean that nothing happened.
        return valid(wParam) ? static_cast<LRESULT>(wParam) : LB_ERR;
    case LB_GETCURSEL:
        if (Single(l)) {
            // In single mode the selection decides, not the current row, because a row can be
            // current without being selected.
            auto sel = l->selectedItems();
            return sel.isEmpty() ? LB_ERR : l->row(sel.front());
        }
        return l->currentRow() < 0 ? LB_ERR : l->currentRow();
    case LB_GETTEXT:
        if (!valid(wParam) || !lParam)
            return LB_ERR;
        {
            // The message carries no buffer size: the caller must provide LB_GETTEXTLEN + 1 bytes,
            // the extra one for the terminator.
            std::string s = FromQ(at(static_cast<int>(wParam)));
            std::copy(s.begin(), s.end(), reinterpret_cast<char*>(lParam));
            reinterpret_cast<char*>(lParam)[s.size()] = 0;
            return static_cast<LRESULT>(s.size());
        }
    case LB_GETTEXTLEN:
        return valid(wParam) ? static_cast<LRESULT>(FromQ(at(static_cast<int>(wParam))).size()) : LB_ERR;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        if (!lParam)
            return LB_ERR;
        // wParam is the row before the first one examined; -1 starts at the top.
        int i = FindItem(count, at, static_cast<int>(static_cast<LONG>(wParam)), ToQ(reinterpret_cast<const char*>(lParam)),
                         msg == LB_FINDSTRINGEXACT);
        if (i < 0)
            return LB_ERR;
        if (msg == LB_SELECTSTRING) {
            if (!Single(l))
                return LB_ERR;
            Select(*w, l, i);
        }
        return i;
    }
    case LB_GETITEMDATA:
        return valid(wParam) ? static_cast<LRESULT>(l->item(static_cast<int>(wParam))->data(kDataRole).toLongLong()) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid(wParam))
            return LB_ERR;
        l->item(static_cast<int>(wParam))->setData(kDataRole, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(lParam)));
        return 0;
    case LB_GETSEL:
        return valid(wParam) ? (l->item(static_cast<int>(wParam))->isSelected() ? 1 : 0) : LB_ERR;
    case LB_SETSEL: {
        if (Single(l))
            return LB_ERR;
        Quiet q(w->quiet);
        // lParam names the row and wParam the new state; -1 applies that state to every row.
        int index = static_cast<int>(static_cast<LONG>(lParam));
        if (index == -1) {
            for (int i = 0; i < count; ++i)
                l->item(i)->setSelected(wParam != 0);
            return 0;
        }
        if (!valid(static_cast<WPARAM>(index)))
            return LB_ERR;
        l->item(index)->setSelected(wParam != 0);
        return 0;
    }
    case LB_GETSELCOUNT:
        return Single(l) ? LB_ERR : static_cast<LRESULT>(l->selectedItems().size());
    case LB_GETSELITEMS: {
        if (Single(l) || !lParam)
            return LB_ERR;
        int* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // wParam is the capacity of the caller's array. With rows 1, 4 and 6 selected and room for
        // 2, the array receives 1 and 4 and the result is 2.
        for (int i = 0; i < count && n < static_cast<int>(wParam); ++i)
            if (l->item(i)->isSelected())
                out[n++] = i;
        return n;
    }
    case LB_GETTOPINDEX: {
        // Probes a point just inside the viewport's corner; when no item lies there, as in an
        // empty list, row 0 is reported.
        QListWidgetItem* top = l->itemAt(2, 2);
        return top ? l->row(top) : 0;
    }
    case LB_SETTOPINDEX:
        if (!valid(wParam))
            return LB_ERR;
        l->scrollToItem(l->item(static_cast<int>(wParam)), QAbstractItemView::PositionAtTop);
        return 0;
    case LB_GETCARETINDEX:
        return l->currentRow() < 0 ? 0 : l->currentRow();
    case LB_SETCARETINDEX:
        if (!valid(wParam))
            return LB_ERR;
        {
            Quiet q(w->quiet);
            // In single mode the selection follows the caret; otherwise the caret moves and the
            // selected rows stay as they are.
            l->setCurrentRow(static_cast<int>(wParam), Single(l) ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
        }
        return 0;
    case WM_SETFOCUS:
        if (w->style & LBS_NOTIFY)
            NotifyParent(*w, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (w->style & LBS_NOTIFY)
            NotifyParent(*w, LBN_KILLFOCUS);
        return 0;
    // QListWidget paints itself, so the message ends here without reaching DefWindowProcA.
    case WM_PAINT:
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterListBoxClass() { RegisterBuiltInClass(WC_LISTBOX, &ListBoxWndProc, &CreateListBox, CS_DBLCLKS); }

} // namespace platform::ui::detail

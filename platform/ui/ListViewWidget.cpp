/*
 * Runs a Qt tree view behind the Win32 list-view protocol: handleMessage turns LVM_ messages into
 * calls on this widget, and send carries LVN_ and NM_ notifications back out. Rows, texts and
 * columns live in ListViewModel, while selection and focus are kept in Qt's selection model and
 * translated to LVIS_ bits on demand. Changes there come back through the two selection slots,
 * which report them unless quiet_ is set, as it is while rows are removed. Points cross the
 * interface in client coordinates, so mouse and hit-test code converts them to and from viewport
 * coordinates. A label edit runs from startLabelEdit through commitData, if the text is accepted,
 * to closeEditor, with editRow_ and editCommitted_ shared between them.
 */
#include "platform/ui/ListViewWidget.h"

#include "platform/ui/ImageListData.h"
#include "platform/ui/internal/WindowObject.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <set>

namespace platform::ui {

using namespace win;

namespace {
// Mouse messages other code sends to the list to click an item.
constexpr UINT kLButtonDown = 0x0201;
constexpr UINT kLButtonUp = 0x0202;
constexpr UINT kLButtonDblClk = 0x0203;

// Cuts the text to fit and always terminates it: "Report" into a buffer of 5 becomes "Repo" plus
// the NUL. A null buffer or a size below 1 is left untouched, which also keeps size - 1 from going
// negative before the cast to size_t.
void copyText(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0)
        return;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

POINT toPoint(QPoint p) {
    POINT r;
    r.x = p.x();
    r.y = p.y();
    return r;
}

// The casts through int16_t keep the sign of points left of or above the client area: 0x0010FFFE
// gives x = -2 and y = 16, not x = 65534.
QPoint pointFromLParam(LPARAM lParam) {
    // Client coordinates packed as signed 16-bit halves.
    return QPoint(static_cast<std::int16_t>(lParam & 0xFFFF), static_cast<std::int16_t>((lParam >> 16) & 0xFFFF));
}
} // namespace

// Letters, digits and function keys are contiguous in both numberings, so an offset is enough:
// Key_F5 gives 0x70 + 4 = 0x74. Other keys go through the table, and 0 means there is no mapping,
// on which keyPressEvent sends no LVN_KEYDOWN.
WORD VirtualKeyOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<WORD>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<WORD>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<WORD>(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    default: return 0;
    }
}

ListViewWidget::ListViewWidget(QWidget* parent, DWORD style) : QTreeView(parent), model_(new ListViewModel(this)) {
    // Must come before the connections to selectionModel() below, because setting a model gives
    // the view a new selection model; a connection made earlier would stay on the old one.
    setModel(model_);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // With no edit triggers, clicks and keys never open an editor by themselves; editing starts
    // from startLabelEdit, which asks the owner first.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideRight);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setSortIndicatorShown(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A column click belongs to no row, so iItem is -1 and the column number travels in iSubItem.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (model_->columns() == 0)
            return;
        NMLISTVIEW nm;
        nm.iItem = -1;
        nm.iSubItem = section;
        send(nm.hdr, LVN_COLUMNCLICK);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListViewWidget::onSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &ListViewWidget::onCurrentChanged);
    // The model has no window of its own to ask, so its requests for callback texts and images are
    // sent through this widget. A call as plain as model_->text() can therefore run the owner's
    // handler.
    model_->setDisplayInfo([this](NMLVDISPINFOA& info) { send(info.hdr, LVN_GETDISPINFOA); });
    // Comes last because it decides header visibility, clickable sections, selection mode and
    // editability from the style bits, overriding the defaults set above.
    setStyle(style);
}

// Every setting is derived afresh from the whole style, so clearing a bit undoes its effect as
// well. style_ is kept because startLabelEdit needs it to restore the model's editable flag.
void ListViewWidget::setStyle(DWORD style) {
    style_ = style;
    setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                             : QAbstractItemView::ExtendedSelection);
    model_->setEditable((style & LVS_EDITLABELS) != 0);
    header()->setVisible((style & LVS_NOCOLUMNHEADER) == 0);
    header()->setSectionsClickable((style & LVS_NOSORTHEADER) == 0);
}

LRESULT ListViewWidget::send(NMHDR& header, UINT code) { return sendNotify(header, code); }

// The viewport starts below the header and inside the frame, whereas client coordinates start
// inside the frame but above the header. With a frame of 1 and a header 20 high, viewport (5, 3)
// is widget (6, 24) and client (5, 23).
QPoint ListViewWidget::toClient(QPoint viewportPoint) const {
    return viewport()->mapTo(this, viewportPoint) - QPoint(frameWidth(), frameWidth());
}

// Exact inverse of toClient; a point on the header comes out with a negative y, which rowAtClient
// relies on.
QPoint ListViewWidget::fromClient(QPoint clientPoint) const {
    return viewport()->mapFrom(this, clientPoint + QPoint(frameWidth(), frameWidth()));
}

// Returns -1 for points over the header, below the viewport or under the last row. The upper bound
// of the clamp is held at 0 or more because std::clamp needs its bounds in order even when the
// viewport has no width.
int ListViewWidget::rowAtClient(QPoint clientPoint) const {
    QPoint v = fromClient(clientPoint);
    if (v.y() < 0 || v.y() >= viewport()->height())
        return -1;
    // Full-row hits: any x inside the rows' width counts.
    QModelIndex index = indexAt(QPoint(std::clamp(v.x(), 0, std::max(0, viewport()->width() - 1)), v.y()));
    // To the right of the last column there is no cell to hit, so the row is looked up again near
    // the left edge.
    if (!index.isValid())
        index = indexAt(QPoint(1, v.y()));
    return index.isValid() ? index.row() : -1;
}

// Computed from the selection model on each call, so it is current even in the middle of a
// notification. Just the selected and focused bits are ever reported; a row out of range has state
// 0.
UINT ListViewWidget::stateOf(int row) const {
    if (row < 0 || row >= model_->items())
        return 0;
    UINT state = 0;
    if (selectionModel()->isRowSelected(row, {}))
        state |= LVIS_SELECTED;
    if (currentIndex().isValid() && currentIndex().row() == row)
        state |= LVIS_FOCUSED;
    return state;
}

// Callers pass the complete old and new state, not just the changed bit, so the owner can compare
// the two. Equal states send nothing, and a row without an item is reported with lParam 0.
void ListViewWidget::notifyState(int row, UINT newState, UINT oldState) {
    if (quiet_ || newState == oldState)
        return;
    const ListViewModel::Item* it = model_->item(row);
    NMLISTVIEW nm;
    nm.iItem = row;
    nm.iSubItem = 0;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = it ? it->lParam : 0;
    send(nm.hdr, LVN_ITEMCHANGED);
}

// Ranges are flattened into sets so that each row is reported once and in ascending order, with
// lost rows before gained ones. Moving the selection from row 2 to row 5 sends row 2 first with
// the selected bit in uOldState, then row 5 with it in uNewState.
void ListViewWidget::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    if (quiet_)
        return;
    std::set<int> lost, gained;
    for (const QItemSelectionRange& r : deselected)
        for (int row = r.top(); row <= r.bottom(); ++row)
            lost.insert(row);
    for (const QItemSelectionRange& r : selected)
        for (int row = r.top(); row <= r.bottom(); ++row)
            gained.insert(row);
    for (int row : lost) {
        UINT now = stateOf(row);
        // State is read again for each row because the handler of an earlier notification may have
        // changed the selection; a row that has been selected again in the meantime is not
        // reported as lost.
        if (!(now & LVIS_SELECTED))
            notifyState(row, now, now | LVIS_SELECTED);
    }
    for (int row : gained) {
        UINT now = stateOf(row);
        if (now & LVIS_SELECTED)
            notifyState(row, now, now & ~LVIS_SELECTED);
    }
}

// Qt's current index is a cell but focus belongs to a row, so a move between columns of one row is
// not reported. The old state is rebuilt from the present one by putting the focus bit back for
// the row left, or taking it out for the row entered.
void ListViewWidget::onCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (quiet_)
        return;
    if (previous.isValid() && (!current.isValid() || previous.row() != current.row())) {
        UINT now = stateOf(previous.row());
        notifyState(previous.row(), now, now | LVIS_FOCUSED);
    }
    if (current.isValid() && (!previous.isValid() || previous.row() != current.row())) {
        UINT now = stateOf(current.row());
        notifyState(current.row(), now, now & ~LVIS_FOCUSED);
    }
}

// Bits outside mask are left alone, so selection and focus can be changed separately. Row -1
// addresses all rows; any other row out of range is ignored.
void ListViewWidget::setState(int row, UINT state, UINT mask) {
    auto apply = [&](int r) {
        QModelIndex index = model_->index(r, 0);
        if (mask & LVIS_SELECTED) {
            // A single-selection list holds one selected item: selecting another moves the selection.
            QItemSelectionModel::SelectionFlags select = selectionMode() == QAbstractItemView::SingleSelection
                                                             ? QItemSelectionModel::ClearAndSelect
                                                             : QItemSelectionModel::Select;
            selectionModel()->select(index, ((state & LVIS_SELECTED) ? select : QItemSelectionModel::Deselect) |
                                                QItemSelectionModel::Rows);
        }
        if (mask & LVIS_FOCUSED) {
            // NoUpdate moves the focus without touching the selection; without it, focusing a row
            // would also select it. Clearing the bit has an effect only when this row holds the
            // focus, so another row's focus survives.
            if (state & LVIS_FOCUSED)
                selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            else if (currentIndex().row() == r)
                selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    };
    if (row == -1) {
        if ((mask & LVIS_SELECTED) && model_->items() > 0) {
            QItemSelection all(model_->index(0, 0), model_->index(model_->items() - 1, model_->columnCount() - 1));
            selectionModel()->select(all, (state & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                                  : QItemSelectionModel::Deselect);
        }
        // Focus can be taken from all rows but not given to all of them, so a request to set it on
        // row -1 does nothing.
        if ((mask & LVIS_FOCUSED) && !(state & LVIS_FOCUSED))
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    if (row >= 0 && row < model_->items())
        apply(row);
}

// Searches strictly after start, so a caller begins with -1 and feeds each result back in until -1
// comes out. The above and below flags are tested first and answer with the neighbouring row, if
// there is one.
int ListViewWidget::nextItem(int start, UINT flags) const {
    int count = model_->items();
    if (flags & LVNI_ABOVE)
        return start - 1 >= 0 && start - 1 < count ? start - 1 : -1;
    if (flags & LVNI_BELOW)
        return start + 1 >= 0 && start + 1 < count ? start + 1 : -1;
    if (flags & LVNI_FOCUSED) {
        int focus = currentIndex().isValid() ? currentIndex().row() : -1;
        // A single row has the focus, so it is the answer only if it lies after start; this also
        // covers the case of no focus, where focus is -1 and start is -1 or more.
        if (focus <= start)
            return -1;
        if ((flags & LVNI_SELECTED) && !(stateOf(focus) & LVIS_SELECTED))
            return -1;
        return focus;
    }
    if (flags & LVNI_SELECTED) {
        int best = -1;
        // Selection ranges come in no particular order, so the smallest candidate of all of them
        // is taken. With ranges 2-4 and 8-9, start 3 yields 4 and 8 and returns 4; start 4 skips
        // the first range and returns 8.
        for (const QItemSelectionRange& r : selectionModel()->selection()) {
            if (r.bottom() <= start)
                continue;
            int candidate = std::max(r.top(), start + 1);
            if (best < 0 || candidate < best)
                best = candidate;
        }
        return best;
    }
    return start + 1 < count ? start + 1 : -1;
}

bool ListViewWidget::getItem(LVITEMA& item) const {
    const ListViewModel::Item* it = model_->item(item.iItem);
    if (!it)
        return false;
    // Goes through the model rather than the stored texts, so a callback text is asked for here
    // and the caller receives the real one.
    if (item.mask & LVIF_TEXT)
        copyText(model_->text(item.iItem, item.iSubItem), item.pszText, item.cchTextMax);
    if (item.mask & LVIF_IMAGE)
        item.iImage = it->image;
    if (item.mask & LVIF_PARAM)
        item.lParam = it->lParam;
    if (item.mask & LVIF_STATE)
        item.state = stateOf(item.iItem) & item.stateMask;
    return true;
}

bool ListViewWidget::setItem(const LVITEMA& item) {
    ListViewModel::Item* it = model_->item(item.iItem);
    if (!it)
        return false;
    if (item.mask & LVIF_TEXT)
        model_->setText(item.iItem, item.iSubItem, item.pszText);
    // Image, lParam and state belong to the row as a whole, so they are taken from sub-item 0
    // alone. A call for another sub-item can change its text and still returns true.
    if (item.iSubItem == 0) {
        if (item.mask & LVIF_IMAGE)
            it->image = item.iImage;
        if (item.mask & LVIF_PARAM)
            it->lParam = item.lParam;
        // The two fields were written straight through the item pointer, which the model does not
        // notice; without this refresh the view would keep showing the old image.
        if (item.mask & (LVIF_IMAGE | LVIF_PARAM))
            model_->refreshRows(item.iItem, item.iItem);
        if (item.mask & LVIF_STATE)
            setState(item.iItem, item.state, item.stateMask);
    }
    return true;
}

// Rows are created by their first sub-item; texts of the other columns are set afterwards. A
// negative position inserts at the top, and the row returned is the one the model actually used.
int ListViewWidget::insertItem(const LVITEMA& item) {
    if (item.iSubItem != 0)
        return -1;
    ListViewModel::Item it;
    if (item.mask & LVIF_TEXT) {
        // LPSTR_TEXTCALLBACKA is a marker, not a string, so it must be compared before the pointer
        // is read. Setting all 32 mask bits makes the other sub-items callbacks too.
        if (item.pszText == LPSTR_TEXTCALLBACKA)
            it.callbackMask = 0xFFFFFFFFu;
        else
            it.texts.emplace_back(item.pszText ? item.pszText : "");
    }
    if (item.mask & LVIF_IMAGE)
        it.image = item.iImage;
    if (item.mask & LVIF_PARAM)
        it.lParam = item.lParam;
    int at = item.iItem;
    if (at < 0)
        at = 0;
    int row = model_->insertItem(at, std::move(it));
    // State is kept in the selection model, which can refer only to rows that exist, so it is
    // applied after the insertion and to the row the model returned.
    if (item.mask & LVIF_STATE)
        setState(row, item.state, item.stateMask);
    return row;
}

// The owner is told before the row goes, so its handler can still query the item and release
// whatever lParam stands for.
bool ListViewWidget::deleteItem(int row) {
    const ListViewModel::Item* it = model_->item(row);
    if (!it)
        return false;
    NMLISTVIEW nm;
    nm.iItem = row;
    nm.lParam = it->lParam;
    send(nm.hdr, LVN_DELETEITEM);
    // Removing a selected or focused row makes Qt change the selection and the current index;
    // quiet_ keeps those side effects from reaching the owner as LVN_ITEMCHANGED.
    quiet_ = true;
    bool removed = model_->removeItem(row);
    quiet_ = false;
    return removed;
}

// The owner hears of the whole deletion first with iItem -1. Answering 0 gets it an LVN_DELETEITEM
// for each row, any other answer skips those. The rows stay in the model until all notifications
// are sent, so row numbers hold throughout the loop.
void ListViewWidget::deleteAll() {
    NMLISTVIEW nm;
    nm.iItem = -1;
    bool perItem = send(nm.hdr, LVN_DELETEALLITEMS) == 0;
    if (perItem) {
        for (int row = 0; row < model_->items(); ++row) {
            NMLISTVIEW one;
            one.iItem = row;
            one.lParam = model_->item(row)->lParam;
            send(one.hdr, LVN_DELETEITEM);
        }
    }
    quiet_ = true;
    model_->removeAll();
    quiet_ = false;
}

// A column inserted without LVCF_WIDTH gets 60 pixels.
int ListViewWidget::insertColumn(int at, const LVCOLUMNA& c) {
    ListViewModel::Column column;
    if (c.mask & LVCF_TEXT)
        column.title = c.pszText ? c.pszText : "";
    if (c.mask & LVCF_FMT)
        column.format = c.fmt;
    column.width = (c.mask & LVCF_WIDTH) ? c.cx : 60;
    int index = model_->insertColumn(at, column);
    // The section exists only once the model has inserted the column, so the width is applied
    // afterwards and to the index the model returned. From then on the header holds the width in
    // force.
    header()->resizeSection(index, std::max(0, column.width));
    return index;
}

bool ListViewWidget::getItemRect(int row, RECT& rect) const {
    if (row < 0 || row >= model_->items())
        return false;
    // On entry rect.left carries the LVIR_ code for the part wanted, so it must be read before the
    // result overwrites it. A code not handled below gives the rectangle of column 0.
    int code = rect.left;
    QRect first = visualRect(model_->index(row, 0));
    QRect r = first;
    if (code == LVIR_BOUNDS || code == LVIR_SELECTBOUNDS) {
        for (int c = 1; c < model_->columnCount(); ++c)
            r = r.united(visualRect(model_->index(row, c)));
    } else if (code == LVIR_ICON) {
        r.setWidth(std::min(r.width(), iconSize().width() + 4));
    }
    QPoint topLeft = toClient(r.topLeft());
    rect.left = topLeft.x();
    rect.top = topLeft.y();
    // Computed from the width because QRect::right() is the last pixel inside, while a RECT ends
    // one past it: left 10 and width 50 give right 60.
    rect.right = topLeft.x() + r.width();
    rect.bottom = topLeft.y() + r.height();
    return true;
}

// Also used for clicks on empty space: row is then -1, no item is found and lParam is sent as 0.
void ListViewWidget::sendItemActivate(UINT code, int row, int column, QPoint clientPoint) {
    NMITEMACTIVATE nm;
    nm.iItem = row;
    nm.iSubItem = column;
    nm.ptAction = toPoint(clientPoint);
    const ListViewModel::Item* it = model_->item(row);
    nm.lParam = it ? it->lParam : 0;
    Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    if (mods & Qt::ShiftModifier)
        nm.uKeyFlags |= 0x4;
    if (mods & Qt::ControlModifier)
        nm.uKeyFlags |= 0x1;
    send(nm.hdr, code);
}

// Returns true only if an editor is really open. A nonzero answer to LVN_BEGINLABELEDITA refuses
// the edit before anything has been changed. The text offered to the handler lives in a local
// string, so its pointer is good only during that call.
bool ListViewWidget::startLabelEdit(int row) {
    if (row < 0 || row >= model_->items())
        return false;
    NMLVDISPINFOA info;
    info.item.iItem = row;
    info.item.mask = LVIF_PARAM | LVIF_TEXT;
    info.item.lParam = model_->item(row)->lParam;
    std::string text = model_->text(row, 0);
    info.item.pszText = text.data();
    if (send(info.hdr, LVN_BEGINLABELEDITA) != 0)
        return false;
    // Qt opens no editor on an item the model does not flag as editable, so the flag is raised for
    // the call to edit() and then set back to what the style says.
    model_->setEditable(true);
    QModelIndex index = model_->index(row, 0);
    scrollTo(index);
    setFocus(Qt::OtherFocusReason);
    // Both are set before edit() because commitData and closeEditor read them and can run as soon
    // as an editor exists.
    editRow_ = row;
    editCommitted_ = false;
    edit(index, QAbstractItemView::AllEditTriggers, nullptr);
    model_->setEditable((style_ & LVS_EDITLABELS) != 0);
    return state() == QAbstractItemView::EditingState;
}

// Replaces Qt's own commit, so the typed text never reaches the model by itself: it is stored only
// if the owner answers LVN_ENDLABELEDITA with a nonzero value.
void ListViewWidget::commitData(QWidget* editor) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || editRow_ < 0 || editRow_ >= model_->items())
        return;
    // Set before the notification so that closeEditor does not report the same edit a second time
    // as cancelled.
    editCommitted_ = true;
    std::string edited = detail::FromQ(line->text());
    // A writable, terminated copy lets the handler alter the text in place within cchTextMax; what
    // the buffer holds after the call is what gets stored.
    std::vector<char> text(edited.begin(), edited.end());
    text.push_back('\0');
    NMLVDISPINFOA info;
    info.item.iItem = editRow_;
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.pszText = text.data();
    info.item.cchTextMax = static_cast<int>(text.size());
    info.item.lParam = model_->item(editRow_)->lParam;
    int row = editRow_;
    if (send(info.hdr, LVN_ENDLABELEDITA) != 0) {
        // The item is looked up again because the handler may have removed rows. If bit 0 of its
        // mask is set, the label is a callback text the owner keeps itself, and storing a direct
        // text is skipped.
        const ListViewModel::Item* it = model_->item(row);
        if (it && !(it->callbackMask & 1u))
            model_->setText(row, 0, text.data());
    }
}

// An edit that closes without a commit is reported as LVN_ENDLABELEDITA with a null pszText, which
// is how the owner recognises a cancel; the answer is not used.
void ListViewWidget::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (!editCommitted_ && editRow_ >= 0 && editRow_ < model_->items()) {
        editCommitted_ = true;
        NMLVDISPINFOA info;
        info.item.iItem = editRow_;
        info.item.mask = LVIF_PARAM;
        info.item.pszText = nullptr;
        info.item.lParam = model_->item(editRow_)->lParam;
        send(info.hdr, LVN_ENDLABELEDITA);
    }
    // Cleared before the base class takes the editor down, so a commitData or closeEditor call
    // arriving during or after that finds no row and sends nothing.
    editRow_ = -1;
    QTreeView::closeEditor(editor, hint);
}

bool ListViewWidget::event(QEvent* e) {
    // Outside a modal-frame dialog Tab is a key like any other (the Object
    // Window switches types with it), not a move to the next control.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Calling keyPressEvent directly bypasses Qt's focus handling in the base event().
        // Shift+Tab is included, while Tab with Ctrl or Alt keeps its usual route. A top-level
        // widget without a Window object counts as not being a dialog.
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            detail::Window* top = detail::FromWidget(window());
            if (!top || !(top->style & DS_MODALFRAME)) {
                keyPressEvent(key);
                return true;
            }
        }
    }
    return QTreeView::event(e);
}

void ListViewWidget::keyPressEvent(QKeyEvent* event) {
    // Stays alive to the end of the function, so it spans both the notification and Qt's own
    // handling of the key.
    detail::KeyEventModifiers modifiers(event->modifiers());
    WORD vk = VirtualKeyOf(event->key());
    // The owner is told before Qt acts, so during LVN_KEYDOWN the selection and focus are still
    // those from before the key. Unmapped keys skip the notification but still reach Qt.
    if (vk) {
        NMLVKEYDOWN nm;
        nm.wVKey = vk;
        send(nm.hdr, LVN_KEYDOWN);
    }
    QTreeView::keyPressEvent(event);
}

// The left and other non-right buttons go on to Qt for normal selection; the right button is dealt
// with here alone.
void ListViewWidget::mousePressEvent(QMouseEvent* event) {
    QPoint client = toClient(event->position().toPoint());
    int row = rowAtClient(client);
    dragStarted_ = false;
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        // A right click on a row already selected leaves the selection as it is, so a menu can act
        // on several rows; on an unselected row it selects that row alone.
        if (row >= 0 && !(stateOf(row) & LVIS_SELECTED))
            selectionModel()->setCurrentIndex(model_->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        pressRow_ = row;
        return;
    }
    // Kept in viewport coordinates, the same as in mouseMoveEvent, where the distance is measured;
    // it is converted to client coordinates only for the notification.
    pressPoint_ = event->position().toPoint();
    pressRow_ = row;
    // A plain click on empty space drops the selection, but with Ctrl or Shift held it is kept so
    // that the user can go on extending it.
    if (row < 0 && event->button() == Qt::LeftButton && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        selectionModel()->clearSelection();
    QTreeView::mousePressEvent(event);
}

// Starts a drag once per press, when the pointer has moved far enough from the press point: with a
// start distance of 10, a move by (6, 4) is enough. A press on empty space has pressRow_ -1 and
// never starts one.
void ListViewWidget::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && pressRow_ >= 0 && !dragStarted_ &&
        (event->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        dragStarted_ = true;
        NMLISTVIEW nm;
        nm.iItem = pressRow_;
        // Reports where the button went down, not where the pointer is now, so the point matches
        // the row in iItem.
        nm.ptAction = toPoint(toClient(pressPoint_));
        nm.lParam = model_->item(pressRow_) ? model_->item(pressRow_)->lParam : 0;
        send(nm.hdr, LVN_BEGINDRAG);
        return;
    }
    // Further moves are kept from Qt during a drag, as they would otherwise extend the selection
    // over the rows passed.
    if (dragStarted_)
        return;
    QTreeView::mouseMoveEvent(event);
}

void ListViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    QPoint client = toClient(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        sendItemActivate(NM_RCLICK, rowAtClient(client), 0, client);
        return;
    }
    // Remembered before the reset, since the test below must know whether this release ends a
    // drag; a drag sends no NM_CLICK.
    bool wasDrag = dragStarted_;
    dragStarted_ = false;
    // Qt finishes its selection change first, so a handler of NM_CLICK sees the final selection.
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !wasDrag)
        sendItemActivate(NM_CLICK, rowAtClient(client), 0, client);
}

// Qt's own double-click handling is not called. The row is selected before NM_DBLCLK goes out, so
// the handler finds it as the selected and focused one; on empty space the notification is still
// sent, with row -1.
void ListViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QPoint client = toClient(event->position().toPoint());
    int row = rowAtClient(client);
    if (event->button() == Qt::LeftButton) {
        if (row >= 0)
            selectionModel()->setCurrentIndex(model_->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        sendItemActivate(NM_DBLCLK, row, 0, client);
    } else if (event->button() == Qt::RightButton) {
        sendItemActivate(NM_RDBLCLK, row, 0, client);
    }
}

void ListViewWidget::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The row is painted first because its background would otherwise cover the grid lines.
    QTreeView::drawRow(painter, option, index);
    if (!(exStyle_ & LVS_EX_GRIDLINES))
        return;
    painter->save();
    painter->setPen(QColor(0xD0, 0xD0, 0xD0));
    const QRect& r = option.rect;
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    for (int c = 0; c < header()->count(); ++c) {
        // The line falls on the last pixel inside the column: a section at 100 that is 50 wide
        // gets it at x = 149.
        int x = header()->sectionViewportPosition(c) + header()->sectionSize(c) - 1;
        painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->restore();
}

// Sets handled to false only for messages not listed here, so the caller can tell an unknown
// message from one whose result is 0. Structures arrive as pointers in lParam, and cases that read
// one test it for null first.
LRESULT ListViewWidget::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    // Many messages carry a row or column in wParam. Going through intptr_t keeps the sign, so an
    // all-ones wParam becomes -1, which setState takes as all rows and nextItem as the start of a
    // search.
    const int row = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (msg) {
    case LVM_GETITEMCOUNT:
        return model_->items();
    case LVM_SETITEMCOUNT:
        // The number in wParam is a count here; it reserves memory for that many items and adds no
        // rows.
        model_->reserve(row);
        return TRUE;
    case LVM_INSERTITEMA:
        return lParam ? insertItem(*reinterpret_cast<const LVITEMA*>(lParam)) : -1;
    case LVM_GETITEMA:
        return lParam ? getItem(*reinterpret_cast<LVITEMA*>(lParam)) : FALSE;
    case LVM_SETITEMA:
        return lParam ? setItem(*reinterpret_cast<const LVITEMA*>(lParam)) : FALSE;
    case LVM_DELETEITEM:
        return deleteItem(row);
    case LVM_DELETEALLITEMS:
        deleteAll();
        return TRUE;
    case LVM_SETITEMTEXTA: {
        if (!lParam || !model_->item(row))
            return FALSE;
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        model_->setText(row, item->iSubItem, item->pszText);
        return TRUE;
    }
    case LVM_GETITEMTEXTA: {
        if (!lParam)
            return 0;
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (!model_->item(row))
            return 0;
        std::string text = model_->text(row, item->iSubItem);
        copyText(text, item->pszText, item->cchTextMax);
        // Measured in the buffer after the copy, so the result is the length that fitted: "Report"
        // into 4 bytes gives "Rep" and 3.
        return item->pszText && item->cchTextMax > 0 ? static_cast<LRESULT>(std::strlen(item->pszText)) : 0;
    }
    case LVM_SETITEMSTATE:
        if (!lParam)
            return FALSE;
        setState(row, reinterpret_cast<const LVITEMA*>(lParam)->state, reinterpret_cast<const LVITEMA*>(lParam)->stateMask);
        return TRUE;
    case LVM_GETITEMSTATE:
        return stateOf(row) & static_cast<UINT>(lParam);
    case LVM_GETNEXTITEM:
        return nextItem(row, static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
        return selectionModel()->selectedRows().size();
    case LVM_FINDITEMA: {
        if (!lParam)
            return -1;
        const auto* find = reinterpret_cast<const LVFINDINFOA*>(lParam);
        // A search by lParam wins if both kinds of flags are set, and psz is then not looked at.
        if (find->flags & LVFI_PARAM)
            return model_->findParam(row, find->lParam);
        if (find->flags & (LVFI_STRING | LVFI_PARTIAL))
            return model_->findText(row, find->psz, (find->flags & LVFI_PARTIAL) != 0);
        return -1;
    }
    case LVM_SORTITEMS:
        model_->sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
        return TRUE;
    case LVM_INSERTCOLUMNA:
        return lParam ? insertColumn(row, *reinterpret_cast<const LVCOLUMNA*>(lParam)) : -1;
    case LVM_DELETECOLUMN:
        return model_->removeColumnAt(row);
    case LVM_GETCOLUMNA: {
        const ListViewModel::Column* c = model_->column(row);
        if (!c || !lParam)
            return FALSE;
        auto* out = reinterpret_cast<LVCOLUMNA*>(lParam);
        if (out->mask & LVCF_FMT)
            out->fmt = c->format;
        if (out->mask & LVCF_WIDTH)
            out->cx = header()->sectionSize(row);
        if (out->mask & LVCF_TEXT)
            copyText(c->title, out->pszText, out->cchTextMax);
        if (out->mask & LVCF_SUBITEM)
            out->iSubItem = row;
        return TRUE;
    }
    case LVM_SETCOLUMNA: {
        const ListViewModel::Column* c = model_->column(row);
        if (!c || !lParam)
            return FALSE;
        const auto* in = reinterpret_cast<const LVCOLUMNA*>(lParam);
        // Works on a copy so that fields not named in the mask keep their values when the whole
        // column is written back.
        ListViewModel::Column changed = *c;
        if (in->mask & LVCF_FMT)
            changed.format = in->fmt;
        if (in->mask & LVCF_TEXT)
            changed.title = in->pszText ? in->pszText : "";
        model_->setColumn(row, changed);
        if (in->mask & LVCF_WIDTH)
            header()->resizeSection(row, std::max(0, in->cx));
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return model_->column(row) ? header()->sectionSize(row) : 0;
    case LVM_SETCOLUMNWIDTH: {
        if (!model_->column(row))
            return FALSE;
        // The width is a signed 16-bit value in the low half: 0xFFFE reads as -2, which is
        // LVSCW_AUTOSIZE_USEHEADER. Other negative values end up as width 0.
        int cx = static_cast<std::int16_t>(lParam & 0xFFFF);
        if (cx == LVSCW_AUTOSIZE)
            resizeColumnToContents(row);
        else if (cx == LVSCW_AUTOSIZE_USEHEADER)
            header()->resizeSection(row, std::max(sizeHintForColumn(row), header()->sectionSizeHint(row)));
        else
            header()->resizeSection(row, std::max(0, cx));
        return TRUE;
    }
    case LVM_SETIMAGELIST: {
        HIMAGELIST list = reinterpret_cast<HIMAGELIST>(lParam);
        HIMAGELIST previous = nullptr;
        // The small list is the one handed to the model, and its icon size becomes the view's. The
        // normal and state lists are just kept so they can be returned. In each case the caller
        // gets the previous list back.
        if (row == LVSIL_SMALL) {
            previous = model_->imageList();
            model_->setImageList(list);
            int w = 16, h = 16;
            if (list && ImageList_GetIconSize(list, &w, &h))
                setIconSize(QSize(w, h));
        } else if (row == LVSIL_NORMAL) {
            previous = normalList_;
            normalList_ = list;
        } else if (row == LVSIL_STATE) {
            previous = stateList_;
            stateList_ = list;
        }
        return reinterpret_cast<LRESULT>(previous);
    }
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(row == LVSIL_SMALL ? model_->imageList()
                                         : row == LVSIL_NORMAL ? normalList_
                                                               : stateList_);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD previous = exStyle_;
        // A zero wParam means all bits are replaced; otherwise just the masked ones change. With
        // styles 0x21, mask 0x20 and value 0 the result is 0x01.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        exStyle_ = (exStyle_ & ~mask) | (static_cast<DWORD>(lParam) & mask);
        viewport()->update();
        return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return exStyle_;
    case LVM_ENSUREVISIBLE:
        if (!model_->item(row))
            return FALSE;
        scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
        return TRUE;
    case LVM_GETITEMPOSITION: {
        RECT r;
        // getItemRect reads the wanted part from left, so it has to be filled in before the call.
        r.left = LVIR_BOUNDS;
        if (!lParam || !getItemRect(row, r))
            return FALSE;
        auto* p = reinterpret_cast<POINT*>(lParam);
        p->x = r.left;
        p->y = r.top;
        return TRUE;
    }
    case LVM_GETITEMRECT:
        return lParam ? getItemRect(row, *reinterpret_cast<RECT*>(lParam)) : FALSE;
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        if (!lParam)
            return -1;
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
        QPoint client(hit->pt.x, hit->pt.y);
        hit->iItem = rowAtClient(client);
        // columnAt expects a viewport x and returns -1 to the right of the last column; the row
        // still counts as hit there, so the sub-item falls back to 0.
        hit->iSubItem = hit->iItem >= 0 ? std::max(0, columnAt(fromClient(client).x())) : 0;
        hit->flags = hit->iItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
        return hit->iItem;
    }
    case LVM_GETTOPINDEX: {
        // One pixel inside the corner lies in the topmost visible row; an empty list answers 0.
        QModelIndex top = indexAt(QPoint(1, 1));
        return top.isValid() ? top.row() : 0;
    }
    case LVM_GETCOUNTPERPAGE: {
        // Row heights are uniform, so row 0 stands for all; an empty list has none to measure and
        // estimates from the font. The division counts whole rows: a viewport of 205 with rows of
        // 20 gives 10.
        int h = model_->items() > 0 ? rowHeight(model_->index(0, 0)) : fontMetrics().height() + 4;
        return h > 0 ? viewport()->height() / h : 0;
    }
    case LVM_SCROLL:
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(static_cast<std::intptr_t>(wParam)));
        if (lParam) {
            // The vertical distance arrives in pixels and is turned into whole rows: 45 with rows
            // of 20 moves the bar by 2, and less than one row moves nothing. The lower bound of 1
            // prevents a division by zero.
            int h = model_->items() > 0 ? std::max(1, rowHeight(model_->index(0, 0))) : 1;
            verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(lParam) / h);
        }
        return TRUE;
    case LVM_UPDATE:
        model_->refreshRows(row, row);
        return TRUE;
    case LVM_REDRAWITEMS:
        model_->refreshRows(row, static_cast<int>(lParam));
        return TRUE;
    case LVM_EDITLABELA:
        return startLabelEdit(row) ? 1 : 0;
    case LVM_GETEDITCONTROL:
        return 0;
    case LVM_SETBKCOLOR:
    case LVM_GETBKCOLOR:
        return TRUE;
    case kLButtonDown:
    case kLButtonDblClk: {
        // A sent button message acts like a plain click: the row hit becomes the sole selection,
        // whatever modifier keys are down. NM_CLICK is left to the button-up message, while a
        // double click is reported at once.
        QPoint client = pointFromLParam(lParam);
        setFocus(Qt::MouseFocusReason);
        int hitRow = rowAtClient(client);
        if (hitRow >= 0)
            selectionModel()->setCurrentIndex(model_->index(hitRow, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            selectionModel()->clearSelection();
        if (msg == kLButtonDblClk)
            sendItemActivate(NM_DBLCLK, hitRow, 0, client);
        return 0;
    }
    case kLButtonUp: {
        QPoint client = pointFromLParam(lParam);
        sendItemActivate(NM_CLICK, rowAtClient(client), 0, client);
        return 0;
    }
    default:
        // Tells the caller that the message is not a list-view one, so the 0 returned is not an
        // answer.
        handled = false;
        return 0;
    }
}

} // namespace platform::ui

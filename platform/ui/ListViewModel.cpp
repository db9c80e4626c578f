/*
 * Table model that holds the rows and columns of a list view and serves them to Qt's views. Column
 * texts live in each item's texts, while a bit in callbackMask marks a text that must be fetched
 * through displayInfo_ whenever it is read. Changes to rows and columns are wrapped in Qt's begin
 * and end calls or followed by a change signal, so attached views stay in step. Inserting or
 * removing a column also has to shift the texts and mask bits of every item. Label edits are
 * passed to labelEdit_ and are not stored by setData.
 */
#include "platform/ui/ListViewModel.h"

#include "platform/ui/ImageListData.h"
#include "platform/ui/internal/WindowObject.h"

#include <QIcon>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <strings.h>

namespace platform::ui {

using namespace win;

namespace {
// Size in bytes of the buffer lent to the display callback, terminator included.
constexpr int kTextBufferSize = 1024;
} // namespace

ListViewModel::ListViewModel(QObject* parent) : QAbstractTableModel(parent) {}

// Repaints the rows because their icons are looked up in the list by index.
void ListViewModel::setImageList(HIMAGELIST list) {
    imageList_ = list;
    if (!items_.empty())
        refreshRows(0, items() - 1);
}

// A valid parent is a cell, and cells of a table have no children.
int ListViewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : items();
}

int ListViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(1, columns());
}

// Returns the stored text or asks displayInfo_ for it. Missing rows and sub-items without a text
// give an empty string.
std::string ListViewModel::text(int row, int subItem) const {
    const Item* it = item(row);
    if (!it || subItem < 0)
        return {};
    // The mask has 32 bits, so sub-items from 32 on cannot be callbacks; the test also keeps the
    // shift within range.
    bool callback = subItem < 32 ? (it->callbackMask >> subItem) & 1u : false;
    if (!callback)
        return subItem < static_cast<int>(it->texts.size()) ? it->texts[static_cast<size_t>(subItem)] : std::string();
    if (!displayInfo_)
        return {};
    char buffer[kTextBufferSize];
    // Ends the buffer up front, so a handler that writes nothing yields an empty text.
    buffer[0] = '\0';
    NMLVDISPINFOA info;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer;
    info.item.cchTextMax = kTextBufferSize;
    info.item.lParam = it->lParam;
    displayInfo_(info);
    const char* result = info.item.pszText;
    if (!result || result == LPSTR_TEXTCALLBACKA)
        return {};
    // A handler that filled our buffer without ending it still gives a bounded text.
    if (result == buffer)
        return std::string(buffer, strnlen(buffer, kTextBufferSize));
    // The handler pointed to its own string, which must stay valid until this copy is made.
    return std::string(result);
}

int ListViewModel::image(int row) const {
    const Item* it = item(row);
    if (!it)
        return -1;
    if (it->image != I_IMAGECALLBACK)
        return it->image;
    if (!displayInfo_)
        return -1;
    NMLVDISPINFOA info;
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = row;
    info.item.lParam = it->lParam;
    // A handler that sets nothing leaves -1, so no icon is drawn.
    info.item.iImage = -1;
    displayInfo_(info);
    return info.item.iImage;
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return detail::ToQ(text(index.row(), index.column()));
    case Qt::DecorationRole: {
        if (index.column() != 0 || !imageList_)
            return {};
        QPixmap pixmap = ImageListPixmap(imageList_, image(index.row()));
        if (pixmap.isNull())
            return {};
        return pixmap;
    }
    case Qt::TextAlignmentRole: {
        const Column* c = column(index.column());
        // Keeps only the two alignment bits; other bits in the format must not disturb the
        // comparisons below.
        int format = c ? c->format & 3 : LVCFMT_LEFT;
        // The first column of a report list is always left-aligned.
        if (index.column() == 0)
            format = LVCFMT_LEFT;
        Qt::Alignment align = format == LVCFMT_RIGHT    ? Qt::AlignRight
                              : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
        return QVariant::fromValue(align | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    const Column* c = column(section);
    if (!c)
        return {};
    if (role == Qt::DisplayRole)
        return detail::ToQ(c->title);
    if (role == Qt::TextAlignmentRole) {
        int format = c->format & 3;
        Qt::Alignment align = format == LVCFMT_RIGHT    ? Qt::AlignRight
                              : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
        return QVariant::fromValue(align | Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (editable_ && index.column() == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

// Leaves the decision to labelEdit_ and writes nothing itself. Whoever accepts the edit must store
// the new text, for instance with setText, which also signals the change.
bool ListViewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != 0)
        return false;
    std::string text = detail::FromQ(value.toString());
    bool accepted = labelEdit_ ? labelEdit_(index.row(), text.c_str()) : false;
    return accepted;
}

int ListViewModel::insertColumn(int at, Column c) {
    if (at < 0 || at > columns())
        at = columns();
    // The model always shows at least one column; the first real one replaces it.
    bool replacesPlaceholder = columns_.empty();
    // columnCount is 1 both without columns and with one, so announcing an insertion here would
    // give the views a column too many. A header change is signalled instead.
    if (!replacesPlaceholder)
        beginInsertColumns({}, at, at);
    columns_.insert(columns_.begin() + at, std::move(c));
    for (Item& it : items_) {
        // A shorter texts needs no shift, as text() reads missing entries as empty.
        if (at < static_cast<int>(it.texts.size()))
            it.texts.insert(it.texts.begin() + at, std::string());
        // Sub-item bits above the new column move up by one.
        std::uint32_t low = at >= 32 ? it.callbackMask : it.callbackMask & ((1u << at) - 1u);
        // With mask 0b101 and at 1, the low part is 0b001 and bit 2 moves to bit 3. Shifting by 32
        // or more is undefined, hence the separate case.
        std::uint32_t high = at >= 32 ? 0 : (it.callbackMask & ~((1u << at) - 1u)) << 1;
        // A new column after the first becomes a callback if the item's first text is one. In the
        // example this adds 0b010, giving 0b1011.
        std::uint32_t self = at < 32 && at > 0 && (it.callbackMask & 1u) ? (1u << at) : 0;
        it.callbackMask = low | high | self;
    }
    if (replacesPlaceholder)
        emit headerDataChanged(Qt::Horizontal, 0, 0);
    else
        endInsertColumns();
    return at;
}

bool ListViewModel::removeColumnAt(int at) {
    if (at < 0 || at >= columns())
        return false;
    // Removing the last column brings back the placeholder, so the column count stays at 1 and no
    // removal is announced.
    bool last = columns_.size() == 1;
    if (!last)
        beginRemoveColumns({}, at, at);
    columns_.erase(columns_.begin() + at);
    for (Item& it : items_) {
        if (at < static_cast<int>(it.texts.size()))
            it.texts.erase(it.texts.begin() + at);
        if (at < 32) {
            std::uint32_t low = it.callbackMask & ((1u << at) - 1u);
            // Drops the bit of the removed column and closes the gap: mask 0b1011 with at 1
            // becomes 0b101. At 31 nothing lies above, and a shift by 32 would be undefined.
            std::uint32_t high = at == 31 ? 0 : (it.callbackMask >> (at + 1)) << at;
            // Bit 0 is kept in every case, so an item whose first text is a callback remains one
            // when column 0 goes.
            it.callbackMask = low | high | (it.callbackMask & 1u);
        }
    }
    if (!last)
        endRemoveColumns();
    else
        emit headerDataChanged(Qt::Horizontal, 0, 0);
    return true;
}

const ListViewModel::Column* ListViewModel::column(int at) const {
    if (at < 0 || at >= columns())
        return nullptr;
    return &columns_[static_cast<size_t>(at)];
}

bool ListViewModel::setColumn(int at, const Column& c) {
    if (at < 0 || at >= columns())
        return false;
    columns_[static_cast<size_t>(at)] = c;
    emit headerDataChanged(Qt::Horizontal, at, at);
    return true;
}

// Returns the row really used; a negative or too large position appends.
int ListViewModel::insertItem(int at, Item it) {
    if (at < 0 || at > items())
        at = items();
    beginInsertRows({}, at, at);
    items_.insert(items_.begin() + at, std::move(it));
    endInsertRows();
    return at;
}

bool ListViewModel::removeItem(int row) {
    if (row < 0 || row >= items())
        return false;
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    endRemoveRows();
    return true;
}

void ListViewModel::removeAll() {
    beginResetModel();
    items_.clear();
    items_.shrink_to_fit();
    endResetModel();
}

// The pointer goes stale when rows are inserted, removed or sorted, so it should not be kept
// across such calls.
ListViewModel::Item* ListViewModel::item(int row) {
    if (row < 0 || row >= items())
        return nullptr;
    return &items_[static_cast<size_t>(row)];
}

const ListViewModel::Item* ListViewModel::item(int row) const {
    if (row < 0 || row >= items())
        return nullptr;
    return &items_[static_cast<size_t>(row)];
}

void ListViewModel::setText(int row, int subItem, const char* t) {
    Item* it = item(row);
    // The upper limit bounds the resize below, which would otherwise let one large sub-item
    // allocate that many strings.
    if (!it || subItem < 0 || subItem > 1023)
        return;
    // Only the mask bit changes; an earlier stored text stays in texts but is hidden until a real
    // text clears the bit.
    if (t == LPSTR_TEXTCALLBACKA) {
        if (subItem < 32)
            it->callbackMask |= 1u << subItem;
    } else {
        if (subItem < 32)
            it->callbackMask &= ~(1u << subItem);
        if (static_cast<int>(it->texts.size()) <= subItem)
            it->texts.resize(static_cast<size_t>(subItem) + 1);
        it->texts[static_cast<size_t>(subItem)] = t ? t : "";
    }
    QModelIndex i = index(row, subItem);
    emit dataChanged(i, i);
}

// Clamps the range first: rows -5 to 100 of a 10-row list become 0 to 9. An empty list gives last
// = -1 and returns.
void ListViewModel::refreshRows(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, items() - 1);
    if (first > last)
        return;
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

// Reorders the items by the caller's comparison and moves Qt's persistent indexes along, so that
// selection and current item stay with their items.
void ListViewModel::sort(PFNLVCOMPARE compare, LPARAM value) {
    if (!compare || items_.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts row numbers, not items, so compare reads lParams from an unchanged items_. Rows that
    // compare equal keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(items_[static_cast<size_t>(a)].lParam, items_[static_cast<size_t>(b)].lParam, value) < 0;
    });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    std::vector<int> newRowOf(items_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // Inverts the order: order {2, 0, 1} gives newRowOf {1, 2, 0}, so old row 0 is now row 1.
        newRowOf[static_cast<size_t>(order[i])] = static_cast<int>(i);
        sorted.push_back(std::move(items_[static_cast<size_t>(order[i])]));
    }
    items_ = std::move(sorted);
    // These indexes still carry the old rows, which is what newRowOf is indexed by.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.push_back(index(newRowOf[static_cast<size_t>(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ListViewModel::findParam(int start, LPARAM lParam) const {
    // The search starts after start, so -1 covers all rows. It stops at the end and does not wrap.
    for (int row = std::max(start + 1, 0); row < items(); ++row)
        if (items_[static_cast<size_t>(row)].lParam == lParam)
            return row;
    return -1;
}

int ListViewModel::findText(int start, const char* t, bool partial) const {
    if (!t)
        return -1;
    size_t length = std::strlen(t);
    for (int row = std::max(start + 1, 0); row < items(); ++row) {
        // Goes through text(), so a callback item runs the parent's handler for each row examined.
        std::string s = text(row, 0);
        if (partial ? strncasecmp(s.c_str(), t, length) == 0 : strcasecmp(s.c_str(), t) == 0)
            return row;
    }
    return -1;
}

} // namespace platform::ui

#pragma once
// Internal: the item store of a list view as a Qt table model. Items keep
// their item data, image and the texts given directly; texts marked as
// callbacks are asked for on demand, so a list of many records holds no copy
// of their texts and only the visible rows are ever asked.
#include "platform/ui/ListView.h"

#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

class ListViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        std::string title;
        int format = win::LVCFMT_LEFT;
        int width = 0;
    };
    struct Item {
        win::LPARAM lParam = 0;
        int image = 0;
        std::uint32_t callbackMask = 0; // bit n: sub-item n's text is asked for
        std::vector<std::string> texts; // direct texts; may be shorter than the columns
    };

    // Fills a display-info request (LVN_GETDISPINFOA); the handler may point
    // pszText at its own buffer instead of copying into the one given.
    using DisplayInfoFn = std::function<void(win::NMLVDISPINFOA&)>;
    // Called with the accepted new text of an edited label.
    using LabelEditFn = std::function<bool(int row, const char* text)>;

    explicit ListViewModel(QObject* parent = nullptr);

    void setDisplayInfo(DisplayInfoFn fn) { displayInfo_ = std::move(fn); }
    void setLabelEdit(LabelEditFn fn) { labelEdit_ = std::move(fn); }
    void setImageList(win::HIMAGELIST list);
    win::HIMAGELIST imageList() const { return imageList_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Columns.
    int insertColumn(int at, Column column);
    bool removeColumnAt(int at);
    const Column* column(int at) const;
    bool setColumn(int at, const Column& column);
    int columns() const { return static_cast<int>(columns_.size()); }

    // Items; indices are rows.
    int insertItem(int at, Item item);
    bool removeItem(int row);
    void removeAll();
    Item* item(int row);
    const Item* item(int row) const;
    int items() const { return static_cast<int>(items_.size()); }
    void reserve(int count) { items_.reserve(static_cast<size_t>(count > 0 ? count : 0)); }
    // The text shown in a cell (asked for when it is a callback).
    std::string text(int row, int subItem) const;
    // An item's image (asked for when it is I_IMAGECALLBACK).
    int image(int row) const;
    void setText(int row, int subItem, const char* text);
    void refreshRows(int first, int last);
    // Sorts the items with the compare callback; a stable merge sort, so a
    // callback that is not a consistent order cannot run past the items.
    void sort(win::PFNLVCOMPARE compare, win::LPARAM value);
    int findParam(int start, win::LPARAM lParam) const;
    int findText(int start, const char* text, bool partial) const;

    void setEditable(bool on) { editable_ = on; }

private:
    std::vector<Column> columns_;
    std::vector<Item> items_;
    DisplayInfoFn displayInfo_;
    LabelEditFn labelEdit_;
    win::HIMAGELIST imageList_ = nullptr;
    bool editable_ = false;
};

} // namespace platform::ui

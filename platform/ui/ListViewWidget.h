#pragma once
// Internal: the list-view control in report mode on a QTreeView. It answers
// the LVM_ messages and reports to its parent through the notify function
// (WM_NOTIFY with the NMHDR-headed structures of ListView.h).
#include "platform/ui/ListView.h"
#include "platform/ui/ControlTarget.h"
#include "platform/ui/ListViewModel.h"
#include "platform/ui/VirtualKeys.h"

#include <QTreeView>
#include <functional>

namespace platform::ui {

class ListViewWidget : public QTreeView, public ControlTarget {
    Q_OBJECT
public:
    explicit ListViewWidget(QWidget* parent = nullptr, win::DWORD style = win::LVS_REPORT);

    void setNotify(std::function<win::LRESULT(win::NMHDR&)> fn) { notify = std::move(fn); }
    void setIdentity(win::HWND handle, win::UINT_PTR controlId) {
        hwnd = handle;
        id = controlId;
    }
    void setStyle(win::DWORD style);
    win::DWORD style() const { return style_; }

    // Answers one LVM_ message (and the mouse messages other code sends to
    // click an item); handled is false for messages that are not the list's.
    win::LRESULT handleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, bool& handled) override;

    ListViewModel* listModel() const { return model_; }
    // The point in the control's client area (header included) of a viewport point.
    QPoint toClient(QPoint viewportPoint) const;
    QPoint fromClient(QPoint clientPoint) const;
    // The row at a client point, -1 for none.
    int rowAtClient(QPoint clientPoint) const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    win::LRESULT send(win::NMHDR& header, win::UINT code);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void notifyState(int row, win::UINT newState, win::UINT oldState);
    win::UINT stateOf(int row) const;
    void setState(int row, win::UINT state, win::UINT mask);
    int nextItem(int start, win::UINT flags) const;
    bool getItem(win::LVITEMA& item) const;
    bool setItem(const win::LVITEMA& item);
    int insertItem(const win::LVITEMA& item);
    bool deleteItem(int row);
    void deleteAll();
    int insertColumn(int at, const win::LVCOLUMNA& column);
    bool getItemRect(int row, win::RECT& rect) const;
    void sendItemActivate(win::UINT code, int row, int column, QPoint clientPoint);
    bool startLabelEdit(int row);

    ListViewModel* model_ = nullptr;
    win::DWORD style_ = win::LVS_REPORT;
    win::DWORD exStyle_ = 0;
    bool quiet_ = false;        // no LVN_ITEMCHANGED while items are deleted
    bool editCommitted_ = false;
    int editRow_ = -1;
    QPoint pressPoint_;
    int pressRow_ = -1;
    bool dragStarted_ = false;
    win::HIMAGELIST stateList_ = nullptr;
    win::HIMAGELIST normalList_ = nullptr;
};

} // namespace platform::ui

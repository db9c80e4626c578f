/*
 * Declares a tree widget that is both a QTreeWidget and a message target, so code written against
 * window messages can drive a Qt tree. Messages enter through handleMessage, while user input
 * enters through the overridden key and mouse events. Rows are named to callers by HTREEITEM, and
 * itemOf and handleOf convert between the two forms.
 */
#pragma once
// Internal: the tree-view control on a QTreeWidget. Item handles are the
// items themselves, checked against the live items before any use.
#include "platform/ui/ControlTarget.h"
#include "platform/ui/TreeView.h"

#include <QTreeWidget>
#include <unordered_set>

namespace platform::ui {

class TreeViewWidget : public QTreeWidget, public ControlTarget {
    Q_OBJECT
public:
    TreeViewWidget(QWidget* parent, win::DWORD style);
    win::LRESULT handleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, bool& handled) override;

    QTreeWidgetItem* itemOf(win::HTREEITEM handle) const;
    // A plain cast with no lookup, so a handle kept after its item is deleted is still non-null.
    static win::HTREEITEM handleOf(QTreeWidgetItem* item) { return reinterpret_cast<win::HTREEITEM>(item); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    win::HTREEITEM insert(const win::TVINSERTSTRUCTA& insert);
    void remove(QTreeWidgetItem* item);
    void forget(QTreeWidgetItem* item);
    void fill(QTreeWidgetItem* item, win::TVITEMA& out) const;
    void apply(QTreeWidgetItem* item, const win::TVITEMA& in);
    void refreshIcon(QTreeWidgetItem* item);
    void onCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    win::HTREEITEM next(win::UINT flag, QTreeWidgetItem* item) const;

    // Searching it hashes the pointer value without dereferencing it, so even a stale handle can
    // be looked up.
    std::unordered_set<QTreeWidgetItem*> live_;
    win::HIMAGELIST images_ = nullptr;
    QTreeWidgetItem* dropHighlight_ = nullptr;
    win::UINT action_ = win::TVC_UNKNOWN;
    bool quiet_ = false;
};

} // namespace platform::ui

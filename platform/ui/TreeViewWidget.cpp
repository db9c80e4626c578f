/*
 * Runs a tree-view control on a QTreeWidget: handleMessage turns messages into operations on
 * items, and Qt's signals and input events become notifications to the parent. A handle is the
 * item's address, and live_ holds the items a handle may name, so incoming handles are looked up
 * there before use. quiet_ is set around changes whose signals must not reach the parent, while
 * action_ tells onCurrentChanged whether a key or the mouse caused the change. Deletion runs in
 * two passes: forget() reports and unregisters a subtree, then Qt frees it.
 */
#include "platform/ui/TreeViewWidget.h"

#include "platform/ui/ImageListData.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/internal/WindowObject.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::ui {

using namespace win;

namespace {
// Keys for the values kept in column 0 of each item. They start above Qt::UserRole so that they
// cannot collide with the roles Qt uses for text, icon and font.
constexpr int kParamRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;
constexpr int kChildrenRole = Qt::UserRole + 4;
} // namespace

TreeViewWidget::TreeViewWidget(QWidget* parent, DWORD style) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated((style & TVS_LINESATROOT) != 0 || (style & TVS_HASBUTTONS) != 0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::currentItemChanged, this, &TreeViewWidget::onCurrentChanged);
    // Shared by both signals below. Expansion done under quiet_ is not reported, and both
    // notifications carry the same item data, with the action telling expand from collapse.
    auto expanded = [this](QTreeWidgetItem* item, UINT action) {
        if (quiet_ || !live_.count(item))
            return;
        NMTREEVIEWA nm;
        nm.action = action;
        fill(item, nm.itemNew);
        sendNotify(nm.hdr, TVN_ITEMEXPANDINGA);
        NMTREEVIEWA done = nm;
        sendNotify(done.hdr, TVN_ITEMEXPANDEDA);
    };
    connect(this, &QTreeWidget::itemExpanded, this, [expanded](QTreeWidgetItem* item) { expanded(item, TVE_EXPAND); });
    connect(this, &QTreeWidget::itemCollapsed, this, [expanded](QTreeWidgetItem* item) { expanded(item, TVE_COLLAPSE); });
}

// Looks the address up in live_ without dereferencing it, so the handle of a deleted item gives
// null instead of a read of freed memory. A null handle and TVI_ROOT give null too, which callers
// treat as the root where that makes sense.
QTreeWidgetItem* TreeViewWidget::itemOf(HTREEITEM handle) const {
    auto* item = reinterpret_cast<QTreeWidgetItem*>(handle);
    return live_.count(item) ? item : nullptr;
}

// Describes an item by handle, lParam and state; the text is not filled in. The mask bits are
// added to those already set, and a null item gives state 0 and lParam 0.
void TreeViewWidget::fill(QTreeWidgetItem* item, TVITEMA& out) const {
    out.hItem = handleOf(item);
    out.mask |= TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    out.lParam = item ? static_cast<LPARAM>(item->data(0, kParamRole).toLongLong()) : 0;
    out.state = 0;
    if (item) {
        if (item->isSelected() || currentItem() == item)
            out.state |= TVIS_SELECTED;
        if (item->isExpanded())
            out.state |= TVIS_EXPANDED;
        if (item == dropHighlight_)
            out.state |= TVIS_DROPHILITED;
    }
    out.stateMask = TVIS_SELECTED | TVIS_EXPANDED | TVIS_DROPHILITED;
}

// The current item shows its selected image and the others their normal one, so this has to run
// again whenever the current item, an image number or the image list changes.
void TreeViewWidget::refreshIcon(QTreeWidgetItem* item) {
    int image = item->data(0, currentItem() == item ? kSelectedImageRole : kImageRole).toInt();
    QPixmap pixmap = ImageListPixmap(images_, image);
    item->setIcon(0, pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

void TreeViewWidget::apply(QTreeWidgetItem* item, const TVITEMA& in) {
    if ((in.mask & TVIF_TEXT) && in.pszText && in.pszText != LPSTR_TEXTCALLBACKA)
        item->setText(0, detail::ToQ(in.pszText));
    if (in.mask & TVIF_PARAM)
        item->setData(0, kParamRole, static_cast<qlonglong>(in.lParam));
    if (in.mask & TVIF_IMAGE)
        item->setData(0, kImageRole, in.iImage);
    // Without a selected image of its own the item uses the normal one for both: iImage 3 alone
    // stores 3 twice, so selecting the item does not change its icon.
    if (in.mask & TVIF_SELECTEDIMAGE)
        item->setData(0, kSelectedImageRole, in.iSelectedImage);
    else if (in.mask & TVIF_IMAGE)
        item->setData(0, kSelectedImageRole, in.iImage);
    if (in.mask & TVIF_CHILDREN) {
        item->setData(0, kChildrenRole, in.cChildren);
        // A nonzero cChildren shows the expand button even while the item has no children, so a
        // parent can add them later, on expansion.
        item->setChildIndicatorPolicy(in.cChildren ? QTreeWidgetItem::ShowIndicator
                                                   : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    if (in.mask & TVIF_STATE) {
        // Keeps setExpanded from being reported to the parent that asked for it. quiet_ is a plain
        // flag, so these sections must not nest: the inner one would switch reporting back on too
        // early.
        quiet_ = true;
        if (in.stateMask & TVIS_EXPANDED)
            item->setExpanded((in.state & TVIS_EXPANDED) != 0);
        // At most one item is drop-highlighted. Clearing the state on an item that does not hold
        // the highlight leaves the real holder alone.
        if (in.stateMask & TVIS_DROPHILITED)
            dropHighlight_ = (in.state & TVIS_DROPHILITED) ? item : (dropHighlight_ == item ? nullptr : dropHighlight_);
        if (in.stateMask & TVIS_BOLD) {
            QFont f = item->font(0);
            f.setBold((in.state & TVIS_BOLD) != 0);
            item->setFont(0, f);
        }
        quiet_ = false;
    }
    refreshIcon(item);
}

// Creates the item, works out its index among its siblings, puts it into the tree and then applies
// the caller's fields. An unknown parent handle fails with null, whereas an unknown hInsertAfter,
// or one under another parent, falls back to the end.
HTREEITEM TreeViewWidget::insert(const TVINSERTSTRUCTA& in) {
    QTreeWidgetItem* parent = nullptr;
    if (in.hParent && in.hParent != TVI_ROOT) {
        parent = itemOf(in.hParent);
        if (!parent)
            return nullptr;
    }
    auto* item = new QTreeWidgetItem();
    item->setData(0, kImageRole, 0);
    item->setData(0, kSelectedImageRole, 0);
    item->setData(0, kParamRole, 0LL);
    int count = parent ? parent->childCount() : topLevelItemCount();
    int at = count;
    if (in.hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (in.hInsertAfter == TVI_SORT) {
        QString text = in.item.pszText && in.item.pszText != LPSTR_TEXTCALLBACKA ? detail::ToQ(in.item.pszText) : QString();
        at = 0;
        // Stops at the first sibling that sorts after the new text, so equal texts keep their
        // insertion order: "b" among "A", "B", "c" passes the first two and lands at index 2. This
        // relies on the siblings being sorted already.
        while (at < count) {
            QTreeWidgetItem* sibling = parent ? parent->child(at) : topLevelItem(at);
            if (QString::compare(sibling->text(0), text, Qt::CaseInsensitive) > 0)
                break;
            ++at;
        }
    } else if (in.hInsertAfter && in.hInsertAfter != TVI_LAST) {
        if (QTreeWidgetItem* after = itemOf(in.hInsertAfter); after && after->parent() == parent)
            at = (parent ? parent->indexOfChild(after) : indexOfTopLevelItem(after)) + 1;
    }
    quiet_ = true;
    if (parent)
        parent->insertChild(at, item);
    else
        insertTopLevelItem(at, item);
    quiet_ = false;
    // From here on itemOf accepts the handle.
    live_.insert(item);
    // Must follow the insertion, because setExpanded has no effect on an item that is not yet in a
    // tree.
    apply(item, in.item);
    return handleOf(item);
}

// Walks children before their parent. Each TVN_DELETEITEMA goes out while the item is still in
// live_ and allocated, so the handler can read its lParam, for instance to free the data behind
// it; only then does the handle become invalid.
void TreeViewWidget::forget(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    NMTREEVIEWA nm;
    fill(item, nm.itemOld);
    sendNotify(nm.hdr, TVN_DELETEITEMA);
    live_.erase(item);
    if (dropHighlight_ == item)
        dropHighlight_ = nullptr;
}

void TreeViewWidget::remove(QTreeWidgetItem* item) {
    forget(item);
    quiet_ = true;
    // Deleting a QTreeWidgetItem also takes it out of the tree and frees its children, which is
    // why forget() has to cover the whole subtree first. If the current item goes, quiet_
    // suppresses the selection notifications.
    delete item;
    quiet_ = false;
}

// Icons are refreshed even under quiet_, since only the notifications are suppressed. The live_
// checks skip an item that is being deleted; its side of the notification then stays blank, with a
// null hItem.
void TreeViewWidget::onCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (previous && live_.count(previous))
        refreshIcon(previous);
    if (current && live_.count(current))
        refreshIcon(current);
    if (quiet_)
        return;
    NMTREEVIEWA nm;
    nm.action = action_;
    if (previous && live_.count(previous))
        fill(previous, nm.itemOld);
    if (current && live_.count(current))
        fill(current, nm.itemNew);
    // A separate copy, so whatever a handler writes into the first notification does not show up
    // in the second.
    NMTREEVIEWA changing = nm;
    sendNotify(changing.hdr, TVN_SELCHANGINGA);
    sendNotify(nm.hdr, TVN_SELCHANGEDA);
}

HTREEITEM TreeViewWidget::next(UINT flag, QTreeWidgetItem* item) const {
    // Finds the neighbour by index. Top-level items have no parent item and are counted through
    // the widget instead; stepping -1 from index 0 gives -1 and therefore null.
    auto sibling = [this](QTreeWidgetItem* of, int delta) -> QTreeWidgetItem* {
        if (!of)
            return nullptr;
        QTreeWidgetItem* parent = of->parent();
        int i = (parent ? parent->indexOfChild(of) : indexOfTopLevelItem(of)) + delta;
        int count = parent ? parent->childCount() : topLevelItemCount();
        if (i < 0 || i >= count)
            return nullptr;
        return parent ? parent->child(i) : topLevelItem(i);
    };
    switch (flag) {
    case TVGN_ROOT:
        return handleOf(topLevelItemCount() ? topLevelItem(0) : nullptr);
    case TVGN_NEXT:
        return handleOf(sibling(item, 1));
    case TVGN_PREVIOUS:
        return handleOf(sibling(item, -1));
    case TVGN_PARENT:
        return handleOf(item ? item->parent() : nullptr);
    case TVGN_CHILD:
        // Without an item, the children meant are those of the root, so the first top-level item
        // is returned.
        if (!item)
            return handleOf(topLevelItemCount() ? topLevelItem(0) : nullptr);
        return handleOf(item->childCount() ? item->child(0) : nullptr);
    case TVGN_CARET:
        return handleOf(currentItem());
    case TVGN_DROPHILITE:
        return handleOf(dropHighlight_);
    case TVGN_FIRSTVISIBLE:
        return handleOf(itemAt(0, 0));
    case TVGN_NEXTVISIBLE:
        return handleOf(item ? itemBelow(item) : nullptr);
    case TVGN_PREVIOUSVISIBLE:
        return handleOf(item ? itemAbove(item) : nullptr);
    default:
        return nullptr;
    }
}

void TreeViewWidget::keyPressEvent(QKeyEvent* event) {
    // The parent hears of the key first, and a nonzero reply swallows it. Keys that VirtualKeyOf
    // maps to 0 go to Qt unreported.
    if (WORD vk = VirtualKeyOf(event->key())) {
        NMTVKEYDOWN nm;
        nm.wVKey = vk;
        if (sendNotify(nm.hdr, TVN_KEYDOWN) != 0)
            return;
    }
    // Qt changes the current item inside the call below, so onCurrentChanged reads this value
    // there. It is reset afterwards so that later changes made by message report TVC_UNKNOWN.
    action_ = TVC_BYKEYBOARD;
    QTreeWidget::keyPressEvent(event);
    action_ = TVC_UNKNOWN;
}

void TreeViewWidget::mousePressEvent(QMouseEvent* event) {
    // A right press is kept from QTreeWidget, so the current item stays as it is. The item under
    // the mouse goes into dropHighlight_, where a handler of NM_RCLICK can find it with
    // TVGN_DROPHILITE.
    if (event->button() == Qt::RightButton) {
        // The right-clicked item is drop-highlighted while the click is reported.
        QTreeWidgetItem* item = itemAt(event->position().toPoint());
        dropHighlight_ = item && live_.count(item) ? item : nullptr;
        viewport()->update();
        return;
    }
    action_ = TVC_BYMOUSE;
    QTreeWidget::mousePressEvent(event);
    action_ = TVC_UNKNOWN;
}

void TreeViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        NMHDR nm;
        // Sent before the highlight is cleared, because the handler may ask for the highlighted
        // item during this call.
        sendNotify(nm, NM_RCLICK);
        dropHighlight_ = nullptr;
        viewport()->update();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
    // Reported after Qt has handled the release, so the handler sees the tree's updated state.
    if (event->button() == Qt::LeftButton) {
        NMHDR nm;
        sendNotify(nm, NM_CLICK);
    }
}

void TreeViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    NMHDR nm;
    sendNotify(nm, event->button() == Qt::RightButton ? NM_RDBLCLK : NM_DBLCLK);
}

LRESULT TreeViewWidget::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (msg) {
    case TVM_INSERTITEMA: {
        const auto* in = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
        return in ? reinterpret_cast<LRESULT>(insert(*in)) : 0;
    }
    case TVM_DELETEITEM: {
        auto handle = reinterpret_cast<HTREEITEM>(lParam);
        // Null and TVI_ROOT both empty the tree. Every item is reported before clear() frees them
        // all.
        if (!handle || handle == TVI_ROOT) {
            for (int i = 0; i < topLevelItemCount(); ++i)
                forget(topLevelItem(i));
            quiet_ = true;
            clear();
            quiet_ = false;
            live_.clear();
            return TRUE;
        }
        QTreeWidgetItem* item = itemOf(handle);
        if (!item)
            return FALSE;
        remove(item);
        return TRUE;
    }
    case TVM_EXPAND: {
        QTreeWidgetItem* item = itemOf(reinterpret_cast<HTREEITEM>(lParam));
        if (!item)
            return FALSE;
        // Keeps only the two action bits, so further flags in wParam do not disturb the
        // comparison: 0x8002 still expands.
        UINT how = static_cast<UINT>(wParam) & 3;
        quiet_ = true;
        item->setExpanded(how == TVE_EXPAND || (how == TVE_TOGGLE && !item->isExpanded()));
        quiet_ = false;
        return TRUE;
    }
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(live_.size());
    case TVM_SETIMAGELIST: {
        HIMAGELIST previous = images_;
        if (static_cast<int>(wParam) == TVSIL_NORMAL) {
            images_ = reinterpret_cast<HIMAGELIST>(lParam);
            int w = 16, h = 16;
            // The icon size changes only when the list can report one. The icons are rebuilt
            // afterwards because they hold pixmaps cut from the previous list.
            if (ImageList_GetIconSize(images_, &w, &h))
                setIconSize(QSize(w, h));
            for (QTreeWidgetItem* item : live_)
                refreshIcon(item);
        }
        return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(images_);
    case TVM_GETNEXTITEM: {
        QTreeWidgetItem* item = itemOf(reinterpret_cast<HTREEITEM>(lParam));
        // A handle that names no live item fails here instead of being taken for the root, which
        // matters for TVGN_CHILD. Caret and root queries ignore the item and so accept it.
        if (lParam && !item && static_cast<UINT>(wParam) != TVGN_CARET && static_cast<UINT>(wParam) != TVGN_ROOT)
            return 0;
        return reinterpret_cast<LRESULT>(next(static_cast<UINT>(wParam), item));
    }
    case TVM_SELECTITEM: {
        QTreeWidgetItem* item = itemOf(reinterpret_cast<HTREEITEM>(lParam));
        // A null handle is valid and clears the selection or the drop highlight; only a non-null
        // handle that is not live fails.
        if (lParam && !item)
            return FALSE;
        if (static_cast<UINT>(wParam) == TVGN_DROPHILITE) {
            dropHighlight_ = item;
            viewport()->update();
            return TRUE;
        }
        if (static_cast<UINT>(wParam) == TVGN_FIRSTVISIBLE) {
            if (item)
                scrollToItem(item, QAbstractItemView::PositionAtTop);
            return TRUE;
        }
        // Not under quiet_, so a selection made by message is still reported to the parent through
        // onCurrentChanged.
        setCurrentItem(item);
        if (item)
            scrollToItem(item);
        return TRUE;
    }
    case TVM_GETITEMA: {
        auto* out = reinterpret_cast<TVITEMA*>(lParam);
        QTreeWidgetItem* item = out ? itemOf(out->hItem) : nullptr;
        if (!item)
            return FALSE;
        UINT mask = out->mask;
        if ((mask & TVIF_TEXT) && out->pszText && out->cchTextMax > 0) {
            std::string text = detail::FromQ(item->text(0));
            // Leaves one byte for the terminator: with cchTextMax 5, "Folder" is cut to "Fold"
            // plus the zero.
            size_t n = std::min(text.size(), static_cast<size_t>(out->cchTextMax - 1));
            std::memcpy(out->pszText, text.data(), n);
            out->pszText[n] = '\0';
        }
        if (mask & TVIF_PARAM)
            out->lParam = static_cast<LPARAM>(item->data(0, kParamRole).toLongLong());
        if (mask & TVIF_IMAGE)
            out->iImage = item->data(0, kImageRole).toInt();
        if (mask & TVIF_SELECTEDIMAGE)
            out->iSelectedImage = item->data(0, kSelectedImageRole).toInt();
        // Real children take precedence over the count stored by apply(), which only matters while
        // there are none.
        if (mask & TVIF_CHILDREN)
            out->cChildren = item->childCount() > 0 ? 1 : item->data(0, kChildrenRole).toInt();
        if (mask & TVIF_STATE) {
            // Filled in a separate structure because fill() would overwrite the caller's mask,
            // stateMask and lParam. A stateMask of 0 is taken as a request for all bits.
            TVITEMA state;
            fill(item, state);
            out->state = state.state & (out->stateMask ? out->stateMask : 0xFFFFFFFFu);
        }
        return TRUE;
    }
    case TVM_SETITEMA: {
        const auto* in = reinterpret_cast<const TVITEMA*>(lParam);
        QTreeWidgetItem* item = in ? itemOf(in->hItem) : nullptr;
        if (!item)
            return FALSE;
        apply(item, *in);
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        QTreeWidgetItem* item = itemOf(reinterpret_cast<HTREEITEM>(lParam));
        if (!item)
            return FALSE;
        // Opens every ancestor, since an item under a collapsed one has no row to scroll to.
        // Ancestors that were collapsed are reported to the parent as expanded.
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        scrollToItem(item);
        return TRUE;
    }
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return FALSE;
        HTREEITEM handle = nullptr;
        // On input the first bytes of the RECT hold the item handle; they are copied out before
        // the result overwrites them.
        std::memcpy(&handle, r, sizeof(handle));
        QTreeWidgetItem* item = itemOf(handle);
        if (!item)
            return FALSE;
        QRect q = visualItemRect(item);
        // Qt gives item rectangles relative to the viewport, while the caller works in coordinates
        // of the whole control; TVM_HITTEST maps the opposite way.
        QPoint topLeft = viewport()->mapTo(this, q.topLeft());
        *r = RECT{topLeft.x(), topLeft.y(), topLeft.x() + q.width(), topLeft.y() + q.height()};
        return TRUE;
    }
    case TVM_GETVISIBLECOUNT: {
        // The lower bound keeps the division valid when there is no row to measure and the hint is
        // -1. Only whole rows count: height 200 with rows of 18 gives 11.
        int h = std::max(1, sizeHintForRow(0));
        return viewport()->height() / h;
    }
    case TVM_HITTEST: {
        auto* hit = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!hit)
            return 0;
        QTreeWidgetItem* item = itemAt(viewport()->mapFrom(this, QPoint(hit->pt.x, hit->pt.y)));
        hit->hItem = item ? handleOf(item) : nullptr;
        hit->flags = item ? TVHT_ONITEMLABEL : TVHT_NOWHERE;
        return reinterpret_cast<LRESULT>(hit->hItem);
    }
    case TVM_SORTCHILDREN: {
        QTreeWidgetItem* item = itemOf(reinterpret_cast<HTREEITEM>(lParam));
        // Null, TVI_ROOT and handles that are not live sort from the root.
        if (item)
            item->sortChildren(0, Qt::AscendingOrder);
        else
            sortItems(0, Qt::AscendingOrder);
        return TRUE;
    }
    default:
        handled = false;
        return 0;
    }
}

} // namespace platform::ui

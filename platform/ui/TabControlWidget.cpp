/*
 * Runs a tab control by translating TCM_ messages into calls on a QTabBar and the user's tab
 * changes into notifications. The widget keeps its own selection in current_ and one LPARAM per
 * tab in params_, which must stay in step with the bar's tabs. Changes made by messages set quiet_
 * so that the bar's currentChanged signal does not reach the parent as a user's choice. A
 * multi-line control uses a bar that works out its rows afresh from the width for painting, hit
 * testing and height. Set the image list before inserting tabs that name an image, because icons
 * are made at insertion.
 */
#include "platform/ui/TabControlWidget.h"

#include "platform/ui/ImageListData.h"
#include "platform/ui/internal/WindowObject.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <algorithm>
#include <cstring>

namespace platform::ui {

using namespace win;

// Six tabs of 30 in a width of 150 first fill as 5 + 1. The total of 180 over two rows gives a
// limit of 90, which yields 3 + 3, and the spare 60 of each row widens its tabs to 50.
std::vector<QRect> MultiRowTabBar::layoutTabs(int width) const {
    std::vector<QRect> rects(static_cast<size_t>(count()));
    width = std::max(width, 1);
    // Rows of tabs in order, each as long as fits in the limit.
    auto fill = [this](int limit) {
        std::vector<std::pair<int, int>> rows; // first index, end index
        int x = 0;
        int first = 0;
        for (int i = 0; i < count(); ++i) {
            const int w = tabSizeHint(i).width();
            // The test for x > 0 gives a tab wider than the limit a row of its own instead of
            // leaving an empty row before it.
            if (x > 0 && x + w > limit) {
                rows.emplace_back(first, i);
                first = i;
                x = 0;
            }
            x += w;
        }
        if (count() > 0)
            rows.emplace_back(first, count());
        return rows;
    };
    // As few rows as the width allows, with the tabs shared out evenly among them.
    std::vector<std::pair<int, int>> rows = fill(width);
    int total = 0;
    for (int i = 0; i < count(); ++i)
        total += tabSizeHint(i).width();
    if (rows.size() > 1) {
        // The limit grows in steps of 4 until the tabs fit in no more rows than the first filling
        // needed. If no limit below the width manages that, the first filling stands.
        for (int limit = total / static_cast<int>(rows.size()); limit < width; limit += 4) {
            std::vector<std::pair<int, int>> even = fill(limit);
            if (even.size() <= rows.size()) {
                rows = std::move(even);
                break;
            }
        }
    }
    // The first tab's height serves for all rows, which lets rowCount divide the total height by
    // it.
    const int h = count() > 0 ? tabSizeHint(0).height() : 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        auto [begin, end] = rows[r];
        int used = 0;
        for (int i = begin; i < end; ++i)
            used += tabSizeHint(i).width();
        // Full rows share the spare width; a single row keeps its tabs' sizes.
        const int spare = rows.size() > 1 ? std::max(0, width - used) : 0;
        int left = 0;
        for (int i = begin; i < end; ++i) {
            const int n = end - begin;
            // The remainder goes to the leftmost tabs one pixel each, so the row ends exactly at
            // the width: a spare of 50 over three tabs adds 17, 17 and 16.
            const int extra = spare / n + ((i - begin) < spare % n ? 1 : 0);
            const int w = tabSizeHint(i).width() + extra;
            rects[static_cast<size_t>(i)] = QRect(left, static_cast<int>(r) * h, w, h);
            left += w;
        }
    }
    return rects;
}

int MultiRowTabBar::heightFor(int width) const {
    int bottom = 0;
    for (const QRect& r : layoutTabs(width))
        bottom = std::max(bottom, r.bottom() + 1);
    return bottom;
}

int MultiRowTabBar::rowCount() const {
    const int h = count() > 0 ? tabSizeHint(0).height() : 0;
    return h > 0 ? heightFor(width()) / h : 0;
}

// Callers need this in place of QTabBar::tabRect, which knows nothing of the rows. An index out of
// range gives an empty rectangle.
QRect MultiRowTabBar::rowTabRect(int index) const {
    const std::vector<QRect> rects = layoutTabs(width());
    return index >= 0 && index < static_cast<int>(rects.size()) ? rects[static_cast<size_t>(index)] : QRect();
}

int MultiRowTabBar::tabAt(QPoint point) const {
    const std::vector<QRect> rects = layoutTabs(width());
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(point))
            return static_cast<int>(i);
    return -1;
}

QSize MultiRowTabBar::sizeHint() const {
    return QSize(width(), heightFor(width()));
}

// A minimum width of 0 lets the control become narrower than its tabs, which then wrap into more
// rows.
QSize MultiRowTabBar::minimumSizeHint() const {
    return QSize(0, heightFor(width()));
}

void MultiRowTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const std::vector<QRect> rects = layoutTabs(width());
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab tab;
        // The base class fills in text, icon and selection; the rectangle and hover state are then
        // replaced, since the base derives them from its own single-row layout.
        initStyleOption(&tab, i);
        tab.rect = rects[static_cast<size_t>(i)];
        tab.shape = QTabBar::RoundedNorth;
        tab.position = QStyleOptionTab::Middle;
        if (i == hovered_)
            tab.state |= QStyle::State_MouseOver;
        else
            tab.state &= ~QStyle::State_MouseOver;
        style()->drawControl(QStyle::CE_TabBarTab, &tab, &p, this);
    }
}

// The base handler is not called, as it would look for the tab in the single-row layout. A press
// on another tab emits currentChanged, which leads to TabControlWidget::userChanged.
void MultiRowTabBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        setCurrentIndex(index);
}

// Moves without a pressed button arrive only because the TabControlWidget constructor turns mouse
// tracking on.
void MultiRowTabBar::mouseMoveEvent(QMouseEvent* event) {
    const int index = tabAt(event->position().toPoint());
    if (index != hovered_) {
        hovered_ = index;
        update();
    }
}

void MultiRowTabBar::leaveEvent(QEvent*) {
    hovered_ = -1;
    update();
}

// Left empty so that turning the wheel does not change the tab, as QTabBar would.
void MultiRowTabBar::wheelEvent(QWheelEvent*) {}

TabControlWidget::TabControlWidget(QWidget* parent, DWORD style)
    : QWidget(parent), bar_((style & TCS_MULTILINE) ? new MultiRowTabBar(this) : new QTabBar(this)) {
    if (style & TCS_MULTILINE) {
        // rows_ is bar_ under its real type and stays null for a single-row control; the other
        // methods test it to choose between the two layouts.
        rows_ = static_cast<MultiRowTabBar*>(bar_);
        rows_->setMouseTracking(true);
    }
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    bar_->setUsesScrollButtons(!rows_);
    bar_->setFocusPolicy((style & TCS_FOCUSNEVER) ? Qt::NoFocus : Qt::TabFocus);
    connect(bar_, &QTabBar::currentChanged, this, &TabControlWidget::userChanged);
}

// Measures with the control's width and not the bar's, because resizeEvent needs the height before
// the bar has its new geometry.
int TabControlWidget::barHeight() const { return rows_ ? rows_->heightFor(width()) : bar_->sizeHint().height(); }

void TabControlWidget::resizeEvent(QResizeEvent*) { bar_->setGeometry(0, 0, width(), barHeight()); }

// The rows of a multi-line control grow and shrink with its tabs.
void TabControlWidget::tabsChanged() {
    if (rows_) {
        bar_->setGeometry(0, 0, width(), barHeight());
        update();
    }
}

void TabControlWidget::showEvent(QShowEvent*) {
    // The pages are siblings drawn over the display area.
    lower();
}

void TabControlWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame overlaps the bar by one pixel so that the tabs join it. With a bar of 24 in a
    // height of 200 it starts at 23 and is 177 high, ending at 200.
    frame.rect = QRect(0, barHeight() - 1, width(), height() - barHeight() + 1);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
}

// The bar already shows the new tab here, while current_ still holds the old one until the parent
// has agreed. With no current tab there is nothing to leave, so TCN_SELCHANGING is not sent.
void TabControlWidget::userChanged(int index) {
    if (quiet_ || index == current_)
        return;
    NMHDR changing;
    if (current_ >= 0 && sendNotify(changing, TCN_SELCHANGING) != 0) {
        // The parent keeps the old tab.
        quiet_ = true;
        bar_->setCurrentIndex(current_);
        quiet_ = false;
        return;
    }
    // Must be set before TCN_SELCHANGE goes out, so that a parent asking TCM_GETCURSEL in its
    // handler gets the new tab.
    current_ = index;
    NMHDR changed;
    sendNotify(changed, TCN_SELCHANGE);
}

LRESULT TabControlWidget::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    int count = bar_->count();
    switch (msg) {
    case TCM_GETITEMCOUNT:
        return count;
    case TCM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
        if (!item || index < 0)
            return -1;
        index = std::min(index, count);
        QString text = (item->mask & TCIF_TEXT) && item->pszText ? detail::ToQ(item->pszText) : QString();
        // QTabBar makes the first inserted tab current and signals it, which must not be reported
        // as a user's change.
        quiet_ = true;
        int at = bar_->insertTab(index, text);
        quiet_ = false;
        // A value is stored even without TCIF_PARAM, as params_ needs an entry for each tab at the
        // same index.
        params_.insert(params_.begin() + at, (item->mask & TCIF_PARAM) ? item->lParam : 0);
        if (item->mask & TCIF_IMAGE) {
            QPixmap image = ImageListPixmap(images_, item->iImage);
            if (!image.isNull())
                bar_->setTabIcon(at, QIcon(image));
        }
        // The first tab becomes the current one; later inserts keep the current tab's identity.
        if (current_ < 0)
            current_ = 0;
        else if (at <= current_)
            ++current_;
        quiet_ = true;
        bar_->setCurrentIndex(current_);
        quiet_ = false;
        tabsChanged();
        return at;
    }
    case TCM_DELETEITEM:
        if (index < 0 || index >= count)
            return FALSE;
        // Removing the current tab makes the bar pick another and signal it, so quiet_ stays set
        // until the selection is settled. With current_ at 2, deleting tab 0 makes it 1, and
        // deleting tab 2 makes it -1.
        quiet_ = true;
        bar_->removeTab(index);
        params_.erase(params_.begin() + index);
        if (current_ == index)
            current_ = -1;
        else if (current_ > index)
            --current_;
        if (current_ >= 0)
            bar_->setCurrentIndex(current_);
        quiet_ = false;
        tabsChanged();
        return TRUE;
    case TCM_DELETEALLITEMS:
        quiet_ = true;
        while (bar_->count() > 0)
            bar_->removeTab(0);
        quiet_ = false;
        params_.clear();
        current_ = -1;
        tabsChanged();
        return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
        // Answers from current_ and not from the bar, which is ahead of it while TCN_SELCHANGING
        // is being sent.
        return current_;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
        if (index < 0 || index >= count)
            return -1;
        int previous = current_;
        current_ = index;
        quiet_ = true;
        bar_->setCurrentIndex(index);
        quiet_ = false;
        return previous;
    }
    case TCM_GETITEMA: {
        auto* item = reinterpret_cast<TCITEMA*>(lParam);
        if (!item || index < 0 || index >= count)
            return FALSE;
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            std::string text = detail::FromQ(bar_->tabText(index));
            // One byte is kept for the closing zero: a cchTextMax of 8 takes at most 7 bytes of
            // text.
            size_t n = std::min(text.size(), static_cast<size_t>(item->cchTextMax - 1));
            std::memcpy(item->pszText, text.data(), n);
            item->pszText[n] = '\0';
        }
        if (item->mask & TCIF_PARAM)
            item->lParam = params_[static_cast<size_t>(index)];
        return TRUE;
    }
    case TCM_SETITEMA: {
        const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
        if (!item || index < 0 || index >= count)
            return FALSE;
        if ((item->mask & TCIF_TEXT) && item->pszText)
            bar_->setTabText(index, detail::ToQ(item->pszText));
        if (item->mask & TCIF_PARAM)
            params_[static_cast<size_t>(index)] = item->lParam;
        return TRUE;
    }
    case TCM_SETIMAGELIST: {
        HIMAGELIST previous = images_;
        images_ = reinterpret_cast<HIMAGELIST>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(images_);
    case TCM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || index < 0 || index >= count)
            return FALSE;
        // QRect's right and bottom lie inside the rectangle and RECT's just outside, hence the
        // added 1 below: a tab at 0 with width 50 has right() 49 and gives 50.
        QRect q = rows_ ? rows_->rowTabRect(index) : bar_->tabRect(index);
        *r = RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
        return TRUE;
    }
    case TCM_GETROWCOUNT:
        return rows_ ? std::max(1, rows_->rowCount()) : 1;
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return 0;
        // With a bar of 24, the window rectangle 0, 0, 300, 200 becomes the display area 2, 26,
        // 298, 198; a non-zero wParam reverses exactly this.
        int top = barHeight() + 2;
        if (wParam) { // display area to window rectangle
            r->left -= 2;
            r->top -= top;
            r->right += 2;
            r->bottom += 2;
        } else {
            r->left += 2;
            r->top += top;
            r->right -= 2;
            r->bottom -= 2;
        }
        return 0;
    }
    default:
        handled = false;
        return 0;
    }
}

} // namespace platform::ui

#include "platform/ui/TabControlWidget.h"

#include "platform/ui/ImageListData.h"
#include "platform/ui/internal/WindowObject.h"

#include <QIcon>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <algorithm>
#include <cstring>

namespace platform::ui {

using namespace win;

TabControlWidget::TabControlWidget(QWidget* parent, DWORD style) : QWidget(parent), bar_(new QTabBar(this)) {
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    bar_->setUsesScrollButtons(true);
    bar_->setFocusPolicy((style & TCS_FOCUSNEVER) ? Qt::NoFocus : Qt::TabFocus);
    connect(bar_, &QTabBar::currentChanged, this, &TabControlWidget::userChanged);
}

int TabControlWidget::barHeight() const { return bar_->sizeHint().height(); }

void TabControlWidget::resizeEvent(QResizeEvent*) { bar_->setGeometry(0, 0, width(), barHeight()); }

void TabControlWidget::showEvent(QShowEvent*) {
    // The pages are siblings drawn over the display area.
    lower();
}

void TabControlWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, barHeight() - 1, width(), height() - barHeight() + 1);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
}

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
        quiet_ = true;
        int at = bar_->insertTab(index, text);
        quiet_ = false;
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
        return at;
    }
    case TCM_DELETEITEM:
        if (index < 0 || index >= count)
            return FALSE;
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
        return TRUE;
    case TCM_DELETEALLITEMS:
        quiet_ = true;
        while (bar_->count() > 0)
            bar_->removeTab(0);
        quiet_ = false;
        params_.clear();
        current_ = -1;
        return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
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
        QRect q = bar_->tabRect(index);
        *r = RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
        return TRUE;
    }
    case TCM_GETROWCOUNT:
        return 1;
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return 0;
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

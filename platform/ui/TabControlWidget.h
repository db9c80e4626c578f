#pragma once
// Internal: the tab control: a QTabBar on top of a framed display area. It
// stays below its siblings, which are the pages shown in the display area.
#include "platform/ui/ControlTarget.h"
#include "platform/ui/TabControl.h"

#include <QTabBar>
#include <QWidget>
#include <vector>

namespace platform::ui {

// The tabs of a TCS_MULTILINE control: every tab shown, in as many rows as the
// width needs, each full row stretched to the width; the tabs keep their rows
// (the selected one is drawn raised where it stands).
class MultiRowTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit MultiRowTabBar(QWidget* parent) : QTabBar(parent) {}
    // The height all rows take at the width, and the place of each tab.
    int heightFor(int width) const;
    QRect rowTabRect(int index) const;
    int rowCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    std::vector<QRect> layoutTabs(int width) const;
    int tabAt(QPoint point) const;
    int hovered_ = -1;
};

class TabControlWidget : public QWidget, public ControlTarget {
    Q_OBJECT
public:
    TabControlWidget(QWidget* parent, win::DWORD style);
    win::LRESULT handleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, bool& handled) override;
    QTabBar* tabBar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void userChanged(int index);
    void tabsChanged();
    int barHeight() const;

    QTabBar* bar_ = nullptr;
    MultiRowTabBar* rows_ = nullptr; // bar_ itself for a TCS_MULTILINE control
    std::vector<win::LPARAM> params_;
    win::HIMAGELIST images_ = nullptr;
    int current_ = -1;
    bool quiet_ = false;
};

} // namespace platform::ui

#pragma once
// Internal: the tab control: a QTabBar on top of a framed display area. It
// stays below its siblings, which are the pages shown in the display area.
#include "platform/ui/ControlTarget.h"
#include "platform/ui/TabControl.h"

#include <QWidget>
#include <vector>

class QTabBar;

namespace platform::ui {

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
    int barHeight() const;

    QTabBar* bar_ = nullptr;
    std::vector<win::LPARAM> params_;
    win::HIMAGELIST images_ = nullptr;
    int current_ = -1;
    bool quiet_ = false;
};

} // namespace platform::ui

#pragma once
// Internal: a scroll bar, either the "ScrollBar" control or one of a window's own bars.
#include "platform/ui/ControlTarget.h"
#include "platform/ui/ScrollBar.h"

#include <QScrollBar>

namespace platform::ui {

class ScrollBarWidget : public QScrollBar, public ControlTarget {
    Q_OBJECT
public:
    ScrollBarWidget(QWidget* parent, win::DWORD style);
    win::LRESULT handleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, bool& handled) override;

    // A window's own bar: it reports to `owner` with lParam 0.
    void makeWindowBar(win::HWND owner);
    void setInfo(const win::SCROLLINFO& info);
    void getInfo(win::SCROLLINFO& info) const;
    // The bar of a window (SB_HORZ or SB_VERT), made on first use.
    static ScrollBarWidget* windowBar(win::HWND hwnd, int bar, bool create);

private:
    void report(win::WORD code, int position);
    win::HWND owner_ = nullptr;
    int trackPos_ = 0;
    int page_ = 0;
};

} // namespace platform::ui

#pragma once
// Internal: the tooltip control. It is never shown itself; it watches its
// tools and shows Qt's tip over them, asking the tool's owner for callback
// texts with TTN_GETDISPINFOA.
#include "platform/ui/ControlTarget.h"
#include "platform/ui/Tooltip.h"

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

namespace platform::ui {

class TooltipWidget : public QWidget, public ControlTarget {
    Q_OBJECT
public:
    TooltipWidget(QWidget* parent, win::DWORD style);
    win::LRESULT handleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, bool& handled) override;
    // The text the tip of a tool shows now (asked for when it is a callback).
    std::string tipText(win::HWND owner, win::UINT_PTR toolId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool {
        win::UINT flags = 0;
        win::HWND owner = nullptr;
        win::UINT_PTR id = 0;
        win::RECT rect;
        bool callback = false;
        std::string text;
        QPointer<QWidget> watched;
    };
    Tool* find(win::HWND owner, win::UINT_PTR id);
    std::string textOf(Tool& tool);

    std::vector<Tool> tools_;
    bool active_ = true;
};

} // namespace platform::ui

#pragma once
// Internal: the MDI client on a QMdiArea; each MDI child's widget sits in a
// QMdiSubWindow that gives it a caption and a frame.
#include "platform/ui/ControlTarget.h"
#include "platform/ui/Mdi.h"

#include <QMdiArea>

namespace platform::ui {

class MdiClientWidget : public QMdiArea, public ControlTarget {
    Q_OBJECT
public:
    MdiClientWidget(QWidget* parent, win::DWORD style);
    win::LRESULT handleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, bool& handled) override;
    // Puts a new child window's widget into a sub-window of the area.
    void adopt(win::HWND child);
    win::HWND activeChild() const;

private:
    void activated(QMdiSubWindow* window);
    win::HWND lastActive_ = nullptr;
    win::UINT firstChildId_ = 0;
    int created_ = 0;
};

} // namespace platform::ui

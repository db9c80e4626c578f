#pragma once
// Internal: the toolbar control: tool buttons laid out in a row.
#include "platform/ui/ControlTarget.h"
#include "platform/ui/Toolbar.h"

#include <QPixmap>
#include <QWidget>
#include <vector>

class QToolButton;

namespace platform::ui {

class ToolbarWidget : public QWidget, public ControlTarget {
    Q_OBJECT
public:
    ToolbarWidget(QWidget* parent, win::DWORD style);
    win::LRESULT handleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, bool& handled) override;

    // Appends images cut from a bitmap (a resource number, or an HBITMAP when instance is null).
    int addBitmap(win::HINSTANCE instance, win::UINT_PTR bitmapId, int count);
    bool addButtons(const win::TBBUTTON* buttons, int count, int at = -1);
    void alignToParent();
    int barHeight() const;
    // The tool button of a command (for tests that click it), null for none.
    QToolButton* buttonOf(int command) const;

protected:
    bool event(QEvent* event) override;

private:
    struct Button {
        win::TBBUTTON info;
        QToolButton* widget = nullptr; // null for separators
    };
    int indexOf(int command) const;
    void setState(int index, win::BYTE state);
    void relayout();
    void clicked(int index);
    // Top edge below a menu bar that the parent window shows in its client.
    int topOffset() const;

    std::vector<Button> buttons_;
    std::vector<QPixmap> images_;
    QSize bitmapSize_{16, 16};
    QSize buttonSize_{24, 22};
    win::DWORD style_ = 0;
    int under_ = 0; // height of the parent's menu bar that the toolbar lies behind
};

} // namespace platform::ui

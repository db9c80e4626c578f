#pragma once
// Internal: the status bar control on a QWidget that paints its parts.
#include "platform/ui/ControlTarget.h"
#include "platform/ui/StatusBar.h"

#include <QWidget>
#include <string>
#include <vector>

class QSizeGrip;

namespace platform::ui {

class StatusBarWidget : public QWidget, public ControlTarget {
    Q_OBJECT
public:
    StatusBarWidget(QWidget* parent, win::DWORD style);
    win::LRESULT handleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, bool& handled) override;

    int parts() const { return static_cast<int>(parts_.size()); }
    std::string partText(int part) const;
    // Takes the bottom of the parent, full width (unless the style says otherwise).
    void alignToParent();
    int barHeight() const;
    void setInitialText(const std::string& text) { parts_[0].text = text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Part {
        int right = -1; // -1: to the right edge
        std::string text;
        win::UINT kind = 0;
    };
    QRect partRect(int part) const;

    std::vector<Part> parts_;
    std::string simpleText_;
    bool simple_ = false;
    int minHeight_ = 0;
    win::DWORD style_ = 0;
    QSizeGrip* grip_ = nullptr;
};

} // namespace platform::ui

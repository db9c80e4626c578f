#pragma once
// The widget of a window whose procedure paints it (registered classes and
// dialogs): WM_PAINT draws into the window's surface, which is then shown.
#include <QWidget>

namespace platform::ui::detail {

class ProcWidget : public QWidget {
public:
    explicit ProcWidget(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform::ui::detail

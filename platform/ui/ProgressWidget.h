/*
 * Declares a QProgressBar that handleMessage drives with PBM_ messages; step_ is what PBM_STEPIT
 * adds, 10 until PBM_SETSTEP changes it.
 */
#pragma once
// Internal: the progress bar control.
#include "platform/ui/ControlTarget.h"
#include "platform/ui/Progress.h"

#include <QProgressBar>

namespace platform::ui {

class ProgressWidget : public QProgressBar, public ControlTarget {
    Q_OBJECT
public:
    ProgressWidget(QWidget* parent, win::DWORD style);
    win::LRESULT handleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, bool& handled) override;

private:
    int step_ = 10;
};

} // namespace platform::ui

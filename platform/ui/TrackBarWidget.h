/*
 * Presents a QSlider as a track bar: messages read or set the slider, and the user's moves and the
 * repaints are reported to the parent.
 */
#pragma once
// Internal: the track bar control on a QSlider.
#include "platform/ui/ControlTarget.h"
#include "platform/ui/TrackBar.h"

#include <QSlider>

#include <set>

namespace platform::ui {

class TrackBarWidget : public QSlider, public ControlTarget {
    Q_OBJECT
public:
    TrackBarWidget(QWidget* parent, win::DWORD style);
    win::LRESULT handleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, bool& handled) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void notifyParent(win::UINT code);
    void scrollParent(win::WORD code);

    // Distinct tick positions; setting one twice counts once.
    std::set<int> ticks_;
};

} // namespace platform::ui

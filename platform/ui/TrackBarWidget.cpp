#include "platform/ui/TrackBarWidget.h"

#include "platform/ui/WinMessages.h"

#include <QPaintEvent>

#include <algorithm>

namespace platform::ui {

using namespace win;

TrackBarWidget::TrackBarWidget(QWidget* parent, DWORD style)
    : QSlider((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent) {
    setRange(0, 100);
    setValue(0);
    setTickPosition((style & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
    // The user's moves reach the parent as scroll messages; those the parent
    // makes by message do not.
    connect(this, &QSlider::actionTriggered, this, [this](int action) {
        switch (action) {
        case SliderSingleStepAdd: scrollParent(TB_LINEDOWN); break;
        case SliderSingleStepSub: scrollParent(TB_LINEUP); break;
        case SliderPageStepAdd: scrollParent(TB_PAGEDOWN); break;
        case SliderPageStepSub: scrollParent(TB_PAGEUP); break;
        case SliderToMinimum: scrollParent(TB_TOP); break;
        case SliderToMaximum: scrollParent(TB_BOTTOM); break;
        default: break;
        }
    });
    connect(this, &QSlider::sliderMoved, this, [this](int) { scrollParent(TB_THUMBTRACK); });
    connect(this, &QSlider::sliderReleased, this, [this] {
        scrollParent(TB_THUMBPOSITION);
        notifyParent(NM_RELEASEDCAPTURE);
    });
}

void TrackBarWidget::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    notifyParent(NM_CUSTOMDRAW);
}

void TrackBarWidget::notifyParent(UINT code) {
    NMHDR header{};
    sendNotify(header, code);
}

void TrackBarWidget::scrollParent(WORD code) {
    // The slider's value is already the new one when Qt reports the action.
    const int position = sliderPosition();
    sendParent(orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT TrackBarWidget::handleMessage(UINT msg, WPARAM, LPARAM lParam, bool& handled) {
    handled = true;
    switch (msg) {
    case TBM_GETPOS:
        return value();
    case TBM_GETRANGEMIN:
        return minimum();
    case TBM_GETRANGEMAX:
        return maximum();
    case TBM_SETPOS:
        // Qt repaints on its own schedule, so the redraw flag needs no handling.
        setValue(std::clamp(static_cast<int>(lParam), minimum(), maximum()));
        return 0;
    case TBM_SETRANGE: {
        const int low = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        const int high = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        setRange(low, std::max(low, high));
        return 0;
    }
    case TBM_SETRANGEMIN:
        setMinimum(static_cast<int>(lParam));
        return 0;
    case TBM_SETRANGEMAX:
        setMaximum(static_cast<int>(lParam));
        return 0;
    case TBM_SETTIC:
        if (static_cast<int>(lParam) < minimum() || static_cast<int>(lParam) > maximum()) return FALSE;
        ticks_.insert(static_cast<int>(lParam));
        // Qt draws evenly spaced ticks only: one tick interval from the low end.
        setTickInterval(std::max(1, *ticks_.begin() - minimum()));
        return TRUE;
    case TBM_GETNUMTICS:
        // The two ends and the ticks set.
        return static_cast<LRESULT>(ticks_.size()) + 2;
    default:
        handled = false;
        return 0;
    }
}

} // namespace platform::ui

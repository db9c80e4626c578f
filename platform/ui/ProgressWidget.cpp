/*
 * Answers the Win32 progress bar messages on top of a QProgressBar. Range and position live in the
 * Qt widget itself; only the step is kept separately. Messages that change something return the
 * previous value, and unknown ones clear handled so that the caller can deal with them.
 */
#include "platform/ui/ProgressWidget.h"

#include <algorithm>

namespace platform::ui {

using namespace win;

ProgressWidget::ProgressWidget(QWidget* parent, DWORD style) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    setOrientation((style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
}

LRESULT ProgressWidget::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    // Takes long long so that a position plus a delta cannot overflow before it is clamped.
    auto clampTo = [&](long long v) { return static_cast<int>(std::clamp<long long>(v, minimum(), maximum())); };
    switch (msg) {
    case PBM_SETRANGE: {
        // Packs the old range into one value, minimum in the low word and maximum in the high
        // word, 16 bits each.
        LRESULT previous = MAKELONG(static_cast<WORD>(minimum()), static_cast<WORD>(maximum()));
        int lo = LOWORD(static_cast<std::uintptr_t>(lParam));
        int hi = HIWORD(static_cast<std::uintptr_t>(lParam));
        // A reversed range collapses to lo..lo.
        setRange(lo, std::max(lo, hi));
        return previous;
    }
    case PBM_SETRANGE32: {
        LRESULT previous = MAKELONG(static_cast<WORD>(minimum()), static_cast<WORD>(maximum()));
        int lo = static_cast<int>(static_cast<std::intptr_t>(wParam));
        int hi = static_cast<int>(lParam);
        setRange(lo, std::max(lo, hi));
        return previous;
    }
    case PBM_GETRANGE:
        return wParam ? minimum() : maximum();
    case PBM_SETPOS: {
        int previous = value();
        setValue(clampTo(static_cast<int>(static_cast<std::intptr_t>(wParam))));
        return previous;
    }
    case PBM_DELTAPOS: {
        int previous = value();
        setValue(clampTo(static_cast<long long>(previous) + static_cast<int>(static_cast<std::intptr_t>(wParam))));
        return previous;
    }
    case PBM_SETSTEP: {
        int previous = step_;
        step_ = static_cast<int>(static_cast<std::intptr_t>(wParam));
        return previous;
    }
    case PBM_STEPIT: {
        int previous = value();
        long long next = static_cast<long long>(previous) + step_;
        // Stepping past the end starts again from the beginning.
        if (next > maximum())
            next = minimum() + (next - maximum()) % std::max(1, maximum() - minimum());
        setValue(clampTo(next));
        return previous;
    }
    case PBM_GETPOS:
        return value();
    default:
        handled = false;
        return 0;
    }
}

} // namespace platform::ui

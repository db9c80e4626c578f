/*
 * Turns Qt slider actions into WM_HSCROLL and WM_VSCROLL messages and offers the Win32 scroll bar
 * calls on top of one QScrollBar subclass. A bar is either a control, which reports to its parent
 * with its own handle, or one of a window's own two bars, which reports to that window. The owner
 * answers a report by setting a position, through the win functions or the SBM_ messages; most of
 * these end in setInfo and getInfo. Qt's maximum is the highest reachable position, not the
 * caller's nMax, and page_ converts between the two. A window's own bars are child widgets found
 * by object name and kept at its edges by an event filter.
 */
#include "platform/ui/ScrollBarWidget.h"

#include "platform/ui/internal/WindowObject.h"

#include <QEvent>
#include <algorithm>

namespace platform::ui {

using namespace win;

namespace {
// Indexed by SB_HORZ (0) and SB_VERT (1), so the order matters. The names are how a window's bars
// are found again, and ShowScrollBar recognises them by their common prefix.
const char* const kBarNames[2] = {"kostrelHorizontalBar", "kostrelVerticalBar"};

} // namespace

// Keeps a window's own bars along its bottom and right edges.
class EdgeKeeper : public QObject {
public:
    // The parent is the watched window, so the filter is deleted with it. The name lets windowBar
    // see that a window already has one.
    explicit EdgeKeeper(QObject* parent) : QObject(parent) { setObjectName(kName); }
    static constexpr const char* kName = "kostrelScrollBarKeeper";
    // Returns false so that the window still gets the resize itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            place(static_cast<QWidget*>(watched));
        return false;
    }
    // A hidden bar counts as zero thick, and when both show, the corner stays free. In a 300 by
    // 200 window with bars 15 thick, the horizontal one gets (0, 185, 285, 15) and the vertical
    // one (285, 0, 15, 185).
    static void place(QWidget* window) {
        auto* h = window->findChild<ScrollBarWidget*>(kBarNames[0], Qt::FindDirectChildrenOnly);
        auto* v = window->findChild<ScrollBarWidget*>(kBarNames[1], Qt::FindDirectChildrenOnly);
        // isVisibleTo leaves aside whether the window itself is shown, so the layout is already
        // right before the first show.
        int hh = h && h->isVisibleTo(window) ? h->sizeHint().height() : 0;
        int vw = v && v->isVisibleTo(window) ? v->sizeHint().width() : 0;
        if (h)
            h->setGeometry(0, window->height() - hh, window->width() - vw, hh);
        if (v)
            v->setGeometry(window->width() - vw, 0, vw, window->height() - hh);
    }
};

// page_ stays 0 here although the page step is 10, so the whole range 0 to 100 is reachable until
// a page size is set.
ScrollBarWidget::ScrollBarWidget(QWidget* parent, DWORD style)
    : QScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent) {
    setRange(0, 100);
    setPageStep(10);
    setSingleStep(1);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        int current = value();
        WORD code = SB_ENDSCROLL;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        // During a drag the thumb follows the mouse, so the slider position is left as Qt set it
        // and is remembered for the release.
        case QAbstractSlider::SliderMove:
            trackPos_ = sliderPosition();
            report(SB_THUMBTRACK, trackPos_);
            return;
        default: return;
        }
        // The owner decides the new position.
        setSliderPosition(current);
        // Qt takes over the slider position as the value after this slot returns. Putting the old
        // position back first makes that a no-op, while a position the owner sets during the
        // report survives. Done the other way round, the reset would undo the owner's change.
        report(code, current);
    });
    // The end of a drag gives two messages: the final thumb position, then SB_ENDSCROLL.
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        report(SB_THUMBPOSITION, trackPos_);
        report(SB_ENDSCROLL, 0);
    });
}

void ScrollBarWidget::makeWindowBar(HWND owner) { owner_ = owner; }

// The position travels in the high word, so just its low 16 bits arrive: 70000 is sent as 4464. An
// owner with a larger range can read nTrackPos through getInfo during the drag.
void ScrollBarWidget::report(WORD code, int position) {
    UINT msg = orientation() == Qt::Horizontal ? WM_HSCROLL : WM_VSCROLL;
    WPARAM wParam = MAKEWPARAM(code, static_cast<WORD>(position));
    // A window's own bar never falls back to its parent; if the owner is gone, the report is
    // dropped.
    if (owner_) {
        if (IsWindow(owner_))
            SendMessageA(owner_, msg, wParam, 0);
        return;
    }
    sendParent(msg, wParam, reinterpret_cast<LPARAM>(hwnd));
}

// Applies the fields named in fMask. The page is stored first because the range is computed from
// it, and the position comes last so that it is clamped to the new range. With 0 to 100, page 10
// and position 95, the top becomes 91 and so does the position.
void ScrollBarWidget::setInfo(const SCROLLINFO& info) {
    // Signals are blocked so that values set by the program do not reach connected slots as
    // changes.
    blockSignals(true);
    if (info.fMask & SIF_PAGE)
        page_ = static_cast<int>(std::min<UINT>(info.nPage, 0x7FFFFFFF));
    if (info.fMask & SIF_RANGE) {
        // A maximum below the minimum collapses the range to the minimum, and so does a page
        // larger than the range.
        int lo = info.nMin, hi = std::max(info.nMin, info.nMax);
        // The top of the range is reachable only to max - page + 1, as the page covers the rest.
        setRange(lo, std::max(lo, page_ > 0 ? hi - page_ + 1 : hi));
    } else if (info.fMask & SIF_PAGE) {
        setRange(minimum(), std::max(minimum(), maximum()));
    }
    // The step is at least 1, so paging still moves when the page size is 0.
    if (info.fMask & SIF_PAGE)
        setPageStep(std::max(1, page_));
    if (info.fMask & SIF_POS)
        setValue(std::clamp(info.nPos, minimum(), maximum()));
    blockSignals(false);
}

void ScrollBarWidget::getInfo(SCROLLINFO& info) const {
    if (info.fMask & SIF_RANGE) {
        info.nMin = minimum();
        // Reverses the reduction made in setInfo: a top of 91 with page 10 reads back as 100.
        info.nMax = page_ > 0 ? maximum() + page_ - 1 : maximum();
    }
    if (info.fMask & SIF_PAGE)
        info.nPage = static_cast<UINT>(page_);
    if (info.fMask & SIF_POS)
        info.nPos = value();
    // Outside a drag there is no separate track position, so the value stands in.
    if (info.fMask & SIF_TRACKPOS)
        info.nTrackPos = isSliderDown() ? sliderPosition() : value();
}

// Returns null for an unknown window or a bar other than SB_HORZ and SB_VERT; that test also
// guards the index into kBarNames. With create false, a bar not made yet gives null as well.
ScrollBarWidget* ScrollBarWidget::windowBar(HWND hwnd, int bar, bool create) {
    detail::Window* w = detail::Find(hwnd);
    if (!w || !w->widget || (bar != SB_HORZ && bar != SB_VERT))
        return nullptr;
    auto* found = w->widget->findChild<ScrollBarWidget*>(kBarNames[bar], Qt::FindDirectChildrenOnly);
    if (found || !create)
        return found;
    auto* made = new ScrollBarWidget(w->widget, bar == SB_VERT ? SBS_VERT : SBS_HORZ);
    made->setObjectName(kBarNames[bar]);
    made->makeWindowBar(hwnd);
    // One filter places both bars, so the second bar must not install another.
    if (!w->widget->findChild<QObject*>(EdgeKeeper::kName, Qt::FindDirectChildrenOnly))
        w->widget->installEventFilter(new EdgeKeeper(w->widget));
    // A call that sets a position or range can create the bar, so it is shown only if the window's
    // style asks for it.
    made->setVisible((w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0);
    EdgeKeeper::place(w->widget);
    return made;
}

LRESULT ScrollBarWidget::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (msg) {
    case SBM_SETPOS: {
        int previous = value();
        blockSignals(true);
        // Needs no clamping here, as setValue bounds the value to the range.
        setValue(static_cast<int>(static_cast<std::intptr_t>(wParam)));
        blockSignals(false);
        return previous;
    }
    case SBM_GETPOS:
        return value();
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        SCROLLINFO info;
        info.fMask = SIF_RANGE;
        info.nMin = static_cast<int>(static_cast<std::intptr_t>(wParam));
        info.nMax = static_cast<int>(lParam);
        setInfo(info);
        return value();
    }
    case SBM_GETRANGE: {
        SCROLLINFO info;
        info.fMask = SIF_RANGE;
        getInfo(info);
        // Either pointer may be null, and that end is then skipped.
        if (auto* lo = reinterpret_cast<int*>(wParam))
            *lo = info.nMin;
        if (auto* hi = reinterpret_cast<int*>(lParam))
            *hi = info.nMax;
        return 0;
    }
    case SBM_SETSCROLLINFO:
        if (const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam))
            setInfo(*info);
        return value();
    case SBM_GETSCROLLINFO:
        if (auto* info = reinterpret_cast<SCROLLINFO*>(lParam)) {
            getInfo(*info);
            return TRUE;
        }
        return FALSE;
    case SBM_ENABLE_ARROWS:
        // The bar is one widget, so it is disabled only when both arrows are; other values enable
        // it.
        setEnabled(wParam != ESB_DISABLE_BOTH);
        return TRUE;
    default:
        handled = false;
        return 0;
    }
}

} // namespace platform::ui

namespace win {

using platform::ui::ScrollBarWidget;

namespace {
// For SB_CTL the handle is the bar itself, and a window of another kind gives null. In this file
// the setters pass create as true and the getters false, so reading does not make a bar.
ScrollBarWidget* barOf(HWND hwnd, int bar, bool create) {
    if (bar == SB_CTL)
        return dynamic_cast<ScrollBarWidget*>(platform::ui::detail::WidgetOf(hwnd));
    return ScrollBarWidget::windowBar(hwnd, bar, create);
}
} // namespace

int SetScrollPos(HWND hwnd, int bar, int position, BOOL) {
    ScrollBarWidget* w = barOf(hwnd, bar, true);
    if (!w)
        return 0;
    // Must be read before setInfo replaces it.
    int previous = w->value();
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = position;
    w->setInfo(info);
    return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollBarWidget* w = barOf(hwnd, bar, false);
    return w ? w->value() : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL) {
    ScrollBarWidget* w = barOf(hwnd, bar, true);
    if (!w)
        return FALSE;
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minimum;
    info.nMax = maximum;
    w->setInfo(info);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum) {
    ScrollBarWidget* w = barOf(hwnd, bar, false);
    // The defaults are zero, so a missing bar gives the range 0 to 0 along with FALSE.
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    if (w)
        w->getInfo(info);
    if (minimum)
        *minimum = info.nMin;
    if (maximum)
        *maximum = info.nMax;
    return w ? TRUE : FALSE;
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL) {
    ScrollBarWidget* w = barOf(hwnd, bar, true);
    if (!w || !info)
        return 0;
    w->setInfo(*info);
    // The position after clamping, which can differ from info->nPos.
    return w->value();
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    ScrollBarWidget* w = barOf(hwnd, bar, false);
    if (!w || !info)
        return FALSE;
    // Fills just the fields that fMask asks for; the others keep the caller's values.
    w->getInfo(*info);
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    bool any = false;
    for (int b : {SB_HORZ, SB_VERT, SB_CTL}) {
        // SB_BOTH means the window's own two bars and leaves out SB_CTL.
        if (!(bar == b || (bar == SB_BOTH && b != SB_CTL)))
            continue;
        // Hiding does not create a bar that was never there; showing does.
        if (ScrollBarWidget* w = barOf(hwnd, b, show != FALSE)) {
            w->setVisible(show != FALSE);
            // Showing or hiding one bar changes the length of the other, so both are placed again.
            // A control keeps the place its owner gave it.
            if (QWidget* parent = w->parentWidget(); parent && w->objectName().startsWith("kostrel"))
                platform::ui::EdgeKeeper::place(parent);
            any = true;
        }
    }
    return any ? TRUE : FALSE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    ScrollBarWidget* w = barOf(hwnd, static_cast<int>(bar), false);
    if (!w)
        return FALSE;
    w->setEnabled(arrows != ESB_DISABLE_BOTH);
    return TRUE;
}

} // namespace win

/*
 * Draws a row of text parts and answers the SB_ messages that set, read and measure them. Messages
 * change the stored parts or the simple text and ask for a repaint; paintEvent then draws either
 * the parts or, in simple mode, one text across the bar. The two sets of text are separate, so
 * switching modes loses neither. There is at least one part from construction on. The bar works
 * out its own place from its parent's size when WM_SIZE arrives or the minimum height changes.
 */
#include "platform/ui/StatusBarWidget.h"

#include "platform/ui/internal/WindowObject.h"

#include <QPainter>
#include <QSizeGrip>
#include <QStyleOption>
#include <algorithm>
#include <cstring>

namespace platform::ui {

using namespace win;

namespace {
// Upper bound on the count that SB_SETPARTS accepts.
constexpr int kMaxParts = 256;
}

StatusBarWidget::StatusBarWidget(QWidget* parent, DWORD style) : QWidget(parent), style_(style) {
    // The first part exists at once, so WM_SETTEXT can write to it before SB_SETPARTS has been
    // sent.
    parts_.resize(1);
    setAttribute(Qt::WA_NoSystemBackground, false);
    setAutoFillBackground(true);
    if (style & SBARS_SIZEGRIP) {
        grip_ = new QSizeGrip(this);
        grip_->resize(grip_->sizeHint());
    }
}

// The font decides unless the minimum is larger: a font 16 high gives 24, and a minimum of 30
// gives 30.
int StatusBarWidget::barHeight() const { return std::max(minHeight_, fontMetrics().height() + 8); }

std::string StatusBarWidget::partText(int part) const {
    if (simple_ && part == SB_SIMPLEID)
        return simpleText_;
    if (part < 0 || part >= parts())
        return {};
    return parts_[static_cast<size_t>(part)].text;
}

// Either CCS_NOPARENTALIGN or CCS_NORESIZE leaves the geometry to the owner. Otherwise, a bar 24
// high in a 400 by 300 parent goes to (0, 276, 400, 24).
void StatusBarWidget::alignToParent() {
    QWidget* parent = parentWidget();
    if (!parent || (style_ & CCS_NOPARENTALIGN) || (style_ & CCS_NORESIZE))
        return;
    int h = barHeight();
    // CCS_BOTTOM (3) contains the bit of CCS_TOP (1), so both bits are masked and compared;
    // testing the one bit would take a bottom bar for a top one.
    bool top = (style_ & CCS_BOTTOM) == CCS_TOP;
    setGeometry(0, top ? 0 : parent->height() - h, parent->width(), h);
}

// Parts store just their right edge and begin where the one before ends. In a bar 400 wide, the
// edges 100, 250 and -1 give 0 to 100, 100 to 250 and 250 to 400. The index is not checked here,
// so callers must do that.
QRect StatusBarWidget::partRect(int part) const {
    int left = part == 0 ? 0 : parts_[static_cast<size_t>(part - 1)].right;
    int right = parts_[static_cast<size_t>(part)].right;
    if (right < 0 || right > width())
        right = width();
    // The part before already runs to the end of the bar, so this one gets no width.
    if (left < 0)
        left = width();
    return QRect(left, 0, std::max(0, right - left), height());
}

void StatusBarWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    auto drawPart = [&](QRect r, const std::string& text, UINT kind) {
        QRect inner = r.adjusted(2, 2, -2, -2);
        if (!(kind & SBT_NOBORDERS)) {
            // A dark top and left with a light bottom and right looks sunken; SBT_POPOUT swaps the
            // two colours and looks raised.
            p.setPen(palette().color(kind & SBT_POPOUT ? QPalette::Light : QPalette::Mid));
            p.drawLine(inner.topLeft(), inner.topRight());
            p.drawLine(inner.topLeft(), inner.bottomLeft());
            p.setPen(palette().color(kind & SBT_POPOUT ? QPalette::Mid : QPalette::Light));
            p.drawLine(inner.bottomLeft(), inner.bottomRight());
            p.drawLine(inner.topRight(), inner.bottomRight());
        }
        p.setPen(palette().color(QPalette::WindowText));
        // A tab in the text centres what follows it; a second one right-aligns.
        QString all = detail::ToQ(text);
        // "a\tb\tc" puts a on the left, b in the centre and c on the right, while "\tb" has an
        // empty first piece and so centres b. Pieces after the third are not drawn.
        QStringList pieces = all.split('\t');
        QRect textRect = inner.adjusted(3, 0, -3, 0);
        const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        for (int i = 0; i < pieces.size() && i < 3; ++i)
            p.drawText(textRect, static_cast<int>(aligns[i] | Qt::AlignVCenter), pieces[i]);
    };
    if (simple_) {
        drawPart(rect(), simpleText_, 0);
        return;
    }
    for (int i = 0; i < parts(); ++i)
        drawPart(partRect(i), parts_[static_cast<size_t>(i)].text, parts_[static_cast<size_t>(i)].kind);
}

// Keeps the size grip in the bottom right corner.
void StatusBarWidget::resizeEvent(QResizeEvent*) {
    if (grip_)
        grip_->move(width() - grip_->width(), height() - grip_->height());
}

LRESULT StatusBarWidget::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (msg) {
    case SB_SETTEXTA: {
        // The low byte is the part and the next one the drawing kind: 0x0201 means part 1 with
        // SBT_POPOUT.
        int part = static_cast<int>(wParam & 0xFF);
        UINT kind = static_cast<UINT>(wParam & 0xFF00);
        const char* text = reinterpret_cast<const char*>(lParam);
        // Stored in either mode, so the simple text can be set before SB_SIMPLE turns it on.
        if (part == SB_SIMPLEID) {
            simpleText_ = text ? text : "";
        } else {
            if (part >= parts())
                return FALSE;
            parts_[static_cast<size_t>(part)].text = text ? text : "";
            parts_[static_cast<size_t>(part)].kind = kind;
        }
        update();
        return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
        int part = static_cast<int>(wParam & 0xFF);
        if (part != SB_SIMPLEID && part >= parts())
            return 0;
        std::string text = partText(part);
        UINT kind = part < parts() ? parts_[static_cast<size_t>(part)].kind : 0;
        if (msg == SB_GETTEXTA && lParam) {
            // The caller's buffer has no size: it must hold the whole text.
            std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        }
        // Length in the low word, kind in the high word: "Ready" with SBT_POPOUT gives 0x02000005.
        // The length stops at 0xFFFF, although the copy above is of the whole text.
        return MAKELONG(static_cast<WORD>(std::min<size_t>(text.size(), 0xFFFF)), static_cast<WORD>(kind));
    }
    case SB_SETPARTS: {
        int count = static_cast<int>(wParam);
        const int* rights = reinterpret_cast<const int*>(lParam);
        if (count <= 0 || count > kMaxParts || !rights)
            return FALSE;
        // Parts that remain keep their text and kind, and those beyond the new count are dropped.
        parts_.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            parts_[static_cast<size_t>(i)].right = rights[i];
        update();
        return TRUE;
    }
    case SB_GETPARTS: {
        int count = static_cast<int>(wParam);
        int* rights = reinterpret_cast<int*>(lParam);
        // Writes no more edges than the caller has room for or the bar has parts. The full count
        // is returned even for a null array, so a caller can ask for it first.
        for (int i = 0; rights && i < count && i < parts(); ++i)
            rights[i] = parts_[static_cast<size_t>(i)].right;
        return parts();
    }
    case SB_GETRECT: {
        int part = static_cast<int>(wParam);
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (part < 0 || part >= parts() || !r)
            return FALSE;
        // QRect's right and bottom lie inside the rectangle and RECT's just outside, hence the
        // added 1: a part from 100 to 250 has right() 249 and is reported as 250.
        QRect q = partRect(part);
        *r = RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
        return TRUE;
    }
    case SB_GETBORDERS: {
        // The caller's array must hold three ints.
        if (int* b = reinterpret_cast<int*>(lParam)) {
            b[0] = 0;
            b[1] = 2;
            b[2] = 2;
        }
        return TRUE;
    }
    case SB_SETMINHEIGHT:
        minHeight_ = static_cast<int>(wParam);
        // Applies the new height at once, unless the style keeps the bar from placing itself.
        alignToParent();
        return 0;
    case SB_SIMPLE:
        simple_ = wParam != 0;
        update();
        return 0;
    case SB_ISSIMPLE:
        return simple_;
    case WM_SIZE:
        // The parent passes its own size on; the bar places itself.
        alignToParent();
        return 0;
    case WM_SETTEXT:
        parts_[0].text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        update();
        handled = false; // the window text is kept too
        return TRUE;
    default:
        handled = false;
        return 0;
    }
}

} // namespace platform::ui

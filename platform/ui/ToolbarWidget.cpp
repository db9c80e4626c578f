/*
 * Runs a toolbar by keeping a list of button records, each with a QToolButton unless it is a
 * separator, and answering TB_ messages from that list. The fsState in a record is the state that
 * counts; setState copies it to the QToolButton, and relayout places the buttons from left to
 * right. A click goes through clicked, which updates the record and then sends WM_COMMAND to the
 * parent. Images are cut from bitmap strips with the bitmap size in force at that moment, so
 * TB_SETBITMAPSIZE belongs before TB_ADDBITMAP. The bar can also extend behind a menu bar, and
 * under_ holds the height of that hidden strip.
 */
#include "platform/ui/ToolbarWidget.h"

#include "platform/ui/ImageListData.h"
#include "platform/ui/internal/WindowObject.h"

#include <QHelpEvent>
#include <QMenuBar>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cstring>

namespace platform::ui {

using namespace win;

namespace {
constexpr int kSeparatorWidth = 8;
constexpr int kMaxButtons = 1024;
} // namespace

ToolbarWidget::ToolbarWidget(QWidget* parent, DWORD style) : QWidget(parent), style_(style) {
    setAutoFillBackground(true);
}

// The 4 pixels are a margin of 2 above and 2 below the buttons, matching the offset of 2 that
// relayout uses.
int ToolbarWidget::barHeight() const { return buttonSize_.height() + 4; }

int ToolbarWidget::topOffset() const {
    QWidget* parent = parentWidget();
    if (!parent)
        return 0;
    // Asks isVisibleTo and not isVisible, so that a menu bar counts even while the parent window
    // has yet to be shown.
    for (QMenuBar* bar : parent->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisibleTo(parent) && bar->property("kostrelMenuBar").toBool())
            return bar->height();
    return 0;
}

void ToolbarWidget::alignToParent() {
    QWidget* parent = parentWidget();
    if (!parent || (style_ & CCS_NOPARENTALIGN) || (style_ & CCS_NORESIZE))
        return;
    // CCS_BOTTOM is made of two bits, one of them shared with CCS_TOP, so the whole value has to
    // be compared.
    bool bottom = (style_ & CCS_BOTTOM) == CCS_BOTTOM;
    // A top toolbar under a menu bar reaches up behind it: its window then
    // covers the strip the menu takes from the client, so code that lays out
    // below "the toolbar's height" stays clear of both.
    under_ = bottom ? 0 : topOffset();
    // With buttons 22 high and a menu bar of 20, the window is 26 + 20 = 46 high and relayout puts
    // the buttons at y = 22.
    int h = barHeight() + under_;
    setGeometry(0, bottom ? parent->height() - h : 0, parent->width(), h);
    relayout();
    // The toolbar now overlaps the menu bar, which has to be raised to stay visible and usable.
    if (under_ > 0)
        for (QMenuBar* bar : parent->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (bar->property("kostrelMenuBar").toBool())
                bar->raise();
}

QToolButton* ToolbarWidget::buttonOf(int command) const {
    int i = indexOf(command);
    return i < 0 ? nullptr : buttons_[static_cast<size_t>(i)].widget;
}

// Separators are passed over, so their idCommand never matches. If several buttons share a
// command, the first one is found.
int ToolbarWidget::indexOf(int command) const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (!(buttons_[i].info.fsStyle & TBSTYLE_SEP) && buttons_[i].info.idCommand == command)
            return static_cast<int>(i);
    return -1;
}

// Returns the index of the first image added, which is the offset for the buttons' iBitmap values,
// or -1 if the bitmap can't be read.
int ToolbarWidget::addBitmap(HINSTANCE instance, UINT_PTR bitmapId, int count) {
    QImage strip;
    // Without an instance, a value below 0x10000 is still taken as a resource number, since
    // MAKEINTRESOURCE values lie in that range; anything else is a bitmap handle.
    if (instance || bitmapId < 0x10000)
        strip = DrawBitmapResource(MAKEINTRESOURCEA(static_cast<int>(bitmapId)));
    else
        strip = ReadBitmap(reinterpret_cast<HBITMAP>(bitmapId));
    if (strip.isNull())
        return -1;
    int first = static_cast<int>(images_.size());
    int w = bitmapSize_.width();
    // Only whole images count: a strip of 70 pixels with images 16 wide holds 4. A count that is
    // zero, negative or too large becomes this number.
    int available = strip.width() / std::max(1, w);
    if (count <= 0 || count > available)
        count = available;
    // The strip's top-left pixel is its background colour, shown as transparent;
    // a strip whose pictures carry their own transparency has no such colour.
    QImage masked = strip.convertToFormat(QImage::Format_ARGB32);
    QRgb key = masked.pixel(0, 0);
    // The loop relies on the ARGB32 conversion above, which makes each pixel one QRgb; writing 0
    // clears its alpha too.
    if (qAlpha(key) == 255)
        for (int y = 0; y < masked.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
            for (int x = 0; x < masked.width(); ++x)
                if (line[x] == key)
                    line[x] = 0;
        }
    for (int i = 0; i < count; ++i)
        images_.push_back(QPixmap::fromImage(masked.copy(i * w, 0, w, std::min(bitmapSize_.height(), masked.height()))));
    // Buttons added before their images get their icons now, so bitmaps and buttons may arrive in
    // either order.
    for (Button& b : buttons_)
        if (b.widget && b.info.iBitmap >= first && b.info.iBitmap < static_cast<int>(images_.size()))
            b.widget->setIcon(QIcon(images_[static_cast<size_t>(b.info.iBitmap)]));
    return first;
}

bool ToolbarWidget::addButtons(const TBBUTTON* list, int count, int at) {
    // The count is checked by itself before the sum, which keeps the addition from overflowing. A
    // refused list leaves the toolbar unchanged.
    if (!list || count <= 0 || count > kMaxButtons || static_cast<int>(buttons_.size()) + count > kMaxButtons)
        return false;
    // A position outside the list means appending.
    if (at < 0 || at > static_cast<int>(buttons_.size()))
        at = static_cast<int>(buttons_.size());
    for (int i = 0; i < count; ++i) {
        Button b;
        b.info = list[i];
        if (!(b.info.fsStyle & TBSTYLE_SEP)) {
            auto* tool = new QToolButton(this);
            tool->setAutoRaise(true);
            tool->setFocusPolicy(Qt::NoFocus);
            tool->setIconSize(bitmapSize_);
            tool->setCheckable((b.info.fsStyle & TBSTYLE_CHECK) != 0);
            if (b.info.iBitmap >= 0 && b.info.iBitmap < static_cast<int>(images_.size()))
                tool->setIcon(QIcon(images_[static_cast<size_t>(b.info.iBitmap)]));
            // The click handler holds the command and not the index, because later inserts and
            // deletions shift the indexes.
            int command = b.info.idCommand;
            connect(tool, &QToolButton::clicked, this, [this, command] {
                int index = indexOf(command);
                if (index >= 0)
                    clicked(index);
            });
            // A child created after its parent is on screen stays hidden until shown; setState
            // below hides it again if the record says so.
            tool->show();
            b.widget = tool;
        }
        // The record goes in before setState, which finds it by index. Adding i keeps the order of
        // the caller's list.
        buttons_.insert(buttons_.begin() + at + i, b);
        setState(at + i, b.info.fsState);
    }
    relayout();
    return true;
}

void ToolbarWidget::clicked(int index) {
    Button& b = buttons_[static_cast<size_t>(index)];
    if (b.info.fsStyle & TBSTYLE_CHECK) {
        // The QToolButton has already toggled its own check mark; this brings the record to the
        // new state, and setState then makes the two agree.
        b.info.fsState ^= TBSTATE_CHECKED;
        // A check group holds one checked button.
        if ((b.info.fsStyle & TBSTYLE_GROUP) && (b.info.fsState & TBSTATE_CHECKED))
            for (size_t i = 0; i < buttons_.size(); ++i)
                if (static_cast<int>(i) != index && (buttons_[i].info.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP)
                    setState(static_cast<int>(i), buttons_[i].info.fsState & ~TBSTATE_CHECKED);
    }
    setState(index, b.info.fsState);
    // Sent last, so that a parent asking for the button's state in its handler gets the result of
    // this click.
    sendParent(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.info.idCommand), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

void ToolbarWidget::setState(int index, BYTE state) {
    Button& b = buttons_[static_cast<size_t>(index)];
    b.info.fsState = state;
    // A separator has nothing to show, so only its record changes.
    if (!b.widget)
        return;
    b.widget->setEnabled((state & TBSTATE_ENABLED) != 0);
    b.widget->setChecked((state & TBSTATE_CHECKED) != 0);
    // A check button shows its state through setChecked alone; the pressed look is for the other
    // buttons.
    b.widget->setDown((state & TBSTATE_PRESSED) != 0 && !(b.info.fsStyle & TBSTYLE_CHECK));
    b.widget->setVisible(!(state & TBSTATE_HIDDEN));
    relayout();
}

// Hidden entries take no width, so the rest close up. With buttons 24 wide, a button, a separator
// and a button start at 2, 26 and 34.
void ToolbarWidget::relayout() {
    int x = 2;
    for (Button& b : buttons_) {
        if (b.info.fsState & TBSTATE_HIDDEN)
            continue;
        if (!b.widget) {
            x += kSeparatorWidth;
            continue;
        }
        b.widget->setIconSize(bitmapSize_);
        b.widget->setGeometry(x, under_ + 2, buttonSize_.width(), buttonSize_.height());
        x += buttonSize_.width();
    }
}

bool ToolbarWidget::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip && (style_ & TBSTYLE_TOOLTIPS)) {
        auto* help = static_cast<QHelpEvent*>(e);
        QWidget* child = childAt(help->pos());
        for (const Button& b : buttons_) {
            if (!b.widget || b.widget != child)
                continue;
            NMTTDISPINFOA info;
            // The parent may write into szText or point lpszText at a string of its own;
            // presetting the pointer makes both ways work.
            info.lpszText = info.szText;
            info.hdr.hwndFrom = hwnd;
            info.hdr.idFrom = static_cast<UINT_PTR>(b.info.idCommand);
            info.hdr.code = TTN_NEEDTEXTA;
            sendParent(WM_NOTIFY, static_cast<WPARAM>(b.info.idCommand), reinterpret_cast<LPARAM>(&info));
            const char* text = info.lpszText ? info.lpszText : info.szText;
            // The callback value is a marker and not the address of a string, so it has to be
            // caught before the text is read.
            if (text == LPSTR_TEXTCALLBACK_TIP)
                text = "";
            // The parent may fill szText to its last byte without a closing zero, so its length is
            // bounded by the buffer.
            QString tip = text == info.szText ? detail::ToQ(info.szText, static_cast<int>(strnlen(info.szText, sizeof(info.szText))))
                                              : detail::ToQ(text);
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, this, b.widget->geometry());
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

LRESULT ToolbarWidget::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    // Depending on the message, wParam is a command, a position or a count. The index looked up
    // here, -1 for an unknown command, matters only to messages that name a command.
    int command = static_cast<int>(wParam);
    int index = indexOf(command);
    auto flag = [&] { return LOWORD(static_cast<std::uintptr_t>(lParam)) != 0; };
    switch (msg) {
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_ADDBITMAP: {
        const auto* add = reinterpret_cast<const TBADDBITMAP*>(lParam);
        return add ? addBitmap(add->hInst, add->nID, static_cast<int>(wParam)) : -1;
    }
    case TB_ADDBUTTONSA:
        return addButtons(reinterpret_cast<const TBBUTTON*>(lParam), static_cast<int>(wParam));
    case TB_INSERTBUTTONA:
        return addButtons(reinterpret_cast<const TBBUTTON*>(lParam), 1, static_cast<int>(wParam));
    case TB_DELETEBUTTON: {
        int at = static_cast<int>(wParam);
        if (at < 0 || at >= static_cast<int>(buttons_.size()))
            return FALSE;
        // The record holds a plain pointer, so the widget is deleted before the record goes; for a
        // separator the pointer is null and delete does nothing.
        delete buttons_[static_cast<size_t>(at)].widget;
        buttons_.erase(buttons_.begin() + at);
        relayout();
        return TRUE;
    }
    case TB_BUTTONCOUNT:
        return static_cast<LRESULT>(buttons_.size());
    case TB_COMMANDTOINDEX:
        // The index counts separators too: in a button, a separator and a button, the last has
        // index 2.
        return index;
    case TB_GETBUTTON: {
        int at = static_cast<int>(wParam);
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        if (at < 0 || at >= static_cast<int>(buttons_.size()) || !out)
            return FALSE;
        *out = buttons_[static_cast<size_t>(at)].info;
        return TRUE;
    }
    case TB_GETITEMRECT: {
        int at = static_cast<int>(wParam);
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (at < 0 || at >= static_cast<int>(buttons_.size()) || !r || !buttons_[static_cast<size_t>(at)].widget)
            return FALSE;
        QRect g = buttons_[static_cast<size_t>(at)].widget->geometry();
        *r = RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
        return TRUE;
    }
    case TB_CHECKBUTTON:
    case TB_ENABLEBUTTON:
    case TB_PRESSBUTTON:
    case TB_HIDEBUTTON:
    case TB_INDETERMINATE: {
        if (index < 0)
            return FALSE;
        BYTE bit = msg == TB_CHECKBUTTON    ? TBSTATE_CHECKED
                   : msg == TB_ENABLEBUTTON ? TBSTATE_ENABLED
                   : msg == TB_PRESSBUTTON  ? TBSTATE_PRESSED
                   : msg == TB_HIDEBUTTON   ? TBSTATE_HIDDEN
                                            : TBSTATE_INDETERMINATE;
        BYTE state = buttons_[static_cast<size_t>(index)].info.fsState;
        // The other bits are kept: setting TBSTATE_CHECKED on a state of 0x04 gives 0x05.
        setState(index, flag() ? static_cast<BYTE>(state | bit) : static_cast<BYTE>(state & ~bit));
        return TRUE;
    }
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
        if (index < 0)
            return -1;
        BYTE bit = msg == TB_ISBUTTONCHECKED   ? TBSTATE_CHECKED
                   : msg == TB_ISBUTTONENABLED ? TBSTATE_ENABLED
                   : msg == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                                               : TBSTATE_HIDDEN;
        // The answer is the bit itself and not 1, so a hidden button gives 8; callers should test
        // for non-zero, after ruling out the -1 of an unknown command.
        return (buttons_[static_cast<size_t>(index)].info.fsState & bit) ? bit : 0;
    }
    case TB_SETSTATE:
        if (index < 0)
            return FALSE;
        // Replaces the whole state, unlike the single-bit messages: a value without
        // TBSTATE_ENABLED disables the button.
        setState(index, static_cast<BYTE>(LOWORD(static_cast<std::uintptr_t>(lParam))));
        return TRUE;
    case TB_GETSTATE:
        return index < 0 ? -1 : buttons_[static_cast<size_t>(index)].info.fsState;
    case TB_SETBUTTONSIZE:
        buttonSize_ = QSize(std::max<int>(LOWORD(static_cast<std::uintptr_t>(lParam)), 8),
                            std::max<int>(HIWORD(static_cast<std::uintptr_t>(lParam)), 8));
        // Needed besides alignToParent, which returns before its own relayout when the style
        // forbids aligning or resizing.
        relayout();
        alignToParent();
        return TRUE;
    case TB_SETBITMAPSIZE:
        bitmapSize_ = QSize(std::max<int>(LOWORD(static_cast<std::uintptr_t>(lParam)), 1),
                            std::max<int>(HIWORD(static_cast<std::uintptr_t>(lParam)), 1));
        // Buttons grow to leave room around the image but do not shrink: 16 by 16 images need at
        // least 24 by 22.
        buttonSize_ = buttonSize_.expandedTo(bitmapSize_ + QSize(8, 6));
        relayout();
        return TRUE;
    case TB_AUTOSIZE:
    case WM_SIZE:
        alignToParent();
        return 0;
    case TB_GETTOOLTIPS:
        return 0;
    default:
        handled = false;
        return 0;
    }
}

} // namespace platform::ui

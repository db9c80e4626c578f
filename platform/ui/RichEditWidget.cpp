/*
 * Serves Windows rich-edit messages from a QTextEdit: handleMessage decodes a message and reads or
 * changes the QTextDocument behind the widget. Notifications travel the other way, to the parent,
 * through command as WM_COMMAND and through sendNotify as WM_NOTIFY; eventMask_ decides whether
 * change, selection, key and mouse ones are sent. An event filter on both the widget and its
 * viewport offers input to the parent before QTextEdit acts on it. Positions are document
 * positions, where a line end counts as one character, while windowsText expands it to two. The
 * limit in limit_ is checked for typing and pasting, not for text set by messages.
 */
#include "platform/ui/RichEditWidget.h"

#include "platform/ui/VirtualKeys.h"
#include "platform/ui/internal/WindowObject.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cstring>

namespace platform::ui {

using namespace win;

namespace {
constexpr int kTwipsPerPixel = 15; // 1440 twips per inch at 96 pixels per inch

// A null pointer gives empty text.
QString toQ(const char* text) {
    // "\r\n" and a lone "\r" both end a line.
    QString s = detail::ToQ(text ? text : "");
    // The pair has to go first: replacing lone "\r" before it would turn "a\r\nb" into "a\n\nb",
    // with an extra empty line.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Packs x into the low word and y into the high word. The step through int16 keeps the sign bits,
// so -1 is stored as 0xFFFF and a receiver that reads signed words gets -1 back.
LPARAM pointParam(QPoint p) {
    return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(p.x())), static_cast<WORD>(static_cast<std::int16_t>(p.y())));
}

// Builds the wParam bits of a Windows mouse message from the held buttons and modifiers: left
// button with Shift gives 0x0001 | 0x0004 = 0x0005.
WPARAM mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM k = 0;
    if (buttons & Qt::LeftButton)
        k |= 0x0001;
    if (buttons & Qt::RightButton)
        k |= 0x0002;
    if (mods & Qt::ShiftModifier)
        k |= 0x0004;
    if (mods & Qt::ControlModifier)
        k |= 0x0008;
    if (buttons & Qt::MiddleButton)
        k |= 0x0010;
    return k;
}
} // namespace

RichEditWidget::RichEditWidget(QWidget* parent, DWORD style) : QTextEdit(parent) {
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    // Auto horizontal scrolling means no word wrap.
    setLineWrapMode((style & ES_AUTOHSCROLL) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    setReadOnly((style & ES_READONLY) != 0);
    setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPointSize(10);
    setFont(fixed);
    document()->setModified(false);
    // Qt delivers a text edit's mouse events to the viewport and its key events to the widget, so
    // both need the filter; eventFilter checks which of the two it is watching.
    viewport()->installEventFilter(this);
    installEventFilter(this);
    // settingText_ mutes this handler while setAllText replaces the text, because setAllText sends
    // its own single EN_CHANGE afterwards.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!settingText_ && (eventMask_ & ENM_CHANGE))
            command(EN_CHANGE);
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (!(eventMask_ & ENM_SELCHANGE))
            return;
        SELCHANGE nm;
        long start = 0, end = 0;
        getSelection(start, end);
        nm.chrg.cpMin = static_cast<LONG>(start);
        nm.chrg.cpMax = static_cast<LONG>(end);
        // 0 stands for a bare caret, 1 for a selection with text in it.
        nm.seltyp = start == end ? 0 : 1;
        sendNotify(nm.nmhdr, EN_SELCHANGE);
    });
}

// The control id goes in the low word, the notification code in the high word, and the window
// handle in lParam.
void RichEditWidget::command(WORD code) {
    sendParent(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(hwnd));
}

// The result is longer than the document by one character per line end: "a\nb" becomes the four
// characters "a\r\nb". Offsets into it are therefore not document positions.
std::string RichEditWidget::windowsText() const {
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return detail::FromQ(text);
}

// Replaces the whole text and leaves it unmodified; setPlainText also drops the undo history. The
// flag is lowered before the parent is told, so edits the parent makes in reply are reported
// normally.
void RichEditWidget::setAllText(const char* text) {
    settingText_ = true;
    setPlainText(toQ(text));
    document()->setModified(false);
    settingText_ = false;
    if (eventMask_ & ENM_CHANGE)
        command(EN_CHANGE);
}

void RichEditWidget::select(long start, long end) {
    QTextCursor c(document());
    // characterCount includes the final paragraph separator, so "abc" counts 4 and has length 3.
    int length = std::max(0, static_cast<int>(document()->characterCount()) - 1);
    if (start < 0) { // -1: no selection, the caret stays where it is
        c = textCursor();
        c.clearSelection();
        setTextCursor(c);
        return;
    }
    // A negative end means the end of the text, so 0, -1 selects everything. Both ends are clamped
    // because Qt refuses positions outside the document.
    if (end < 0 || end > length)
        end = length;
    start = std::min<long>(start, length);
    // The anchor is set at start and the caret moves to end, so a reversed pair such as 5, 2 is
    // kept with the caret in front; getSelection still reports it as 2, 5.
    c.setPosition(static_cast<int>(start));
    c.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichEditWidget::getSelection(long& start, long& end) const {
    QTextCursor c = textCursor();
    start = c.selectionStart();
    end = c.selectionEnd();
}

int RichEditWidget::lineOf(long position) const {
    if (position < 0)
        position = textCursor().selectionStart();
    QTextBlock block = document()->findBlock(static_cast<int>(position));
    if (!block.isValid())
        block = document()->lastBlock();
    return block.blockNumber();
}

// Only properties named in dwMask are put into the format. It is then merged, not assigned, so the
// text keeps its other attributes.
void RichEditWidget::applyFormat(UINT scope, const CHARFORMATA& f) {
    QTextCharFormat format;
    if (f.dwMask & CFM_COLOR) {
        if (f.dwEffects & CFE_AUTOCOLOR)
            format.setForeground(palette().color(QPalette::Text));
        else
            format.setForeground(QColor(GetRValue(f.crTextColor), GetGValue(f.crTextColor), GetBValue(f.crTextColor)));
    }
    if (f.dwMask & CFM_BOLD)
        format.setFontWeight((f.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (f.dwMask & CFM_ITALIC)
        format.setFontItalic((f.dwEffects & CFE_ITALIC) != 0);
    if (f.dwMask & CFM_UNDERLINE)
        format.setFontUnderline((f.dwEffects & CFE_UNDERLINE) != 0);
    if (f.dwMask & CFM_STRIKEOUT)
        format.setFontStrikeOut((f.dwEffects & CFE_STRIKEOUT) != 0);
    // yHeight is in twips, twenty to a point: 200 gives 10 points. Zero or negative heights are
    // ignored.
    if ((f.dwMask & CFM_SIZE) && f.yHeight > 0)
        format.setFontPointSize(f.yHeight / 20.0);
    // strnlen bounds the read for a face name that fills all 32 bytes and has no terminator.
    if (f.dwMask & CFM_FACE)
        format.setFontFamilies({QString::fromLatin1(f.szFaceName, static_cast<int>(strnlen(f.szFaceName, sizeof(f.szFaceName))))});
    // The background colour exists only in the larger structure; cbSize must show that the caller
    // passed one before the cast may be read through.
    if ((f.dwMask & CFM_BACKCOLOR) && f.cbSize >= sizeof(CHARFORMAT2A)) {
        const auto& f2 = static_cast<const CHARFORMAT2A&>(f);
        if (f.dwEffects & CFE_AUTOBACKCOLOR)
            format.clearBackground();
        else
            format.setBackground(QColor(GetRValue(f2.crBackColor), GetGValue(f2.crBackColor), GetBValue(f2.crBackColor)));
    }
    // Colouring text is not an edit: it neither marks the text modified nor enters the undo history.
    bool wasModified = document()->isModified();
    bool undo = document()->isUndoRedoEnabled();
    if (scope & SCF_ALL) {
        document()->setUndoRedoEnabled(false);
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        all.mergeCharFormat(format);
        document()->setUndoRedoEnabled(undo);
        // The caret's format is merged too, so text typed next takes the same look even in an
        // empty document.
        mergeCurrentCharFormat(format);
    } else if (scope & (SCF_SELECTION | SCF_WORD)) {
        QTextCursor c = textCursor();
        // The word is selected on a copy of the cursor, so the selection the user sees does not
        // move.
        if ((scope & SCF_WORD) && !c.hasSelection())
            c.select(QTextCursor::WordUnderCursor);
        if (c.hasSelection()) {
            document()->setUndoRedoEnabled(false);
            c.mergeCharFormat(format);
            document()->setUndoRedoEnabled(undo);
        } else {
            // With nothing to format, the change applies to text typed next at the caret.
            mergeCurrentCharFormat(format);
        }
    } else {
        // SCF_DEFAULT is zero and matches neither bit test above. It changes the current character
        // format, not the whole document.
        QTextCharFormat base = currentCharFormat();
        base.merge(format);
        setCurrentCharFormat(base);
        if (f.dwMask & CFM_COLOR)
            setTextColor(format.foreground().color());
    }
    document()->setModified(wasModified);
}

// Offers one message to the parent and returns true when it must be swallowed. Messages from
// WM_KEYDOWN to WM_SYSCHAR count as keys and the rest as mouse input; if the matching mask bit is
// off, the parent is not asked.
bool RichEditWidget::filter(UINT msg, WPARAM wParam, LPARAM lParam) {
    bool key = msg >= WM_KEYDOWN && msg <= WM_SYSCHAR;
    if ((key && !(eventMask_ & ENM_KEYEVENTS)) || (!key && !(eventMask_ & ENM_MOUSEEVENTS)))
        return false;
    MSGFILTER nm;
    nm.msg = msg;
    nm.wParam = wParam;
    nm.lParam = lParam;
    return sendNotify(nm.nmhdr, EN_MSGFILTER) != 0;
}

bool RichEditWidget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (watched != this)
            break;
        auto* e = static_cast<QKeyEvent*>(event);
        bool press = event->type() == QEvent::KeyPress;
        WORD vk = VirtualKeyOf(e->key());
        // The low bits hold a repeat count of 1. A release adds bits 30 and 31, which Windows uses
        // for "was down" and "going up", making the low 32 bits 0xC0000001.
        LPARAM lp = 1 | (press ? 0 : (3 << 30));
        // A key with vk zero skips this call, but its characters are still offered below.
        bool swallow = vk && filter(press ? WM_KEYDOWN : WM_KEYUP, vk, lp);
        if (press && !e->text().isEmpty()) {
            QByteArray chars = e->text().toLatin1();
            // Each character is offered even if the key-down was already refused, and one refusal
            // drops the whole key event. The unsigned cast keeps a character such as 0xE9 from
            // being sign-extended in wParam.
            for (char c : chars)
                if (filter(WM_CHAR, static_cast<unsigned char>(c), lp))
                    swallow = true;
        }
        if (swallow)
            return true;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        if (watched != viewport())
            break;
        auto* e = static_cast<QMouseEvent*>(event);
        UINT msg = 0;
        bool left = e->button() == Qt::LeftButton, right = e->button() == Qt::RightButton;
        switch (event->type()) {
        // Only left and right buttons have a message here; another button leaves msg at 0 and goes
        // to QTextEdit unfiltered.
        case QEvent::MouseButtonPress: msg = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0; break;
        case QEvent::MouseButtonRelease: msg = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : 0; break;
        case QEvent::MouseButtonDblClick: msg = left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDBLCLK : 0; break;
        default: msg = WM_MOUSEMOVE; break;
        }
        // Event positions are relative to the viewport and are mapped to the widget, so the frame
        // is included: with a 1-pixel frame, viewport 0, 0 is sent as 1, 1.
        if (msg && filter(msg, mouseKeys(e->buttons(), e->modifiers()),
                          pointParam(viewport()->mapTo(this, e->position().toPoint()))))
            return true;
        break;
    }
    default:
        break;
    }
    return QTextEdit::eventFilter(watched, event);
}

// Focus notifications do not depend on eventMask_. The base class runs first, so the parent hears
// of the change after the widget has handled it.
void RichEditWidget::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    command(EN_SETFOCUS);
}

void RichEditWidget::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    command(EN_KILLFOCUS);
}

// A key typed over a selection passes even at the limit, since it replaces text. With a limit of 5
// and "abcde", characterCount is 6 and 6 - 1 >= 5 stops the key.
void RichEditWidget::keyPressEvent(QKeyEvent* event) {
    // The text limit holds for typing; Backspace, Delete and moves always work.
    if (!event->text().isEmpty() && event->text()[0].isPrint() && !textCursor().hasSelection() &&
        document()->characterCount() - 1 >= limit_)
        return;
    QTextEdit::keyPressEvent(event);
}

void RichEditWidget::insertFromMimeData(const QMimeData* source) {
    // Pasting takes plain text only and keeps within the text limit.
    if (!source || !source->hasText())
        return;
    QString text = source->text();
    // The selection will be replaced, so its length counts as free room: limit 10, length 8 and 3
    // selected characters leave 10 - 8 + 3 = 5. Longer text is cut to fit.
    long room = limit_ - (document()->characterCount() - 1) + (textCursor().selectionEnd() - textCursor().selectionStart());
    if (room <= 0)
        return;
    textCursor().insertText(text.left(static_cast<int>(room)));
}

// handled stays true for every message listed, including those that fail or do nothing; only the
// default case clears it. Pointers arrive as integers, so the sender must pass the structure that
// belongs to the message.
LRESULT RichEditWidget::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (msg) {
    case WM_SETTEXT:
        setAllText(reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        int size = static_cast<int>(wParam);
        if (!buffer || size <= 0)
            return 0;
        std::string text = windowsText();
        // wParam is the buffer size including the terminator: size 4 with "hello" stores "hel" and
        // a zero, and returns 3.
        size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(windowsText().size());
    case EM_GETSEL: {
        long start = 0, end = 0;
        getSelection(start, end);
        if (auto* s = reinterpret_cast<DWORD*>(wParam))
            *s = static_cast<DWORD>(start);
        if (auto* e = reinterpret_cast<DWORD*>(lParam))
            *e = static_cast<DWORD>(end);
        // The packed result holds 16 bits per end and is capped at 65535; larger positions are
        // exact only through the two optional pointers.
        return MAKELONG(static_cast<WORD>(std::min(start, 0xFFFFL)), static_cast<WORD>(std::min(end, 0xFFFFL)));
    }
    case EM_SETSEL:
        // The signed conversion keeps -1 as -1, which select treats specially.
        select(static_cast<long>(static_cast<std::intptr_t>(wParam)), static_cast<long>(lParam));
        return 0;
    case EM_EXGETSEL: {
        auto* range = reinterpret_cast<CHARRANGE*>(lParam);
        long start = 0, end = 0;
        getSelection(start, end);
        if (range) {
            range->cpMin = static_cast<LONG>(start);
            range->cpMax = static_cast<LONG>(end);
        }
        return 0;
    }
    case EM_EXSETSEL: {
        const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
        if (!range)
            return 0;
        if (range->cpMin == 0 && range->cpMax == -1)
            select(0, -1);
        else
            select(range->cpMin, range->cpMax);
        return textCursor().selectionEnd();
    }
    case EM_GETLINECOUNT:
        return std::max(1, document()->blockCount());
    case EM_LINEFROMCHAR:
        return lineOf(static_cast<long>(static_cast<std::intptr_t>(wParam)));
    case EM_EXLINEFROMCHAR:
        return lineOf(static_cast<long>(lParam));
    case EM_LINEINDEX: {
        int line = static_cast<int>(static_cast<std::intptr_t>(wParam));
        if (line < 0)
            line = lineOf(-1);
        QTextBlock block = document()->findBlockByNumber(line);
        return block.isValid() ? block.position() : -1;
    }
    // wParam is a character position, not a line number. The block length includes its separator,
    // hence the minus one.
    case EM_LINELENGTH: {
        long position = static_cast<long>(static_cast<std::intptr_t>(wParam));
        QTextBlock block = document()->findBlockByNumber(lineOf(position));
        return block.isValid() ? block.length() - 1 : 0;
    }
    case EM_GETLINE: {
        QTextBlock block = document()->findBlockByNumber(static_cast<int>(wParam));
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!block.isValid() || !buffer)
            return 0;
        WORD size = 0;
        // The caller puts the buffer's capacity in its first two bytes, so it must be read before
        // the text overwrites them. No terminator is added; the return value is the length.
        std::memcpy(&size, buffer, sizeof(size));
        std::string text = detail::FromQ(block.text());
        size_t n = std::min(text.size(), static_cast<size_t>(size));
        std::memcpy(buffer, text.data(), n);
        return static_cast<LRESULT>(n);
    }
    case EM_REPLACESEL:
        textCursor().insertText(toQ(reinterpret_cast<const char*>(lParam)));
        return 0;
    case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TEXTRANGEA*>(lParam);
        if (!range || !range->lpstrText)
            return 0;
        QString all = toPlainText();
        long start = std::clamp<long>(range->chrg.cpMin, 0, all.size());
        // A negative cpMax means the end of the text, and clamping end to at least start gives a
        // reversed range an empty result. The copy below adds a terminator that the returned
        // length leaves out.
        long end = range->chrg.cpMax < 0 ? all.size() : std::clamp<long>(range->chrg.cpMax, start, all.size());
        std::string text = detail::FromQ(all.mid(static_cast<int>(start), static_cast<int>(end - start)));
        std::memcpy(range->lpstrText, text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case EM_UNDO:
    case WM_UNDO: {
        // Read before undoing, because the undo itself can empty the history.
        bool could = document()->isUndoAvailable();
        undo();
        return could;
    }
    case EM_REDO: {
        bool could = document()->isRedoAvailable();
        redo();
        return could;
    }
    case EM_CANUNDO:
        return document()->isUndoAvailable();
    case EM_CANREDO:
        return document()->isRedoAvailable();
    case EM_EMPTYUNDOBUFFER:
        document()->clearUndoRedoStacks();
        return 0;
    case EM_SETUNDOLIMIT:
        // The history has no fixed depth here; the limit is only acknowledged.
        return static_cast<LRESULT>(wParam);
    case EM_GETMODIFY:
        return document()->isModified();
    case EM_SETMODIFY:
        document()->setModified(wParam != 0);
        return 0;
    case EM_SETEVENTMASK: {
        // Returning the old mask lets a caller mute notifications and restore them later.
        DWORD previous = eventMask_;
        eventMask_ = static_cast<DWORD>(lParam);
        return previous;
    }
    case EM_GETEVENTMASK:
        return eventMask_;
    case EM_SETCHARFORMAT: {
        const auto* format = reinterpret_cast<const CHARFORMATA*>(lParam);
        if (!format || format->cbSize < sizeof(CHARFORMATA))
            return FALSE;
        applyFormat(static_cast<UINT>(wParam), *format);
        return TRUE;
    }
    case EM_GETCHARFORMAT: {
        auto* format = reinterpret_cast<CHARFORMATA*>(lParam);
        if (!format || format->cbSize < sizeof(CHARFORMATA))
            return 0;
        QTextCharFormat f = wParam ? textCursor().charFormat() : currentCharFormat();
        QColor c = f.foreground().color();
        // dwMask is overwritten to name just the attributes filled in here.
        format->dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
        format->crTextColor = RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
        format->dwEffects = (f.fontWeight() >= QFont::Bold ? CFE_BOLD : 0) | (f.fontItalic() ? CFE_ITALIC : 0) |
                            (f.fontUnderline() ? CFE_UNDERLINE : 0);
        return format->dwMask;
    }
    case EM_SETPARAFORMAT: {
        const auto* para = reinterpret_cast<const PARAFORMAT*>(lParam);
        if (!para)
            return FALSE;
        if ((para->dwMask & PFM_TABSTOPS) && para->cTabCount > 0) {
            // Only the first tab stop is used, as an even spacing for all tabs. The mask keeps the
            // low 24 bits, which hold the position: 720 twips / 15 = 48 pixels.
            int first = static_cast<int>(para->rgxTabs[0] & 0xFFFFFF);
            setTabStopDistance(std::max(1.0, first / static_cast<double>(kTwipsPerPixel)));
        }
        return TRUE;
    }
    case EM_SETREADONLY:
        setReadOnly(wParam != 0);
        return TRUE;
    case EM_LIMITTEXT:
        // Zero selects the default limit of 65535. Text already longer than a new limit is not
        // cut.
        limit_ = wParam ? static_cast<long>(wParam) : 65535;
        return 0;
    case EM_EXLIMITTEXT:
        limit_ = lParam ? static_cast<long>(lParam) : 65535;
        return 0;
    case EM_GETLIMITTEXT:
        return limit_;
    case EM_SETBKGNDCOLOR: {
        QPalette p = palette();
        COLORREF c = static_cast<COLORREF>(lParam);
        // A non-zero wParam restores the default background and ignores the colour in lParam.
        p.setColor(QPalette::Base, wParam ? QPalette().color(QPalette::Base) : QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        setPalette(p);
        return 0;
    }
    case EM_SCROLLCARET:
        ensureCursorVisible();
        return TRUE;
    case EM_GETFIRSTVISIBLELINE: {
        // Finds the text at the viewport's top left corner; as in lineOf, the number counts
        // paragraphs, not wrapped rows.
        QTextCursor top = cursorForPosition(QPoint(0, 0));
        return top.blockNumber();
    }
    case EM_LINESCROLL:
        // The scroll bars work in pixels, so columns and lines are converted first: 3 lines at a
        // font height of 16 move by 48. Negative counts scroll back, and setValue stops at the
        // ends of the range.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        static_cast<int>(static_cast<std::intptr_t>(wParam)) * fontMetrics().averageCharWidth());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(lParam) * fontMetrics().height());
        return TRUE;
    case EM_HIDESELECTION:
        return 0;
    case EM_CANPASTE:
        return canPaste();
    case WM_CUT:
        cut();
        return 0;
    case WM_COPY:
        copy();
        return 0;
    case WM_PASTE:
        paste();
        return 0;
    case WM_CLEAR:
        textCursor().removeSelectedText();
        return 0;
    default:
        handled = false;
        return 0;
    }
}

} // namespace platform::ui

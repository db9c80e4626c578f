// Edit controls: single-line (QLineEdit) and multi-line (QPlainTextEdit).
// Multi-line text is exchanged with CR LF line ends, as the program expects.
#include "platform/ui/internal/ControlSupport.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextBlock>

using namespace win;

namespace platform::ui::detail {

// Creates the Qt widget behind an edit control and answers the messages sent to it. CreateEdit
// builds a multi-line or single-line widget from the window's style bits, and EditWndProc reads or
// changes that widget when a message arrives. In the other direction, Qt's change signals become
// EN_UPDATE and EN_CHANGE for the parent unless the window's quiet flag is set. The signal
// handlers keep the window handle and look the window up again with Find, since it may be gone by
// the time they run.
bool HandleDialogKey(Window& dialog, int vk);

namespace {

constexpr int kDefaultLimit = 30000;
constexpr int kLimitSlot = -1001;

// Qt keeps a line break as one LF, so CR LF pairs shrink to that; a lone CR stays. Null gives an
// empty string.
QString FromWindowsText(const char* text) {
    QString s = ToQ(text ? text : "");
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// The reverse of FromWindowsText for multi-line text: ab, a break and cd are five characters in Qt
// and come out as six bytes, because the break becomes CR LF.
std::string ToWindowsText(const QString& text, bool multiLine) {
    if (!multiLine)
        return FromQ(text);
    QString s = text;
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQ(s);
}

int Limit(Window& w) {
    auto it = w.extra.find(kLimitSlot);
    return it == w.extra.end() ? kDefaultLimit : static_cast<int>(it->second);
}

// Enter in a multi-line edit without ES_WANTRETURN belongs to the dialog.
class MultiLineKeys : public QObject {
public:
    MultiLineKeys(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}
    // Returning true keeps the key from the edit, so the answer of HandleDialogKey decides whether
    // the edit sees it. Escape goes to the dialog whatever the style; without an enclosing dialog
    // both keys stay with the edit.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        Window* w = Find(hwnd_);
        if (!w)
            return false;
        bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (k->key() == Qt::Key_Escape || (enter && !(w->style & ES_WANTRETURN))) {
            if (Window* d = DialogOf(*w))
                return HandleDialogKey(*d, enter ? VK_RETURN : VK_ESCAPE);
        }
        return false;
    }

private:
    HWND hwnd_;
};

// The change signals are connected after the initial text is set, so filling a new control sends
// the parent no change notification.
QWidget* CreateEdit(Window& w, QWidget* parent) {
    HWND h = w.handle;
    if (w.style & ES_MULTILINE) {
        auto* e = new QPlainTextEdit(parent);
        e->setPlainText(FromWindowsText(w.text.c_str()));
        e->setReadOnly(w.style & ES_READONLY);
        e->setTabChangesFocus(true);
        e->setLineWrapMode((w.style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        e->setVerticalScrollBarPolicy((w.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy((w.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (!(w.style & WS_BORDER) && !(w.exStyle & WS_EX_CLIENTEDGE))
            e->setFrameStyle(QFrame::NoFrame);
        e->installEventFilter(new MultiLineKeys(h, e));
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [h, e] {
            Window* cw = Find(h);
            if (!cw || cw->quiet)
                return;
            int limit = Limit(*cw);
            QString text = e->toPlainText();
            if (text.size() > limit) {
                // Cutting the text fires textChanged again; Quiet makes that nested call return at
                // once, so the parent is not told twice. With a limit of 5, abcdefg becomes abcde,
                // and EN_MAXTEXT goes out before EN_UPDATE and EN_CHANGE.
                Quiet q(cw->quiet);
                QTextCursor c = e->textCursor();
                e->setPlainText(text.left(limit));
                c.setPosition(static_cast<int>(std::min<qsizetype>(limit, c.position())));
                e->setTextCursor(c);
                NotifyParent(*cw, EN_MAXTEXT);
            }
            NotifyParent(*cw, EN_UPDATE);
            NotifyParent(*cw, EN_CHANGE);
        });
        // Mouse events in a scroll area arrive at its viewport, not at the edit itself, so the
        // viewport needs the bridge too.
        Bridge(w, e->viewport());
        SetUpControl(w, e);
        return e;
    }
    auto* e = new QLineEdit(parent);
    e->setText(ToQ(w.text));
    e->setReadOnly(w.style & ES_READONLY);
    e->setMaxLength(kDefaultLimit);
    if (w.style & ES_PASSWORD)
        e->setEchoMode(QLineEdit::Password);
    // The pattern also accepts an empty field, so the user can clear it. QLineEdit does not check
    // setText against a validator, so WM_SETTEXT can still put in other characters.
    if (w.style & ES_NUMBER)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    if (w.style & ES_CENTER)
        e->setAlignment(Qt::AlignCenter);
    else if (w.style & ES_RIGHT)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!(w.style & WS_BORDER) && !(w.exStyle & WS_EX_CLIENTEDGE))
        e->setFrame(false);
    // textEdited fires for the user's edits but not for setText, so replacing the text here does
    // not call this handler again. ES_UPPERCASE wins when both styles are set.
    QObject::connect(e, &QLineEdit::textEdited, e, [h, e](const QString& text) {
        Window* cw = Find(h);
        if (!cw)
            return;
        if (cw->style & (ES_UPPERCASE | ES_LOWERCASE)) {
            QString cased = (cw->style & ES_UPPERCASE) ? text.toUpper() : text.toLower();
            if (cased != text) {
                // setText moves the cursor to the end; without putting it back, typing in the
                // middle of the text would jump.
                int pos = e->cursorPosition();
                e->setText(cased);
                e->setCursorPosition(pos);
            }
        }
    });
    QObject::connect(e, &QLineEdit::textChanged, e, [h] {
        Window* cw = Find(h);
        if (!cw || cw->quiet)
            return;
        NotifyParent(*cw, EN_UPDATE);
        NotifyParent(*cw, EN_CHANGE);
    });
    SetUpControl(w, e);
    return e;
}

// Counts paragraphs, so a wrapped line counts once and an empty edit has one line.
int LineCount(QPlainTextEdit* e) { return e->document()->blockCount(); }

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Notes that the message got as far as the built-in procedure; a replacement that swallows it
    // leaves this unmarked, and Qt's own handling is then skipped.
    MarkDefaultReached(hwnd);
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return 0;
    auto* line = qobject_cast<QLineEdit*>(w->widget.data());
    auto* multi = qobject_cast<QPlainTextEdit*>(w->widget.data());
    bool isMulti = multi != nullptr;
    auto text = [&]() -> QString { return line ? line->text() : multi ? multi->toPlainText() : QString(); };
    switch (msg) {
    case WM_SETTEXT: {
        QString t = FromWindowsText(reinterpret_cast<const char*>(lParam));
        if (line) {
            // QLineEdit emits textChanged when the text differs, not when it is equal, so for
            // equal text the two notifications are sent by hand.
            if (t == line->text()) {
                NotifyParent(*w, EN_UPDATE);
                NotifyParent(*w, EN_CHANGE);
            } else {
                line->setText(t);
            }
            line->setModified(false);
        } else if (multi) {
            // Multi-line edits do not notify for text set by the program.
            Quiet q(w->quiet);
            multi->setPlainText(t);
            multi->document()->setModified(false);
        }
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyText(ToWindowsText(text(), isMulti), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(ToWindowsText(text(), isMulti).size());
    case EM_LIMITTEXT: {
        // Zero lifts the limit to 0x7FFFFFFE. A multi-line edit is not cut at once: its
        // textChanged handler applies the new limit at the next change.
        int limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(wParam);
        w->extra[kLimitSlot] = limit;
        if (line)
            line->setMaxLength(std::min(limit, 32767 * 1024));
        return 0;
    }
    case EM_GETLIMITTEXT:
        return Limit(*w);
    case EM_SETREADONLY:
        if (line)
            line->setReadOnly(wParam != 0);
        if (multi)
            multi->setReadOnly(wParam != 0);
        if (wParam)
            w->style |= ES_READONLY;
        else
            w->style &= ~ES_READONLY;
        return TRUE;
    case EM_GETSEL: {
        int start = 0, end = 0;
        if (line) {
            start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            end = line->hasSelectedText() ? line->selectionEnd() : start;
        } else if (multi) {
            QTextCursor c = multi->textCursor();
            start = c.selectionStart();
            end = c.selectionEnd();
        }
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // The packed result keeps 16 bits of each position: 70000 comes back as 4464. The two out
        // pointers, either of which may be null, get the full values.
        return MAKELRESULT(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case EM_SETSEL: {
        int len = static_cast<int>(text().size());
        int start = static_cast<int>(static_cast<LONG>(wParam));
        int end = static_cast<int>(static_cast<LONG>(lParam));
        if (start < 0) {
            // No selection: the caret stays where it is.
            if (line)
                line->deselect();
            return 0;
        }
        // With ten characters, 0 and -1 select the whole text (end becomes 10), while 12 and 20
        // both end up at 10, an empty selection at the end.
        if (end < 0 || end > len)
            end = len;
        start = std::min(start, len);
        if (line)
            line->setSelection(start, end - start);
        if (multi) {
            QTextCursor c = multi->textCursor();
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
            multi->setTextCursor(c);
        }
        return 0;
    }
    // No Quiet here, unlike WM_SETTEXT: text inserted in a multi-line edit notifies the parent and
    // is held to the limit.
    case EM_REPLACESEL: {
        QString t = FromWindowsText(reinterpret_cast<const char*>(lParam));
        if (line)
            line->insert(t);
        if (multi)
            multi->insertPlainText(t);
        return 0;
    }
    case EM_GETMODIFY:
        return line ? line->isModified() : multi ? multi->document()->isModified() : 0;
    case EM_SETMODIFY:
        if (line)
            line->setModified(wParam != 0);
        if (multi)
            multi->document()->setModified(wParam != 0);
        return 0;
    case EM_GETLINECOUNT:
        return multi ? LineCount(multi) : 1;
    case EM_LINEINDEX: {
        if (!multi)
            return 0;
        int lineNo = static_cast<int>(static_cast<LONG>(wParam));
        if (lineNo < 0)
            lineNo = multi->textCursor().blockNumber();
        QTextBlock b = multi->document()->findBlockByNumber(lineNo);
        if (!b.isValid())
            return -1;
        // Offsets count CR LF as two characters.
        return b.position() + lineNo;
    }
    case EM_LINELENGTH: {
        if (!multi)
            return text().size();
        int pos = static_cast<int>(static_cast<LONG>(wParam));
        QTextBlock b = pos < 0 ? multi->textCursor().block() : multi->document()->findBlock(pos);
        return b.isValid() ? b.length() - 1 : 0;
    }
    case EM_LINEFROMCHAR: {
        if (!multi)
            return 0;
        int pos = static_cast<int>(static_cast<LONG>(wParam));
        if (pos < 0)
            return multi->textCursor().blockNumber();
        // Undo the CR LF counting: walk the blocks.
        int offset = 0;
        for (QTextBlock b = multi->document()->begin(); b.isValid(); b = b.next()) {
            int next = offset + b.length() + 1; // text, CR, LF
            if (pos < next - 1 || !b.next().isValid())
                return b.blockNumber();
            offset = next - 1;
        }
        return 0;
    }
    case EM_GETLINE: {
        if (!lParam)
            return 0;
        auto* buffer = reinterpret_cast<char*>(lParam);
        // The caller passes the buffer size in the buffer's first two bytes, so it must be read
        // before the copy overwrites it. A line number past the end gives an empty text and 0.
        WORD size = *reinterpret_cast<WORD*>(buffer);
        QString t = multi ? multi->document()->findBlockByNumber(static_cast<int>(wParam)).text() : text();
        std::string s = FromQ(t);
        size_t n = std::min<size_t>(size, s.size());
        std::copy_n(s.data(), n, buffer); // not terminated, as the real control does
        return static_cast<LRESULT>(n);
    }
    case EM_CANUNDO:
        return line ? line->isUndoAvailable() : multi ? multi->document()->isUndoAvailable() : 0;
    case EM_UNDO:
        if (line)
            line->undo();
        if (multi)
            multi->undo();
        return TRUE;
    case EM_SCROLLCARET:
        if (multi)
            multi->ensureCursorVisible();
        return TRUE;
    case WM_SETFOCUS:
        NotifyParent(*w, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(*w, EN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterEditClass() { RegisterBuiltInClass(WC_EDIT, &EditWndProc, &CreateEdit); }

} // namespace platform::ui::detail

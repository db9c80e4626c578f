#pragma once
// Internal: the rich-edit control on a QTextEdit holding plain text with
// character formats.
#include "platform/ui/ControlTarget.h"
#include "platform/ui/RichEdit.h"

#include <QTextEdit>
#include <string>

namespace platform::ui {

class RichEditWidget : public QTextEdit, public ControlTarget {
    Q_OBJECT
public:
    RichEditWidget(QWidget* parent, win::DWORD style);
    win::LRESULT handleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, bool& handled) override;

    // The whole text with "\r\n" line ends, as WM_GETTEXT gives it.
    std::string windowsText() const;
    void setInitialText(const char* text) { setAllText(text); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void setAllText(const char* text);
    void select(long start, long end);
    void getSelection(long& start, long& end) const;
    int lineOf(long position) const;
    void applyFormat(win::UINT scope, const win::CHARFORMATA& format);
    bool filter(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
    void command(win::WORD code);

    win::DWORD eventMask_ = 0;
    long limit_ = 32767;
    bool settingText_ = false;
};

} // namespace platform::ui

#pragma once
// Helpers shared by the built-in controls.
#include "platform/ui/internal/WindowObject.h"

#include <QWidget>

namespace platform::ui::detail {

// Tab stops take the focus from the keyboard, other controls only by a click.
void SetUpControl(Window& window, QWidget* widget);
// WM_GETTEXT / WM_GETTEXTLENGTH answers for a text.
win::LRESULT CopyText(const std::string& text, win::WPARAM size, win::LPARAM buffer);
// Text shown for a caption with "&" mnemonics ("&&" is one "&").
QString WithoutMnemonics(const QString& text);
// Suppresses notifications while the control is changed by a message.
struct Quiet {
    explicit Quiet(int& counter) : c(counter) { ++c; }
    ~Quiet() { --c; }
    int& c;
};
// Paints an owner-drawn control by WM_DRAWITEM to its parent.
void PaintOwnerDrawn(Window& control, QWidget* widget, win::UINT ctlType, win::UINT state);
// The dialog a control belongs to (its parent when that is a dialog).
Window* DialogOf(Window& control);

} // namespace platform::ui::detail

/*
 * Helpers shared by control widgets: focus setup, text replies, mnemonic removal, owner drawing
 * and finding the enclosing dialog. Owner drawing is the one with an order to keep: the parent
 * paints through a device context first, then the window's surface is copied to the widget.
 */
#include "platform/ui/internal/ControlSupport.h"

#include "platform/ui/internal/GdiObjects.h"

#include <QPainter>

#include <algorithm>

using namespace win;

namespace platform::ui::detail {

void SetUpControl(Window& w, QWidget* widget) {
    if (widget->focusPolicy() != Qt::NoFocus)
        widget->setFocusPolicy((w.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
}

LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
    if (size == 0 || !buffer)
        return 0;
    char* out = reinterpret_cast<char*>(buffer);
    // One byte is kept for the terminator: size 4 with "Hello" copies "Hel" and returns 3.
    size_t n = std::min<size_t>(size - 1, text.size());
    std::copy_n(text.data(), n, out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

// A doubled ampersand becomes one and a single one is dropped, so "&Save && Exit" gives "Save &
// Exit".
QString WithoutMnemonics(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

void PaintOwnerDrawn(Window& w, QWidget* widget, UINT ctlType, UINT state) {
    // Holds the window object while the parent's handler runs, since that handler can do anything,
    // including destroying the control.
    std::shared_ptr<Window> keep = Hold(w.handle);
    HDC hdc = OpenWindowDc(w);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ctlType;
    dis.CtlID = static_cast<UINT>(w.id);
    dis.itemID = 0;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state | (widget->isEnabled() ? 0 : ODS_DISABLED) | (widget->hasFocus() ? ODS_FOCUS : 0);
    dis.hwndItem = w.handle;
    dis.hDC = hdc;
    dis.rcItem = RECT{0, 0, widget->width(), widget->height()};
    w.painting = true;
    if (w.parent)
        SendMessageA(w.parent, WM_DRAWITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&dis));
    w.painting = false;
    ReleaseDC(w.handle, hdc);
    QPainter p(widget);
    p.drawImage(0, 0, w.surface);
}

Window* DialogOf(Window& control) {
    Window* p = Find(control.parent);
    return p && p->isDialog ? p : nullptr;
}

} // namespace platform::ui::detail

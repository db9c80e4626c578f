// Static controls: text, pictures, frames and owner-drawn swatches.
#include "platform/ui/internal/ControlSupport.h"
#include "platform/ui/ImageListData.h"
#include "platform/ui/internal/GdiObjects.h"
#include "platform/ui/internal/Picture.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

#include <cstdlib>
#include <string>

using namespace win;

namespace platform::ui::detail {

namespace {

// The type is a number in the low style bits, not a set of flags, so it must be compared as a
// whole: SS_ICON (3) contains the bits of both SS_CENTER (1) and SS_RIGHT (2).
DWORD TypeOf(const Window& w) { return w.style & SS_TYPEMASK; }

// Keeps the handle rather than a Window pointer and looks it up at each paint, so nothing is drawn
// once the window is gone.
class OwnerDrawStatic : public QWidget {
public:
    OwnerDrawStatic(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (Window* w = Find(hwnd_))
            PaintOwnerDrawn(*w, this, ODT_STATIC, 0);
    }

private:
    HWND hwnd_;
};

// Reports clicks to the parent, but only with SS_NOTIFY. The window is looked up after the base
// class has handled the event, as it may no longer exist.
class StaticLabel : public QLabel {
public:
    StaticLabel(HWND hwnd, QWidget* parent) : QLabel(parent), hwnd_(hwnd) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        Window* w = Find(hwnd_);
        // Letting go outside the label cancels the click.
        if (w && (w->style & SS_NOTIFY) && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            NotifyParent(*w, STN_CLICKED);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QLabel::mouseDoubleClickEvent(e);
        Window* w = Find(hwnd_);
        if (w && (w->style & SS_NOTIFY))
            NotifyParent(*w, STN_DBLCLK);
    }

private:
    HWND hwnd_;
};

// Changes just what is shown; w.text keeps the text as it was set, so WM_GETTEXT returns it
// unaltered.
void ShowText(Window& w, QLabel* label) {
    QString t = ToQ(w.text);
    label->setText((w.style & SS_NOPREFIX) ? t : WithoutMnemonics(t));
}

// A picture static of a template names its bitmap or icon resource in its
// text ("#234"). Unless told to scale the picture to the control
// (SS_REALSIZECONTROL) or centre it (SS_CENTERIMAGE), the control takes the
// picture's size, as Windows sizes it.
void ShowResourcePicture(Window& w, QLabel* label) {
    // With no name there is nothing to load, and the label stays empty until STM_SETIMAGE or
    // STM_SETICON gives it a picture.
    if (w.text.empty())
        return;
    const char* name = w.text.c_str();
    // Both "#234" and "234" become the resource number 234. A text that is not all digits is used
    // whole as a name, including a leading "#". The pointer goes into w.text, which must not
    // change before the picture is loaded.
    std::string number = w.text[0] == '#' ? w.text.substr(1) : w.text;
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
        name = MAKEINTRESOURCEA(std::atoi(number.c_str()));
    QPixmap pixmap;
    if (TypeOf(w) == SS_BITMAP) {
        pixmap = QPixmap::fromImage(DrawBitmapResource(name));
    } else {
        int size = GetSystemMetrics(SM_CXICON);
        pixmap = platform::ui::IconResource(name).pixmap(size, size);
    }
    // A resource that gives no picture leaves the label's size and scaling alone.
    if (pixmap.isNull())
        return;
    if (w.style & SS_REALSIZECONTROL)
        label->setScaledContents(true);
    label->setPixmap(pixmap);
    if (!(w.style & (SS_REALSIZECONTROL | SS_CENTERIMAGE))) {
        // The frame lies around the picture: a 100 by 50 bitmap with a frame 1 wide makes the
        // control 102 by 52.
        int frame = label->frameWidth();
        label->setFixedSize(pixmap.size() + QSize(2 * frame, 2 * frame));
    }
}

// Picks the Qt widget for the style's type. Only the default branch makes a label, so the window
// procedure must be ready for a widget that cannot show text or a picture.
QWidget* CreateStatic(Window& w, QWidget* parent) {
    DWORD type = TypeOf(w);
    QWidget* widget = nullptr;
    switch (type) {
    case SS_OWNERDRAW:
        widget = new OwnerDrawStatic(w.handle, parent);
        break;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
        auto* f = new QFrame(parent);
        // Without this the palette colour set below would not be painted as the rectangle's
        // background.
        f->setAutoFillBackground(true);
        QPalette pal = f->palette();
        pal.setColor(QPalette::Window, type == SS_BLACKRECT ? Qt::black : type == SS_GRAYRECT ? Qt::gray : Qt::white);
        f->setPalette(pal);
        widget = f;
        break;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDFRAME: {
        auto* f = new QFrame(parent);
        f->setFrameStyle(QFrame::Box | (type == SS_ETCHEDFRAME ? QFrame::Sunken : QFrame::Plain));
        widget = f;
        break;
    }
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT: {
        auto* f = new QFrame(parent);
        f->setFrameStyle((type == SS_ETCHEDHORZ ? QFrame::HLine : QFrame::VLine) | QFrame::Sunken);
        widget = f;
        break;
    }
    default: {
        auto* label = new StaticLabel(w.handle, parent);
        label->setTextFormat(Qt::PlainText);
        Qt::Alignment a = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
        a |= (w.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        // Pictures replace the text alignment altogether: centred both ways with SS_CENTERIMAGE,
        // otherwise at the top left.
        if (type == SS_BITMAP || type == SS_ICON)
            a = (w.style & SS_CENTERIMAGE) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop);
        label->setAlignment(a);
        // The three plain text types wrap; the other types handled here stay on one line.
        label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
        if (type != SS_BITMAP && type != SS_ICON)
            ShowText(w, label);
        // The frame comes before the picture, because ShowResourcePicture adds the frame width to
        // the control's size.
        if (w.style & SS_SUNKEN)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (type == SS_BITMAP || type == SS_ICON)
            ShowResourcePicture(w, label);
        widget = label;
        break;
    }
    }
    widget->setFocusPolicy(Qt::NoFocus);
    // Every window hears the mouse move over it, buttons held or not (a
    // dialog that draws into a static, such as a map, follows the cursor).
    widget->setMouseTracking(true);
    return widget;
}

// Handles text and image messages and leaves the rest to DefWindowProcA. A window without a widget
// answers 0 to everything.
LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MarkDefaultReached(hwnd);
    Window* w = Find(hwnd);
    if (!w || !w->widget)
        return 0;
    // Null for rectangles, frames and owner-drawn statics; these store their text and are
    // repainted instead.
    auto* label = qobject_cast<QLabel*>(w->widget.data());
    switch (msg) {
    case WM_SETTEXT:
        // A null pointer clears the text. For a bitmap or icon static the new text is stored but
        // does not load another picture.
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (label && TypeOf(*w) != SS_BITMAP && TypeOf(*w) != SS_ICON)
            ShowText(*w, label);
        else
            w->widget->update();
        return TRUE;
    case WM_GETTEXT:
        return CopyText(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case STM_SETIMAGE:
    case STM_SETICON: {
        LONG_PTR old = w->extra[-1000];
        // The two messages share one slot but pass the handle differently: STM_SETICON in wParam,
        // STM_SETIMAGE in lParam. The previous handle is returned, so the caller can still release
        // it.
        w->extra[-1000] = msg == STM_SETICON ? static_cast<LONG_PTR>(wParam) : lParam;
        if (label) {
            QImage* img = BitmapImage(reinterpret_cast<HBITMAP>(w->extra[-1000]));
            // A handle with no image behind it clears the label. The pixmap is made from the image
            // at this moment, so drawing into the bitmap later shows only after it is set again.
            label->setPixmap(img ? QPixmap::fromImage(*img) : QPixmap());
        }
        return old;
    }
    case STM_GETIMAGE:
    case STM_GETICON:
        return w->extra[-1000];
    case WM_PAINT:
        // The Qt widget paints itself through its own paint event, so there is nothing to do here.
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// Ties the class name to the procedure and the widget factory above; static controls cannot be
// created as such before this has run.
void RegisterStaticClass() { RegisterBuiltInClass(WC_STATIC, &StaticWndProc, &CreateStatic); }

} // namespace platform::ui::detail

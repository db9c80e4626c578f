// The window classes of the common controls, the rich edit and the MDI
// client: each class procedure hands its messages to the control's widget.
#include "platform/ui/CommonControls.h"

#include "platform/ui/ListViewWidget.h"
#include "platform/ui/MdiClientWidget.h"
#include "platform/ui/ProgressWidget.h"
#include "platform/ui/RichEditWidget.h"
#include "platform/ui/ScrollBarWidget.h"
#include "platform/ui/StatusBarWidget.h"
#include "platform/ui/TabControlWidget.h"
#include "platform/ui/ToolbarWidget.h"
#include "platform/ui/TooltipWidget.h"
#include "platform/ui/TrackBarWidget.h"
#include "platform/ui/TreeViewWidget.h"
#include "platform/ui/internal/ControlSupport.h"
#include "platform/ui/internal/WindowObject.h"

namespace platform::ui {

using namespace win;

namespace {

// Serves every class registered below. The widget sees each message first and sets handled if its
// result counts; otherwise that result is dropped and DefWindowProcA answers. A missing widget, or
// one that is not a ControlTarget, also ends up there.
LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    detail::MarkDefaultReached(hwnd);
    if (auto* target = dynamic_cast<ControlTarget*>(detail::WidgetOf(hwnd))) {
        bool handled = false;
        LRESULT result = target->handleMessage(msg, wParam, lParam, handled);
        if (handled)
            return result;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Gives a control its handle and its ways to the parent window.
template <typename W> W* Wire(detail::Window& w, W* widget) {
    // The widget's constructor has already run at this point, so a control must not use hwnd, id,
    // notify or toParent while it is being built. They are all set before SetUpControl receives
    // the widget.
    widget->hwnd = w.handle;
    widget->id = static_cast<UINT_PTR>(w.id);
    HWND self = w.handle;
    // Captures the handle rather than the Window reference, because the callback may run after the
    // window is gone. It then returns 0 without sending anything.
    widget->notify = [self](NMHDR& hdr) -> LRESULT {
        detail::Window* window = detail::Find(self);
        return window ? detail::NotifyParentNm(*window, &hdr, hdr.code) : 0;
    };
    // Sends a plain message to the parent or owner, and returns 0 if the window or its parent is
    // missing.
    widget->toParent = [self](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        detail::Window* window = detail::Find(self);
        HWND parent = window ? detail::ParentOrOwner(*window) : nullptr;
        return parent ? SendMessageA(parent, msg, wParam, lParam) : 0;
    };
    detail::SetUpControl(w, widget);
    // Returned with its own type, so that the creators can go on setting up the control.
    return widget;
}

QWidget* CreateListView(detail::Window& w, QWidget* parent) {
    auto* list = Wire(w, new ListViewWidget(parent, w.style));
    return list;
}
QWidget* CreateTreeView(detail::Window& w, QWidget* parent) { return Wire(w, new TreeViewWidget(parent, w.style)); }
QWidget* CreateTabControl(detail::Window& w, QWidget* parent) { return Wire(w, new TabControlWidget(parent, w.style)); }
QWidget* CreateProgress(detail::Window& w, QWidget* parent) { return Wire(w, new ProgressWidget(parent, w.style)); }
QWidget* CreateToolbar(detail::Window& w, QWidget* parent) {
    auto* bar = Wire(w, new ToolbarWidget(parent, w.style));
    // A click on the toolbar must not take the keyboard focus from the window being worked in. Set
    // after Wire, so it holds whatever SetUpControl did.
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}
QWidget* CreateStatusBar(detail::Window& w, QWidget* parent) {
    auto* bar = Wire(w, new StatusBarWidget(parent, w.style));
    bar->setFocusPolicy(Qt::NoFocus);
    // The window text was given before the widget existed, so it is handed over here.
    bar->setInitialText(w.text);
    return bar;
}
QWidget* CreateRichEdit(detail::Window& w, QWidget* parent) {
    auto* edit = Wire(w, new RichEditWidget(parent, w.style));
    if (!w.text.empty())
        edit->setInitialText(w.text.c_str());
    return edit;
}
QWidget* CreateMdiClient(detail::Window& w, QWidget* parent) { return Wire(w, new MdiClientWidget(parent, w.style)); }
QWidget* CreateScrollBar(detail::Window& w, QWidget* parent) { return Wire(w, new ScrollBarWidget(parent, w.style)); }
QWidget* CreateTrackBar(detail::Window& w, QWidget* parent) { return Wire(w, new TrackBarWidget(parent, w.style)); }
QWidget* CreateTooltip(detail::Window& w, QWidget* parent) {
    auto* tip = Wire(w, new TooltipWidget(parent, w.style));
    tip->setFocusPolicy(Qt::NoFocus);
    return tip;
}

} // namespace

// Ties each class name to its creator, with ControlProc as the common procedure. A new control
// needs a creator that goes through Wire and a line here. Only the list and tree views ask for
// CS_DBLCLKS.
void RegisterCommonControlClasses() {
    detail::RegisterBuiltInClass(WC_LISTVIEWA, &ControlProc, &CreateListView, CS_DBLCLKS);
    detail::RegisterBuiltInClass(WC_TREEVIEWA, &ControlProc, &CreateTreeView, CS_DBLCLKS);
    detail::RegisterBuiltInClass(WC_TABCONTROLA, &ControlProc, &CreateTabControl);
    detail::RegisterBuiltInClass(PROGRESS_CLASSA, &ControlProc, &CreateProgress);
    detail::RegisterBuiltInClass(TOOLBARCLASSNAMEA, &ControlProc, &CreateToolbar);
    detail::RegisterBuiltInClass(STATUSCLASSNAMEA, &ControlProc, &CreateStatusBar);
    detail::RegisterBuiltInClass(RICHEDIT_CLASSA, &ControlProc, &CreateRichEdit);
    // A second class name for the same rich edit widget; programs may create it under either.
    detail::RegisterBuiltInClass(RICHEDIT_CLASS10A, &ControlProc, &CreateRichEdit);
    detail::RegisterBuiltInClass(MDICLIENT_CLASSA, &ControlProc, &CreateMdiClient);
    detail::RegisterBuiltInClass(SCROLLBAR_CLASSA, &ControlProc, &CreateScrollBar);
    detail::RegisterBuiltInClass(TOOLTIPS_CLASSA, &ControlProc, &CreateTooltip);
    detail::RegisterBuiltInClass(TRACKBAR_CLASSA, &ControlProc, &CreateTrackBar);
}

} // namespace platform::ui

namespace win {

void InitCommonControls() { platform::ui::detail::EnsureBuiltInClasses(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    // A structure smaller than this layer's own is refused. dwICC is not looked at: the call makes
    // sure of all built-in classes, whatever the mask asks for.
    if (!init || init->dwSize < sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    platform::ui::detail::EnsureBuiltInClasses();
    return TRUE;
}

// Creates the bar with no size, and always as a child. For a child window the menu argument
// carries the control id.
HWND CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id) {
    return CreateWindowExA(0, STATUSCLASSNAMEA, text, static_cast<DWORD>(style) | WS_CHILD, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

// Creates the bar and then sets it up by messages, in the order that toolbars expect: sizes,
// images, buttons, layout. The last parameter, the size of the caller's button structure, is
// ignored, so buttons must point to this layer's TBBUTTON.
HWND CreateToolbarEx(HWND parent, DWORD style, UINT id, int bitmaps, HINSTANCE instance, UINT_PTR bitmapId,
                     const TBBUTTON* buttons, int buttonCount, int buttonWidth, int buttonHeight, int bitmapWidth,
                     int bitmapHeight, UINT) {
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, style | WS_CHILD, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
    if (!bar)
        return nullptr;
    // The image size has to be known before TB_ADDBITMAP cuts the bitmap into images. If either
    // measure is 0 or less, the control keeps its default.
    if (bitmapWidth > 0 && bitmapHeight > 0)
        SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(static_cast<WORD>(bitmapWidth), static_cast<WORD>(bitmapHeight)));
    if (buttonWidth > 0 && buttonHeight > 0)
        SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(static_cast<WORD>(buttonWidth), static_cast<WORD>(buttonHeight)));
    TBADDBITMAP add;
    // By the Win32 rule, a null instance means that nID holds a bitmap handle instead of a
    // resource id.
    add.hInst = instance;
    add.nID = bitmapId;
    SendMessageA(bar, TB_ADDBITMAP, static_cast<WPARAM>(bitmaps), reinterpret_cast<LPARAM>(&add));
    if (buttons && buttonCount > 0)
        SendMessageA(bar, TB_ADDBUTTONSA, static_cast<WPARAM>(buttonCount), reinterpret_cast<LPARAM>(buttons));
    // Comes last because the bar was created with no size and its layout depends on the buttons
    // added above.
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    return bar;
}

} // namespace win

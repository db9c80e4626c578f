#pragma once
// Shared pieces of the common controls: the class names of the controls of
// this part of the layer, notification codes they share and the one-time
// initialisation call the editor makes at start-up.
#include "platform/ui/Controls.h"

namespace win {

// Notification codes are negative numbers carried in a UINT.
constexpr UINT NotifyCode(int n) { return static_cast<UINT>(n); }

constexpr UINT NM_RDBLCLK = NotifyCode(-6);

// Control window classes.
inline constexpr const char* WC_LISTVIEWA = "SysListView32";
inline constexpr const char* WC_TREEVIEWA = "SysTreeView32";
inline constexpr const char* WC_TABCONTROLA = "SysTabControl32";
inline constexpr const char* TOOLTIPS_CLASSA = "tooltips_class32";
inline constexpr const char* PROGRESS_CLASSA = "msctls_progress32";
inline constexpr const char* TOOLBARCLASSNAMEA = "ToolbarWindow32";
inline constexpr const char* STATUSCLASSNAMEA = "msctls_statusbar32";
inline constexpr const char* RICHEDIT_CLASSA = "RichEdit20A";
inline constexpr const char* RICHEDIT_CLASS10A = "RICHEDIT";
inline constexpr const char* MDICLIENT_CLASSA = "MDICLIENT";
inline constexpr const char* SCROLLBAR_CLASSA = "ScrollBar";

constexpr DWORD ICC_LISTVIEW_CLASSES = 0x1;
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x2;
constexpr DWORD ICC_BAR_CLASSES = 0x4;
constexpr DWORD ICC_TAB_CLASSES = 0x8;
constexpr DWORD ICC_UPDOWN_CLASS = 0x10;
constexpr DWORD ICC_PROGRESS_CLASS = 0x20;
constexpr DWORD ICC_WIN95_CLASSES = 0xFF;

struct INITCOMMONCONTROLSEX {
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};

// The control classes are registered with the window classes of the layer;
// these calls are kept because the editor makes them at start-up.
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

} // namespace win

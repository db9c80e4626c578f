#pragma once
// The multiple-document frame: an "MDICLIENT" child of the frame holds MDI
// child windows with their own captions; the frame's default procedure keeps
// the client between the frame's toolbar and status bar.
#include "platform/ui/CommonControls.h"
#include "platform/ui/Windows.h"

namespace win {

constexpr UINT WM_MDICREATE = 0x0220;
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_MDISETMENU = 0x0230;
constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;
constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

// lParam of WM_CREATE's CREATESTRUCTA for an MDI client.
struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu = nullptr;
    UINT idFirstChild = 0;
};

// WM_MDICREATE; also the lpCreateParams of an MDI child's CREATESTRUCTA.
struct MDICREATESTRUCTA {
    LPCSTR szClass = nullptr;
    LPCSTR szTitle = nullptr;
    HANDLE hOwner = nullptr;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int cx = CW_USEDEFAULT;
    int cy = CW_USEDEFAULT;
    DWORD style = 0;
    LPARAM lParam = 0;
};

// The default procedure of a frame window that has an MDI client.
LRESULT DefFrameProcA(HWND frame, HWND mdiClient, UINT msg, WPARAM wParam, LPARAM lParam);
// The default procedure of an MDI child window.
LRESULT DefMDIChildProcA(HWND child, UINT msg, WPARAM wParam, LPARAM lParam);
HWND CreateMDIWindowA(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                      HWND mdiClient, HINSTANCE instance, LPARAM lParam);

} // namespace win

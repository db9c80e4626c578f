#pragma once
// Track bar ("msctls_trackbar32"): a slider over a range of whole numbers.
// Its parent hears of every repaint (NM_CUSTOMDRAW, also while the thumb is
// dragged), of the mouse letting it go (NM_RELEASEDCAPTURE), and of each move
// as WM_HSCROLL (WM_VSCROLL when vertical) with the track bar as lParam.
#include "platform/ui/CommonControls.h"
#include "platform/ui/Windows.h"

namespace win {

inline constexpr const char* TRACKBAR_CLASSA = "msctls_trackbar32";

constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETTIC = WM_USER + 4;      // lParam: the position of a tick mark
constexpr UINT TBM_SETPOS = WM_USER + 5;      // wParam: redraw; lParam: the position
constexpr UINT TBM_SETRANGE = WM_USER + 6;    // wParam: redraw; lParam: MAKELONG(min, max)
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7; // wParam: redraw; lParam: min
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8; // wParam: redraw; lParam: max
constexpr UINT TBM_GETNUMTICS = WM_USER + 16;

constexpr UINT NM_CUSTOMDRAW = NotifyCode(-12);
constexpr UINT NM_RELEASEDCAPTURE = NotifyCode(-16);

// TB_* scroll codes of WM_HSCROLL share the scroll bar's numbers.
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_NOTICKS = 0x0010;
constexpr DWORD TBS_BOTH = 0x0008;

} // namespace win

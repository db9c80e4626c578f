#pragma once
// Tooltips: the text request a toolbar (or a tooltip control) sends to its
// parent, TTN_NEEDTEXTA / TTN_GETDISPINFOA, and the tooltip control class.
#include "platform/ui/CommonControls.h"
#include "platform/ui/Windows.h"

namespace win {

constexpr UINT TTN_GETDISPINFOA = NotifyCode(-520);
constexpr UINT TTN_SHOW = NotifyCode(-521);
constexpr UINT TTN_POP = NotifyCode(-522);
constexpr UINT TTN_NEEDTEXTA = TTN_GETDISPINFOA;
constexpr UINT TTN_NEEDTEXT = TTN_NEEDTEXTA;
constexpr UINT TTN_GETDISPINFO = TTN_GETDISPINFOA;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_SUBCLASS = 0x0010;
inline LPSTR const LPSTR_TEXTCALLBACK_TIP = reinterpret_cast<LPSTR>(static_cast<std::intptr_t>(-1));

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_DELTOOLA = WM_USER + 5;
constexpr UINT TTM_UPDATETIPTEXTA = WM_USER + 12;

// The request: the handler copies a text into szText, or points lpszText at
// its own text (which must outlive the call).
struct NMTTDISPINFOA {
    NMHDR hdr;
    LPSTR lpszText = nullptr;
    char szText[80] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
using TOOLTIPTEXTA = NMTTDISPINFOA;
using LPTOOLTIPTEXTA = NMTTDISPINFOA*;

struct TOOLINFOA {
    UINT cbSize = sizeof(TOOLINFOA);
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect;
    HINSTANCE hinst = nullptr;
    LPSTR lpszText = nullptr;
    LPARAM lParam = 0;
};

} // namespace win

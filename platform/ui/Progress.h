#pragma once
// Progress bar ("msctls_progress32") for long work.
#include "platform/ui/CommonControls.h"
#include "platform/ui/Windows.h"

namespace win {

constexpr UINT PBM_SETRANGE = WM_USER + 1; // lParam: MAKELPARAM(min, max)
constexpr UINT PBM_SETPOS = WM_USER + 2;   // returns the previous position
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6; // wParam min, lParam max
constexpr UINT PBM_GETRANGE = WM_USER + 7;   // wParam TRUE: the low end
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;

} // namespace win

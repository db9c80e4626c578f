#pragma once
// Helpers every dialog of the editor uses: edit fields that keep their number
// inside a range, and readers of numbers from dialog controls.
#include "platform/ui/Windows.h"

// What a clamped edit field keeps in its user data; freed with the control.
struct ClampRecord {
    float min = 0;
    float max = 0;
    win::WNDPROC previousProc = nullptr;
    bool busy = false;        // set while the clamp itself rewrites the text
    bool wholeNumber = false; // shown without decimals
};

// Makes the edit control keep its number in [min, max]: when it loses the
// focus its text is rewritten clamped ("%.0f" for whole numbers, else
// "%.2f"), and whoever reads its text gets the clamped number even before.
// A control that cannot be subclassed (none, for one) is reported.
void ClampEditField(win::HWND edit, float min, float max, bool wholeNumber);
// Changes the range of a clamped field; makes a plain edit one.
void SetEditFieldClamp(win::HWND edit, float min, float max, bool wholeNumber);
win::LRESULT ClampEditWndProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// The control's whole number (signed when min is below 0) within [min, max].
// Text that is no number gives min; while min is below 0, a text of "-" signs
// alone counts as 0.
std::int32_t GetDlgItemIntClamped(win::HWND dialog, int id, std::int32_t min, std::int32_t max);
// The control's decimal number (at most 31 characters read), rounded to two
// decimals, within [min, max]; an empty text gives min, other text that is no
// number reads as 0.
float GetDlgItemFloatClamped(win::HWND dialog, int id, float min, float max);

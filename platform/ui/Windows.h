/*
 * Declares in namespace win the Win32-style types, constants and functions that window code is
 * written against. A class is registered with its WNDPROC first, then CreateWindowExA names that
 * class and returns the HWND that later calls take. Queued messages go from GetMessageA or
 * PeekMessageA through TranslateMessage and DispatchMessageA to the window's procedure, while
 * SendMessageA calls for an answer at once; a procedure passes what it does not handle to
 * DefWindowProcA. The inline functions hold no state.
 */
#pragma once
// Windows, window classes, messages, the message loop and timers, on Qt 6
// Widgets (see platform/ui/README.md). Every window has a handle (HWND) that is
// never reused, so a stale handle is simply no longer a window.
#include "platform/WinTypes.h"
#include "platform/ui/GdiTypes.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinMessages.h"
#include "platform/ui/WinStyles.h"

#include <cstdint>

namespace win {

using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using LPCSTR = const char*;
using LPSTR = char*;
using LPVOID = void*;
using ATOM = WORD;
using SHORT = std::int16_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// The low word fills bits 0 to 15 and the high word bits 16 to 31: lo 2 and hi 1 give 0x00010002.
inline WPARAM MAKEWPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
// A negative coordinate travels as its 16-bit pattern, -5 as 0xFFFB, so the receiver must read
// each half back as a signed 16-bit value.
inline LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
inline LRESULT MAKELRESULT(WORD lo, WORD hi) { return static_cast<LRESULT>(MAKELONG(lo, hi)); }

// Resource names: a small number stands for a numbered resource.
inline LPCSTR MAKEINTRESOURCEA(int id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id))); }
// Looks at the pointer's value and never reads through it. Null also passes the test, so callers
// that treat null differently must check for it first.
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

// Filled by GetMessageA or PeekMessageA and then handed on to TranslateMessage and
// DispatchMessageA.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// Registration fails unless lpfnWndProc and lpszClassName are set. The name strings are copied, so
// they need to live only for the duration of the call.
struct WNDCLASSA {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    // May be a string or a number made by MAKEINTRESOURCEA.
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
};

// Both registration calls end up using this form. The size is filled in by default, and
// registration does not check it.
struct WNDCLASSEXA {
    UINT cbSize = sizeof(WNDCLASSEXA);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};

// lParam of WM_CREATE and WM_NCCREATE.
struct CREATESTRUCTA {
    // The last argument of CreateWindowExA, passed through untouched; it is how a creator hands
    // its own object to the new window's procedure.
    LPVOID lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    // Holds the control id instead of a menu when the window is a child, as with the menuOrId
    // argument.
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    // Height precedes width and y precedes x, the reverse of CreateWindowExA's arguments.
    // Initializing by position must follow this order.
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCSTR lpszName = nullptr;
    LPCSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// Window data indices. The values are 64-bit-wide slots here: a window's user
// data, procedure and dialog data hold whole pointers (the 32-bit program
// stored pointers in LONGs, which would truncate them).
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
// The older names are plain aliases, so code using either spelling reaches the same pointer-wide
// slot.
constexpr int GWL_WNDPROC = GWLP_WNDPROC;
constexpr int GWL_HINSTANCE = GWLP_HINSTANCE;
constexpr int GWL_HWNDPARENT = GWLP_HWNDPARENT;
constexpr int GWL_ID = GWLP_ID;
constexpr int GWL_USERDATA = GWLP_USERDATA;
constexpr int DWLP_MSGRESULT = 0;
// Dialog slots are byte offsets. With an 8-byte LRESULT they are 0, 8 and 16, so code must use the
// names and not the offsets 4 and 8 of a 32-bit program.
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = static_cast<int>(2 * sizeof(LRESULT));
constexpr int DWL_MSGRESULT = DWLP_MSGRESULT;
constexpr int DWL_DLGPROC = DWLP_DLGPROC;
constexpr int DWL_USER = DWLP_USER;

// GetWindow relations and GetAncestor kinds.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GA_PARENT = 1;
// Climbs parents up to the top-level window; GA_ROOTOWNER goes on from there through the owners.
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// PeekMessage options.
constexpr UINT PM_NOREMOVE = 0x0000;
// Without this flag the message stays queued and the next peek sees it again.
constexpr UINT PM_REMOVE = 0x0001;

// Standard cursors and icons (pass to LoadCursorA / LoadIconA with a null instance).
inline LPCSTR const IDC_ARROW = MAKEINTRESOURCEA(32512);
// These are numbers in pointer form, not text, and must not be dereferenced. They are inline const
// because a constexpr cannot contain the reinterpret_cast.
inline LPCSTR const IDC_IBEAM = MAKEINTRESOURCEA(32513);
inline LPCSTR const IDC_WAIT = MAKEINTRESOURCEA(32514);
inline LPCSTR const IDC_CROSS = MAKEINTRESOURCEA(32515);
inline LPCSTR const IDC_UPARROW = MAKEINTRESOURCEA(32516);
inline LPCSTR const IDC_SIZENWSE = MAKEINTRESOURCEA(32642);
inline LPCSTR const IDC_SIZENESW = MAKEINTRESOURCEA(32643);
inline LPCSTR const IDC_SIZEWE = MAKEINTRESOURCEA(32644);
inline LPCSTR const IDC_SIZENS = MAKEINTRESOURCEA(32645);
inline LPCSTR const IDC_SIZEALL = MAKEINTRESOURCEA(32646);
inline LPCSTR const IDC_NO = MAKEINTRESOURCEA(32648);
inline LPCSTR const IDC_HAND = MAKEINTRESOURCEA(32649);
inline LPCSTR const IDC_APPSTARTING = MAKEINTRESOURCEA(32650);
// Same number as IDC_ARROW; only the choice of LoadIconA or LoadCursorA tells them apart.
inline LPCSTR const IDI_APPLICATION = MAKEINTRESOURCEA(32512);

// System metrics and colours.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
// A separate numbering for GetSysColor. Values overlap the SM_ ones, so passing one to
// GetSystemMetrics compiles but asks for something else.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;

// ---- Window classes ----
ATOM RegisterClassA(const WNDCLASSA* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
// Takes a name only; an atom gives FALSE. Windows of the class may still exist and keep their
// description.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* out);
// The strings in the result belong to the registered class, so the caller must not free them. The
// instance is ignored.
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* out);
int GetClassNameA(HWND hwnd, LPSTR buffer, int size);
HINSTANCE GetModuleHandleA(LPCSTR moduleName);

// ---- Creating and destroying ----
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menuOrId, instance, param);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// ---- Procedures and window data ----
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Used after replacing GWLP_WNDPROC, to pass a message on to the procedure that was there before.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
// Value and result are LONG_PTR despite the older name, so pointers pass whole. Storing the result
// in a LONG would cut them.
inline LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value) { return SetWindowLongPtrA(hwnd, index, value); }
inline LONG_PTR GetWindowLongA(HWND hwnd, int index) { return GetWindowLongPtrA(hwnd, index); }

// ---- Text, state, geometry ----
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
// Leaves out the closing zero, so a buffer for GetWindowTextA needs one byte more than this.
int GetWindowTextLengthA(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable); // returns whether it was disabled before
BOOL IsWindowEnabled(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command); // returns whether it was visible before
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* rect); // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL BringWindowToTop(HWND hwnd);

// ---- Relations and finding ----
HWND GetParent(HWND hwnd); // the parent of a child window, else the owner
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetAncestor(HWND hwnd, UINT kind);
HWND GetDesktopWindow();
BOOL IsChild(HWND parent, HWND hwnd);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam); // all descendants, in z-order
// The callback returns FALSE to stop the enumeration early.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);                   // top-level windows
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
HWND FindWindowA(LPCSTR className, LPCSTR windowName); // either may be null
// Passing the previous result as childAfter continues the search behind it; null starts at the
// first child.
HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
HWND WindowFromPoint(POINT screenPoint);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);
DWORD GetCurrentThreadId();

// ---- Focus, activation, capture, cursor, keys ----
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor); // applies until the next SetCursor
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// SHORT is signed, so a key that is down gives a negative value and can be tested with "< 0".
SHORT GetKeyState(int virtualKey);      // high bit: down
SHORT GetAsyncKeyState(int virtualKey); // high bit: down
int GetSystemMetrics(int index);
DWORD GetSysColor(int index);
BOOL MessageBeep(UINT type);

// ---- Messages and the loop ----
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, so anything lParam points to must outlive the caller's
// scope. SendMessageA does not have this limit, as it waits for the result.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// The zero result is what ends a message loop. Passing 0 for both filters accepts all messages.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax); // 0 on WM_QUIT
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// Call it before TranslateMessage and DispatchMessageA, and skip both when it returns TRUE, or the
// message would be handled twice.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
BOOL InSendMessage();

// ---- Timers ----
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
// Needs the same window and id that identify the timer.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Rectangles ----
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
// The left and top edges are inside, the right and bottom ones outside: a rectangle from 0 to 10
// contains 9 but not 10.
BOOL PtInRect(const RECT* rect, POINT point);
BOOL IsRectEmpty(const RECT* rect);
// Returns FALSE and an empty rectangle when the two do not overlap; ones that merely share an edge
// do not.
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);

} // namespace win

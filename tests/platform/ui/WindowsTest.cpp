/*
 * Checks that windows, dialogs, subclassed controls, input and cursors answer the Win32 calls as a
 * Windows program expects, with Qt underneath. Most tests create windows of a class whose
 * procedure writes its lifecycle messages to the running test's log, through a global pointer that
 * is set before the test and cleared after it. The subclassing tests keep the replaced procedure
 * in one shared global, which their replacements forward to, so only one subclass can be in use at
 * a time. Helpers from the ui namespace play the user: they type, click, leave controls and drive
 * modal dialogs.
 */
#include "platform/ui/WinUser.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/Resources.h"

#include <QApplication>
#include <QCursor>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Points to the log of the running test. It is null between tests, and messages arriving then are
// not recorded.
std::vector<std::string>* trace = nullptr;

// Adds an entry such as "close top". The caption is read at the moment of the message, so a
// renamed window appears under its new name.
void Note(HWND hwnd, const char* what) {
    char text[64] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    if (trace)
        trace->push_back(std::string(what) + " " + text);
}

// Logs the lifecycle messages and leaves the remaining ones to the default procedure.
LRESULT TraceWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // Keeps the last argument of CreateWindowExA with the window, the usual way for a program
        // to attach its own data.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        Note(hwnd, "create");
        return 0;
    }
    case WM_DESTROY:
        Note(hwnd, "destroy");
        return 0;
    case WM_NCDESTROY:
        Note(hwnd, "ncdestroy");
        return 0;
    case WM_CLOSE:
        Note(hwnd, "close");
        // Goes on to DefWindowProcA, whose answer to WM_CLOSE is to destroy the window; returning
        // 0 here would keep it open.
        break;
    case WM_SHOWWINDOW:
        // wParam is nonzero when the window is about to be shown and zero when it is about to be
        // hidden.
        Note(hwnd, wParam ? "show" : "hide");
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class Windows : public ::testing::Test {
protected:
    // Registers the class once for the whole suite, because a second registration under the same
    // name fails.
    static void SetUpTestSuite() {
        WNDCLASSA wc;
        wc.lpfnWndProc = &TraceWndProc;
        wc.lpszClassName = "TraceClass";
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        RegisterClassA(&wc);
    }
    void SetUp() override { trace = &log; }
    void TearDown() override {
        // The pointer is cleared before the leftover events run, so these cannot add entries to a
        // log that is about to go away.
        trace = nullptr;
        ui::ProcessEvents();
    }
    std::vector<std::string> log;
};

TEST_F(Windows, CreateAndDestroyFollowThePlatformOrder) {
    // Only the address matters: it has to come back unchanged from the window's user data.
    int block = 5;
    HWND top = CreateWindowExA(0, "TraceClass", "top", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr, nullptr, &block);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(top, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&block));
    // For a child window the menu argument carries the control id, here 7.
    HWND child = CreateWindowExA(0, "TraceClass", "child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top,
                                 reinterpret_cast<HMENU>(7), nullptr, nullptr);
    // A popup has no parent, so the same argument makes top its owner instead.
    HWND owned = CreateWindowExA(0, "TraceClass", "owned", WS_POPUP, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    // Drops the three create entries, so that the comparison starts with the closing.
    log.clear();
    SendMessageA(top, WM_CLOSE, 0, 0); // DefWindowProc destroys it
    // Owned windows are gone completely before the owner hears WM_DESTROY. A parent hears
    // WM_DESTROY before its children but WM_NCDESTROY after them, so it can still reach its
    // children in the first and is the last to go in the second.
    std::vector<std::string> expected = {"close top",     "destroy owned", "ncdestroy owned", "destroy top",
                                         "destroy child", "ncdestroy child", "ncdestroy top"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(Windows, CreateFailsForAnUnknownClassOrAChildWithoutParent) {
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    // The class is known here; what is missing is the parent that WS_CHILD requires.
    EXPECT_EQ(CreateWindowExA(0, "TraceClass", "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Windows, FindsWindowsByClassAndCaptionAndWalksChildren) {
    HWND top = CreateWindowExA(0, "TraceClass", "Finder Window", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND a = CreateWindowExA(0, "Button", "A", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    HWND b = CreateWindowExA(0, "Edit", "B", WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, top, reinterpret_cast<HMENU>(2), nullptr, nullptr);
    // Class names compare without regard to case. The class alone does not single out one window,
    // so only the existence of a match is checked.
    EXPECT_EQ(FindWindowA("traceclass", nullptr) != nullptr, true);
    EXPECT_EQ(FindWindowA(nullptr, "Finder Window"), top);
    // When both a class and a caption are given, both have to match.
    EXPECT_EQ(FindWindowA("TraceClass", "Nothing like it"), nullptr);
    EXPECT_EQ(FindWindowExA(top, nullptr, "Edit", nullptr), b);
    // Children are walked in the order of their creation: A first, then B.
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    std::vector<HWND> seen;
    // The callback captures nothing, so the list travels through the LPARAM. Returning TRUE
    // continues the walk; FALSE would end it after the first child.
    EnumChildWindows(top, [](HWND h, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, (std::vector<HWND>{a, b}));
    char cls[32];
    GetClassNameA(b, cls, sizeof cls);
    EXPECT_STREQ(cls, "Edit");
    ShowWindow(top, SW_SHOWNORMAL);
    ui::ProcessEvents();
    // B covers 20 to 30 across and 0 to 10 down, so 25, 5 falls inside it and misses A, which ends
    // at 10. WindowFromPoint takes screen coordinates, hence the conversion.
    POINT p{25, 5};
    ClientToScreen(top, &p);
    EXPECT_EQ(WindowFromPoint(p), b);
    DestroyWindow(top);
    // Destroying the parent takes its children along.
    EXPECT_FALSE(IsWindow(a));
}

TEST_F(Windows, TextEnabledStateVisibilityAndGeometry) {
    HWND top = CreateWindowExA(0, "TraceClass", "geo", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "TraceClass", "kid", WS_CHILD, 5, 6, 70, 40, top, nullptr, nullptr, nullptr);
    SetWindowTextA(top, "renamed");
    char text[32];
    // The answer counts the characters without the terminator: 7 for "renamed".
    EXPECT_EQ(GetWindowTextA(top, text, sizeof text), 7);
    EXPECT_STREQ(text, "renamed");
    EXPECT_EQ(GetWindowTextLengthA(top), 7);
    // The child was created without WS_VISIBLE and stays hidden until it is shown itself.
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(top, SW_SHOW);
    ShowWindow(child, SW_SHOW);
    ShowWindow(child, SW_SHOW); // already shown: no second WM_SHOWWINDOW
    EXPECT_TRUE(IsWindowVisible(child));
    // The caption had changed by the time of the show, so the first and third entries name the
    // same window differently.
    EXPECT_EQ(log, (std::vector<std::string>{"create geo", "create kid", "show renamed", "show kid"}));
    EXPECT_TRUE(GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE);
    // EnableWindow returns whether the window was disabled before the call, not whether it
    // succeeded: FALSE the first time and TRUE when it is enabled again.
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(child, TRUE));
    RECT r;
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 70);
    EXPECT_EQ(r.bottom, 40);
    MoveWindow(child, 10, 12, 80, 30, TRUE);
    RECT wr, pr;
    GetWindowRect(child, &wr);
    GetWindowRect(top, &pr);
    POINT origin{0, 0};
    // A child is placed relative to its parent's client area, while GetWindowRect answers in
    // screen coordinates. Subtracting the client origin gives back 10 and 12.
    ClientToScreen(top, &origin);
    EXPECT_EQ(wr.left - origin.x, 10);
    EXPECT_EQ(wr.top - origin.y, 12);
    EXPECT_EQ(wr.right - wr.left, 80);
    DestroyWindow(top);
}

TEST_F(Windows, APlacementMadeBeforeTheFirstShowMeansTheOuterSize) {
    // As if a window manager had framed a window already: 8 + 8 wide, 30 + 8 high.
    ui::SetKnownFrameExtra(16, 38);
    HWND top = CreateWindowExA(0, "TraceClass", "placed", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    // The window has not been shown yet, but 300 by 200 already has to count as the size including
    // the frame. That leaves 300 - 16 = 284 by 200 - 38 = 162 for the client area.
    MoveWindow(top, 40, 50, 300, 200, TRUE);
    RECT outer, client;
    GetWindowRect(top, &outer);
    GetClientRect(top, &client);
    // The frame size is shared by all windows, so it is put back as soon as the rectangles have
    // been read.
    ui::SetKnownFrameExtra(0, 0);
    // What is read back is what was placed, so storing and applying a
    // placement does not grow the window by its frame.
    EXPECT_EQ(outer.right - outer.left, 300);
    EXPECT_EQ(outer.bottom - outer.top, 200);
    EXPECT_EQ(client.right, 300 - 16);
    EXPECT_EQ(client.bottom, 200 - 38);
    // A window without a caption gets no frame.
    HWND bare = CreateWindowExA(0, "TraceClass", "bare", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // The same frame size applies again, yet the client area must keep the full 120 by 90.
    ui::SetKnownFrameExtra(16, 38);
    MoveWindow(bare, 0, 0, 120, 90, TRUE);
    GetClientRect(bare, &client);
    ui::SetKnownFrameExtra(0, 0);
    EXPECT_EQ(client.right, 120);
    EXPECT_EQ(client.bottom, 90);
    DestroyWindow(bare);
    DestroyWindow(top);
}

// A modal dialog depends on this: its owner is disabled while the dialog, which it owns, must go
// on taking input.
TEST_F(Windows, DisablingAWindowLeavesTheWindowsItOwnsEnabled) {
    HWND owner = CreateWindowExA(0, "TraceClass", "owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND part = CreateWindowExA(0, "Button", "part", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, owner, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    HWND owned = CreateWindowExA(0, "TraceClass", "owned", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
    HWND ownedPart = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, owned, reinterpret_cast<HMENU>(2), nullptr, nullptr);
    EXPECT_FALSE(EnableWindow(owner, FALSE));
    EXPECT_FALSE(IsWindowEnabled(owner));
    // The disabled state also shows in the style bits, for programs that read them there.
    EXPECT_TRUE(GetWindowLongPtrA(owner, GWL_STYLE) & WS_DISABLED);
    EXPECT_TRUE(IsWindowEnabled(owned));
    EXPECT_TRUE(IsWindowEnabled(ownedPart));
    EXPECT_TRUE(EnableWindow(owner, TRUE));
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The owner's own child has to be usable again as well once the owner is enabled.
    EXPECT_TRUE(IsWindowEnabled(part));
    DestroyWindow(owner);
}

TEST_F(Windows, AModalDialogDisablesItsOwnerWhileItRuns) {
    std::string error;
    ASSERT_TRUE(platform::ui::AddResourceScript("925 DIALOG 0, 0, 60, 30\nSTYLE WS_POPUP\nBEGIN\nEND\n", &error)) << error;
    // Static, so that the driver below can use them without capturing anything.
    static HWND owner = nullptr;
    static BOOL enabledDuring = TRUE;
    owner = CreateWindowExA(0, "TraceClass", "owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    // Takes the user's place while the dialog is up: it notes whether the owner is enabled and
    // then ends the dialog. Without EndDialog the modal call below would not return.
    auto previous = ui::SetDialogDriver([](HWND d) {
        enabledDuring = IsWindowEnabled(owner);
        EndDialog(d, 3);
    });
    // The call returns the value given to EndDialog, so 3 shows that the driver ended this dialog.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(925), owner, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0), 3);
    // Puts back the earlier driver, so that later dialogs are not ended by this one.
    ui::SetDialogDriver(previous);
    EXPECT_FALSE(enabledDuring);
    // The owner must be usable again by the time the modal call has returned.
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// Programs may keep handles longer than their windows live, so calls on a dead handle have to fail
// quietly with zero, FALSE or null.
TEST_F(Windows, StaleHandlesAreNoLongerWindows) {
    HWND h = CreateWindowExA(0, "TraceClass", "gone", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(h);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(SendMessageA(h, WM_USER + 1, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(h, WM_USER + 1, 0, 0));
    EXPECT_EQ(GetDlgItem(h, 1), nullptr);
    EXPECT_FALSE(SetWindowTextA(h, "x"));
    // Created right after the other window was destroyed, when reuse of the handle would be most
    // likely. A reused one would send messages meant for the old window to the new one.
    HWND again = CreateWindowExA(0, "TraceClass", "new", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(again, h); // handles are never reused
    DestroyWindow(again);
}

TEST_F(Windows, ClonedDialogClassKeepsTheDialogBehaviour) {
    WNDCLASSA wc;
    // "#32770" is the class name of standard dialogs. The call fills in the whole class, so
    // changing the name and icon is enough to make a variant.
    ASSERT_TRUE(GetClassInfoA(nullptr, "#32770", &wc));
    wc.lpszClassName = "MonitorClassForTest";
    wc.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(131));
    ASSERT_NE(RegisterClassA(&wc), 0);
    EXPECT_EQ(RegisterClassA(&wc), 0); // a second registration fails
    std::string error;
    // The CLASS line makes the dialog use the class registered above, which therefore has to exist
    // before the dialog is created.
    ASSERT_TRUE(platform::ui::AddResourceScript(R"(
910 DIALOG 0, 0, 100, 50
STYLE WS_POPUP | WS_CAPTION
CAPTION "Monitor"
CLASS "MonitorClassForTest"
BEGIN
    PUSHBUTTON "Cancel", IDCANCEL, 10, 10, 40, 14
END)", &error)) << error;
    static int inits = 0;
    // A static keeps its value when the test is repeated in one process, so it starts again from
    // zero here.
    inits = 0;
    HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(910), nullptr, [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG)
            ++inits;
        return FALSE;
    }, 0);
    ASSERT_NE(dlg, nullptr);
    // WM_INITDIALOG reaches the dialog procedure exactly once, so the copied class still starts up
    // as a dialog does.
    EXPECT_EQ(inits, 1);
    char cls[64];
    GetClassNameA(dlg, cls, sizeof cls);
    EXPECT_STREQ(cls, "MonitorClassForTest");
    DestroyWindow(dlg);
}

TEST_F(Windows, ACopiedControlClassMakesTheSameControl) {
    WNDCLASSA wc;
    ASSERT_TRUE(GetClassInfoA(nullptr, "Edit", &wc));
    wc.lpszClassName = "NumberEditForTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND top = CreateWindowExA(0, "TraceClass", "copy", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(0, "NumberEditForTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top, reinterpret_cast<HMENU>(5), nullptr, nullptr);
    // Typed text arrives only if the new name creates a working edit field and not just an empty
    // window.
    ui::Type(edit, "42");
    char text[8];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "42");
    DestroyWindow(top);
}

// ---- Subclassing ----

WNDPROC previousEditProc = nullptr;
// Counts the focus losses seen by the replacement procedure. The test zeroes it after creating the
// dialog, so that only the loss it causes is counted.
int killFocusSeen = 0;

// Clamps the number in the edit to 0..100 when the edit loses the focus.
LRESULT ClampEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KILLFOCUS) {
        ++killFocusSeen;
        char text[32];
        GetWindowTextA(hwnd, text, sizeof text);
        // Text without a leading number reads as 0, so an empty field is left as it is.
        int v = std::atoi(text);
        if (v > 100)
            SetWindowTextA(hwnd, "100");
    }
    // The edit gets the message after its text has been replaced, so its own handling of the focus
    // loss already works with the new text.
    return CallWindowProcA(previousEditProc, hwnd, msg, wParam, lParam);
}

TEST_F(Windows, SubclassedEditSeesKillFocusAndItsReplacementTextIsRead) {
    std::string error;
    ASSERT_TRUE(platform::ui::AddResourceScript(R"(
920 DIALOG 0, 0, 120, 60
STYLE WS_POPUP | WS_CAPTION | WS_VISIBLE
CAPTION "Clamp"
BEGIN
    EDITTEXT 1029, 7, 7, 60, 12
    EDITTEXT 1030, 7, 25, 60, 12
END)", &error)) << error;
    HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(920), nullptr, [](HWND d, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            // SetWindowLongPtrA returns the procedure it replaces, and the replacement needs that
            // one to pass messages on.
            previousEditProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(GetDlgItem(d, 1029), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClampEditWndProc)));
            return TRUE;
        }
        return FALSE;
    }, 0);
    ASSERT_NE(dlg, nullptr);
    ASSERT_NE(previousEditProc, nullptr);
    killFocusSeen = 0;
    ui::Type(GetDlgItem(dlg, 1029), "250");
    // Losing the focus runs the clamp: 250 is above 100, so the text becomes "100".
    ui::LeaveControl(GetDlgItem(dlg, 1029));
    EXPECT_EQ(killFocusSeen, 1);
    char text[16];
    GetDlgItemTextA(dlg, 1029, text, sizeof text);
    EXPECT_STREQ(text, "100");
    // The text read through the API and the text on screen are checked separately, as the
    // replacement has to reach both.
    EXPECT_EQ(ui::ShownText(GetDlgItem(dlg, 1029)), "100");
    DestroyWindow(dlg);
}

// Answers WM_GETTEXT with the clamped text, before the field ever loses the focus.
LRESULT ClampOnReadWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The original procedure runs first because it fills the caller's buffer; before that there is
    // no text to look at.
    LRESULT r = CallWindowProcA(previousEditProc, hwnd, msg, wParam, lParam);
    // lParam is a text buffer only for WM_GETTEXT, so the message is tested before the pointer is
    // used.
    if (msg == WM_GETTEXT && std::atoi(reinterpret_cast<char*>(lParam)) > 255) {
        // wParam is the size of the caller's buffer and bounds the write.
        std::snprintf(reinterpret_cast<char*>(lParam), wParam, "%d", 255);
        // WM_GETTEXT answers with the number of characters copied, which is 3 for "255".
        return 3;
    }
    return r;
}

TEST_F(Windows, SubclassAnswersWmGetTextForGetDlgItemText) {
    HWND top = CreateWindowExA(0, "TraceClass", "read", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(0, "Edit", "300", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top, reinterpret_cast<HMENU>(4), nullptr, nullptr);
    previousEditProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClampOnReadWndProc)));
    // Reading the procedure back gives the replacement, so a further subclass would chain to it.
    EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ClampOnReadWndProc));
    char text[16];
    // GetDlgItemTextA has to fetch the text through the window's procedure and not straight from
    // the control: the field holds 300, and the caller receives "255" with length 3.
    EXPECT_EQ(GetDlgItemTextA(top, 4, text, sizeof text), 3u);
    EXPECT_STREQ(text, "255");
    EXPECT_EQ(ui::ShownText(edit), "300"); // the control itself still shows what was typed
    DestroyWindow(top);
}

// A replacement that swallows a key keeps it from the control.
LRESULT NoDigitsWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Only the character message is held back; the WM_KEYDOWN of a digit still goes through.
    if (msg == WM_CHAR && wParam >= '0' && wParam <= '9')
        return 0;
    return CallWindowProcA(previousEditProc, hwnd, msg, wParam, lParam);
}

TEST_F(Windows, KeysASubclassSwallowsNeverReachTheControl) {
    HWND top = CreateWindowExA(0, "TraceClass", "keys", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 100, 20, top, reinterpret_cast<HMENU>(3), nullptr, nullptr);
    previousEditProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NoDigitsWndProc)));
    // The digits are dropped one by one and the letters pass, so "a1b2" ends up as "ab".
    ui::Type(edit, "a1b2");
    char text[16];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "ab");
    DestroyWindow(top);
}

// ---- Input messages ----

struct Input {
    // Message numbers in the order of their arrival.
    std::vector<UINT> messages;
    // The wParam of the last mouse button message, which holds the buttons and modifier keys that
    // were down.
    WPARAM lastKeys = 0;
    // The lParam of the last mouse button message, with x in the low word and y in the high word.
    LPARAM lastPoint = 0;
    WPARAM lastKey = 0;
    short wheel = 0;
    // Whether GetKeyState reported the key as down while its own WM_KEYDOWN was being handled.
    bool keyDownDuringMessage = false;
};
// While this is null the window procedure records nothing.
Input* input = nullptr;

LRESULT InputWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Key and mouse messages lie within this range of numbers. Mouse moves are left out, so that a
    // click starts the list with its button message.
    if (input && msg >= WM_KEYDOWN && msg <= WM_MOUSEWHEEL && msg != WM_MOUSEMOVE) {
        input->messages.push_back(msg);
        if (msg == WM_KEYDOWN) {
            input->lastKey = wParam;
            // The high bit of GetKeyState means that the key is down.
            input->keyDownDuringMessage = GetKeyState(static_cast<int>(wParam)) & 0x8000;
        }
        else if (msg == WM_MOUSEWHEEL)
            input->wheel = GET_WHEEL_DELTA_WPARAM(wParam);
        else if (msg >= WM_LBUTTONDOWN) {
            // The wheel is dealt with before this branch, because its number is also above
            // WM_LBUTTONDOWN while its wParam holds a distance and its point is in screen
            // coordinates.
            input->lastKeys = wParam;
            input->lastPoint = lParam;
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(Windows, MouseAndKeyMessagesCarryButtonsKeysAndClientCoordinates) {
    WNDCLASSA wc;
    wc.lpfnWndProc = &InputWndProc;
    wc.lpszClassName = "InputClass";
    RegisterClassA(&wc);
    Input in;
    // Set before the windows exist, so everything they receive is recorded.
    input = &in;
    HWND top = CreateWindowExA(0, "TraceClass", "input", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND view = CreateWindowExA(0, "InputClass", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, top, nullptr, nullptr, nullptr);
    // Button 1 arrives as the left button; the 2 further down arrives as the right one.
    ui::ClickAt(view, 30, 40, 1);
    // At least two, since other messages in the recorded range may follow the click.
    ASSERT_GE(in.messages.size(), 2u);
    EXPECT_EQ(in.messages[0], WM_LBUTTONDOWN);
    EXPECT_EQ(in.messages[1], WM_LBUTTONUP);
    // The view sits at 10, 10 in its parent, so getting 30 and 40 shows that the point is relative
    // to the view itself.
    EXPECT_EQ(GET_X_LPARAM(in.lastPoint), 30);
    EXPECT_EQ(GET_Y_LPARAM(in.lastPoint), 40);
    in.messages.clear();
    ui::ClickAt(view, 5, 6, 2);
    ASSERT_GE(in.messages.size(), 1u);
    EXPECT_EQ(in.messages[0], WM_RBUTTONDOWN);
    in.messages.clear();
    ui::PressKey(view, VK_DELETE);
    ASSERT_FALSE(in.messages.empty());
    EXPECT_EQ(in.messages[0], WM_KEYDOWN);
    EXPECT_EQ(in.lastKey, static_cast<WPARAM>(VK_DELETE));
    ui::PressKey(view, 'C');
    EXPECT_EQ(in.lastKey, static_cast<WPARAM>('C'));
    ui::PressKey(view, VK_F4);
    EXPECT_EQ(in.lastKey, static_cast<WPARAM>(VK_F4));
    // -120 is one notch towards the user. The distance travels in the high word of wParam and must
    // come back with its sign.
    ui::Wheel(view, -120);
    EXPECT_EQ(in.wheel, -120);
    EXPECT_TRUE(in.keyDownDuringMessage);    // F4 was down while its WM_KEYDOWN ran
    EXPECT_EQ(GetKeyState(VK_F4) & 0x8000, 0); // and is up again
    // Cleared before the windows are destroyed and before the local recorder goes out of scope, so
    // no late message can reach it.
    input = nullptr;
    DestroyWindow(top);
}

} // namespace

namespace {

TEST(Cursors, ACursorOfTheResourceScriptShowsTheShapeItNames) {
    // The numbers are registered as cursor resources whose SHAPE word selects one of Qt's standard
    // shapes.
    ASSERT_TRUE(platform::ui::AddResourceScript("7001 CURSOR\nBEGIN\n    SHAPE forbidden\nEND\n"
                                                "7002 CURSOR\nBEGIN\n    SHAPE dragcopy\nEND\n"));
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(7001)));
    // The cursor is shown as Qt's override cursor for the whole application, which is where the
    // test can read it.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(7002)));
    // The new cursor must take the place of the old one, since the override now reports the second
    // shape.
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::DragCopyCursor);
    // A number without a cursor, and the arrow, show the arrow.
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(7003)));
    // The arrow is represented by having no override at all, so the drag cursor set before must
    // have been removed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Sets a shape again first, because otherwise the arrow would have nothing to remove and the
    // check would prove nothing.
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(7001)));
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

/*
 * Runs whole dialogs built from resource scripts and checks creation, messages, keyboard handling,
 * modal results and the up-down control. The fixture registers the main template and connects a
 * log that the shared dialog procedure writes to without a null check, so the log must be in place
 * before any dialog using that procedure exists. Modeless tests open the dialog, act as the user
 * and search the log. Modal tests must install a driver or queue an answer first, since the call
 * blocks until the dialog ends.
 */
#include "platform/ui/WinUser.h"
#include "platform/ui/UiTest.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// A dialog with every basic control.
constexpr const char* kScript = R"(
900 DIALOG 0, 0, 260, 200
STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE
CAPTION "Every Control"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT           "&Name:", IDC_STATIC, 7, 9, 40, 8
    EDITTEXT        1001, 50, 7, 100, 12, ES_AUTOHSCROLL
    EDITTEXT        1002, 50, 22, 40, 12, ES_NUMBER
    CONTROL         "", 1003, "msctls_updown32", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 90, 22, 10, 12
    COMBOBOX        1004, 50, 37, 100, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
    COMBOBOX        1005, 50, 52, 100, 80, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP
    LISTBOX         1006, 160, 7, 90, 60, LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_TABSTOP
    AUTOCHECKBOX    "Blocked", 1007, 7, 70, 60, 10
    GROUPBOX        "Kind", IDC_STATIC, 7, 85, 120, 40
    AUTORADIOBUTTON "Short", 1008, 14, 97, 40, 10, WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "Long", 1009, 14, 109, 40, 10
    AUTORADIOBUTTON "Float", 1010, 60, 97, 40, 10
    CONTROL         "", 1011, "Static", SS_OWNERDRAW, 140, 85, 30, 20
    EDITTEXT        1012, 140, 110, 110, 40, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL
    DEFPUSHBUTTON   "OK", IDOK, 140, 175, 50, 14, WS_GROUP
    PUSHBUTTON      "Cancel", IDCANCEL, 200, 175, 50, 14
END
)";

// Collects what the dialog procedure was told, as short texts in order of arrival.
struct Log {
    std::vector<std::string> entries;
    LPARAM initParam = 0;
    int drawItems = 0;
    void Add(const std::string& s) { entries.push_back(s); }
    // Looks for an exact entry anywhere in the log; neither its position nor how often it occurs
    // matters.
    bool Has(const std::string& s) const {
        for (auto& e : entries)
            if (e == s)
                return true;
        return false;
    }
};

// Dialog procedures are plain functions, so they reach the running test's log through this
// pointer.
Log* theLog = nullptr;

// Used both for logging and for the expected values, so the two cannot drift apart. The control id
// is in the low word and the notification in the high one: a click on OK, id 1 with code 0, reads
// cmd 1/0.
std::string Command(WPARAM wParam) {
    return "cmd " + std::to_string(LOWORD(wParam)) + "/" + std::to_string(HIWORD(wParam));
}

// Fills the controls, logs what arrives and ends the dialog on OK or Cancel. TRUE means the
// message was dealt with; FALSE leaves it to the default handling.
INT_PTR EveryControlDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        theLog->initParam = lParam;
        SetWindowLongPtrA(dlg, GWLP_USERDATA, lParam);
        // Added out of order on purpose: the sorted combo box then holds apple, Pear and Quince,
        // and the tests rely on those indexes.
        SendDlgItemMessageA(dlg, 1004, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Pear"));
        SendDlgItemMessageA(dlg, 1004, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("apple"));
        SendDlgItemMessageA(dlg, 1004, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Quince"));
        SendDlgItemMessageA(dlg, 1006, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Zeta"));
        SendDlgItemMessageA(dlg, 1006, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Alpha"));
        // The low word is the upper limit and the high word the lower one, so the range is 0 to
        // 10. It is set before the position, which then lies inside it.
        SendDlgItemMessageA(dlg, 1003, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
        // Setting the position also writes 5 into the buddy edit box, where several tests start
        // from.
        SendDlgItemMessageA(dlg, 1003, UDM_SETPOS, 0, MAKELPARAM(5, 0));
        theLog->Add("init");
        return TRUE;
    case WM_COMMAND:
        theLog->Add(Command(wParam));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // Unlike the button ids, 77 and 88 can only come from here, so a modal test can tell
            // that its result went through EndDialog.
            EndDialog(dlg, LOWORD(wParam) == IDOK ? 77 : 88);
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Logs the proposed step before it takes effect. Returning FALSE lets the step go ahead.
        if (hdr->code == UDN_DELTAPOS)
            theLog->Add("delta " + std::to_string(reinterpret_cast<NMUPDOWN*>(lParam)->iDelta));
        return FALSE;
    }
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dis->hDC, &dis->rcItem, red);
        // The brush was made for this one paint and belongs to this code, so it is freed as soon
        // as the fill is done.
        DeleteObject(red);
        ++theLog->drawItems;
        return TRUE;
    }
    case WM_DESTROY:
        theLog->Add("destroy");
        return FALSE;
    default:
        return FALSE;
    }
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::ui::AddResourceScript(kScript, &error)) << error;
        theLog = &log;
    }
    void TearDown() override {
        // Some tests never open this dialog, and in others it is already gone by now.
        if (IsWindow(dlg))
            DestroyWindow(dlg);
        // Late messages still reach the procedure, which uses the log unchecked, so the pointer is
        // cleared only after they have run.
        ui::ProcessEvents();
        theLog = nullptr;
    }
    // Each call makes a new dialog and points dlg at it. The parameter 4242 is an arbitrary mark
    // that the tests look for on the other side.
    HWND Open() {
        dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(900), nullptr, &EveryControlDlgProc, 4242);
        ui::ProcessEvents();
        return dlg;
    }
    Log log;
    HWND dlg = nullptr;
};

TEST_F(Dialogs, ModelessDialogGetsItsParameterAndShowsEveryControl) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(log.initParam, 4242);
    EXPECT_EQ(GetWindowLongPtrA(dlg, GWLP_USERDATA), 4242);
    EXPECT_TRUE(ui::IsShown(dlg));
    // The plain label and the group box are left out because they share the IDC_STATIC id and
    // cannot be told apart by it.
    for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, IDOK, IDCANCEL})
        EXPECT_NE(GetDlgItem(dlg, id), nullptr) << id;
    char caption[64];
    GetWindowTextA(dlg, caption, sizeof caption);
    EXPECT_STREQ(caption, "Every Control");
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dlg, 1006)), 1006);
}

TEST_F(Dialogs, UserActionsArriveAsCommandsWithIdAndNotification) {
    ASSERT_NE(Open(), nullptr);
    ui::Type(GetDlgItem(dlg, 1001), "Iron");
    EXPECT_TRUE(log.Has(Command(MAKEWPARAM(1001, EN_CHANGE))));
    // The kill-focus notification needs the focus to leave the box; typing alone only brings the
    // change notification.
    ui::LeaveControl(GetDlgItem(dlg, 1001));
    EXPECT_TRUE(log.Has(Command(MAKEWPARAM(1001, EN_KILLFOCUS))));
    char text[32];
    GetDlgItemTextA(dlg, 1001, text, sizeof text);
    EXPECT_STREQ(text, "Iron");

    EXPECT_TRUE(ui::PickEntry(GetDlgItem(dlg, 1004), "Quince"));
    EXPECT_TRUE(log.Has(Command(MAKEWPARAM(1004, CBN_SELCHANGE))));
    EXPECT_EQ(SendDlgItemMessageA(dlg, 1004, CB_GETCURSEL, 0, 0), 2); // apple, Pear, Quince

    ui::Type(GetDlgItem(dlg, 1005), "Gold");
    EXPECT_TRUE(log.Has(Command(MAKEWPARAM(1005, CBN_EDITCHANGE))));

    EXPECT_TRUE(ui::PickEntry(GetDlgItem(dlg, 1006), "Zeta"));
    EXPECT_TRUE(log.Has(Command(MAKEWPARAM(1006, LBN_SELCHANGE))));
    ui::DoubleClick(GetDlgItem(dlg, 1006));
    EXPECT_TRUE(log.Has(Command(MAKEWPARAM(1006, LBN_DBLCLK))));

    ui::Click(GetDlgItem(dlg, 1007));
    EXPECT_TRUE(log.Has(Command(MAKEWPARAM(1007, BN_CLICKED))));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 1007), BST_CHECKED);
}

TEST_F(Dialogs, AutoRadioButtonsClearTheOthersOfTheirGroup) {
    ASSERT_NE(Open(), nullptr);
    // Checks the first of the three and clears the rest, so the click below has a button to clear.
    CheckRadioButton(dlg, 1008, 1010, 1008);
    ui::Click(GetDlgItem(dlg, 1009));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 1008), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 1009), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 1010), BST_UNCHECKED);
}

TEST_F(Dialogs, EnterIsTheDefaultButtonAndEscapeIsCancel) {
    ASSERT_NE(Open(), nullptr);
    ui::PressKey(GetDlgItem(dlg, 1001), VK_RETURN);
    EXPECT_TRUE(log.Has(Command(MAKEWPARAM(IDOK, BN_CLICKED))));
    log.entries.clear();
    Open();
    ui::PressKey(GetDlgItem(dlg, 1001), VK_ESCAPE);
    EXPECT_TRUE(log.Has(Command(MAKEWPARAM(IDCANCEL, BN_CLICKED))));
}

TEST_F(Dialogs, ModalDialogReturnsTheEndDialogResult) {
    // The driver is run with the dialog while DialogBoxParamA is blocking, so it must be installed
    // before that call. The earlier driver is put back afterwards for other tests.
    auto previous = ui::SetDialogDriver([](HWND d) {
        ui::Type(GetDlgItem(d, 1001), "Ebony");
        ui::Click(GetDlgItem(d, IDOK));
    });
    INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), nullptr, &EveryControlDlgProc, 99);
    ui::SetDialogDriver(previous);
    EXPECT_EQ(r, 77);
    EXPECT_EQ(log.initParam, 99);
    EXPECT_TRUE(log.Has(Command(MAKEWPARAM(IDOK, BN_CLICKED))));
    // Ending a modal dialog also destroys it, without a call from the procedure.
    EXPECT_TRUE(log.Has("destroy"));
}

TEST_F(Dialogs, ModalDialogClosedByEscapeReturnsCancelResult) {
    auto previous = ui::SetDialogDriver([](HWND d) { ui::PressKey(GetDlgItem(d, 1001), VK_ESCAPE); });
    INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), nullptr, &EveryControlDlgProc, 0);
    ui::SetDialogDriver(previous);
    // Escape arrives as an IDCANCEL command, and the procedure turns that into 88.
    EXPECT_EQ(r, 88);
}

TEST_F(Dialogs, UndrivenModalDialogIsAQuestionToTheModalHook) {
    test::ModalAnswers answers;
    answers.Answer(IDOK);
    // With no driver installed the queued answer is itself the result, so this is IDOK and not the
    // 77 that a click on the button would give.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), nullptr, &EveryControlDlgProc, 0), IDOK);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].kind, platform::ModalRequest::Kind::Dialog);
    EXPECT_EQ(answers.asked()[0].dialogId, 900);
    EXPECT_EQ(answers.asked()[0].caption, "Every Control");
    EXPECT_TRUE(log.Has("init")); // the dialog itself ran
}

TEST_F(Dialogs, TabStopsInTemplateOrder) {
    ASSERT_NE(Open(), nullptr);
    // Starting from no control gives the first tab stop. The label before the edit box is passed
    // over.
    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    EXPECT_EQ(first, GetDlgItem(dlg, 1001));
    EXPECT_EQ(GetNextDlgTabItem(dlg, first, FALSE), GetDlgItem(dlg, 1002));
    EXPECT_EQ(GetNextDlgTabItem(dlg, first, TRUE), GetDlgItem(dlg, IDCANCEL)); // wraps backwards
    // TRUE from the start message leaves the focus to the dialog, which gives it to the first tab
    // stop.
    EXPECT_EQ(GetFocus(), first); // WM_INITDIALOG returned TRUE
    EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 1008), FALSE), GetDlgItem(dlg, 1009));
}

TEST_F(Dialogs, GroupItemsWrapWithinTheRunUpToTheNextGroupStyle) {
    ASSERT_NE(Open(), nullptr);
    auto item = [this](int id) { return GetDlgItem(dlg, id); };
    // The run starts at 1008, which has the group style, and goes on to 1012, because the next
    // control with that style is the OK button. Stepping back from 1010 stays inside it.
    EXPECT_EQ(GetNextDlgGroupItem(dlg, item(1010), TRUE), item(1009));
    // The group of the radio buttons runs on to the edit box before the OK button.
    EXPECT_EQ(GetNextDlgGroupItem(dlg, item(1008), TRUE), item(1012));
    EXPECT_EQ(GetNextDlgGroupItem(dlg, item(1012), FALSE), item(1008));
    // OK starts the last run, which holds only OK and Cancel, so either direction leads from one
    // to the other.
    EXPECT_EQ(GetNextDlgGroupItem(dlg, item(IDCANCEL), FALSE), item(IDOK));
    EXPECT_EQ(GetNextDlgGroupItem(dlg, item(IDOK), TRUE), item(IDCANCEL));
}

// The panel 901 is a child dialog without buttons, placed inside the main one. Dialog 902 stands
// alone and has a default button but no modal frame, which is the one difference that decides
// about Enter.
TEST_F(Dialogs, EnterInAnEmbeddedPanelReachesTheDialogAroundIt) {
    std::string error;
    ASSERT_TRUE(platform::ui::AddResourceScript(R"(
901 DIALOG 0, 0, 100, 40
STYLE DS_CONTROL | WS_CHILD | WS_VISIBLE
BEGIN
    EDITTEXT 2001, 4, 4, 60, 12
END
902 DIALOG 0, 0, 100, 40
STYLE WS_POPUP | WS_CAPTION | WS_VISIBLE
CAPTION "No modal frame"
BEGIN
    EDITTEXT 2002, 4, 4, 60, 12
    DEFPUSHBUTTON "OK", IDOK, 4, 20, 40, 14
END)", &error)) << error;
    ASSERT_NE(Open(), nullptr);
    HWND panel = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(901), dlg, &EveryControlDlgProc, 5);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetParent(panel), dlg);
    EXPECT_EQ(GetDlgItem(dlg, 2001), nullptr); // the panel's controls are its own
    // Both dialogs use the same procedure and log, so older entries are dropped to make sure the
    // OK command comes from this key press.
    log.entries.clear();
    ui::PressKey(GetDlgItem(panel, 2001), VK_RETURN);
    EXPECT_TRUE(log.Has(Command(MAKEWPARAM(IDOK, BN_CLICKED))));

    // A modeless dialog without the modal frame leaves Enter to its controls,
    // as the program's main loop gives only modal-frame dialogs the dialog keys.
    HWND plain = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(902), nullptr, &EveryControlDlgProc, 0);
    log.entries.clear();
    ui::PressKey(GetDlgItem(plain, 2002), VK_RETURN);
    // The dialog has an OK button, so without the modal frame rule this press would have logged
    // its click.
    EXPECT_FALSE(log.Has(Command(MAKEWPARAM(IDOK, BN_CLICKED))));
    DestroyWindow(plain);
}

// Destroys its own window while one of its messages is still being handled. It never touches the
// shared log.
INT_PTR SelfDestroyingDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        DestroyWindow(dlg); // from inside the button's own click
        return TRUE;
    }
    if (msg == WM_CLOSE) {
        DestroyWindow(dlg);
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

TEST_F(Dialogs, ModelessDialogDestroysItselfFromAClickOrTheCloseBox) {
    HWND a = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(900), nullptr, &SelfDestroyingDlgProc, 0);
    ASSERT_NE(a, nullptr);
    ui::Click(GetDlgItem(a, IDCANCEL));
    // The window must be gone as soon as the click returns, before any further events are run.
    EXPECT_FALSE(IsWindow(a));
    HWND b = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(900), nullptr, &SelfDestroyingDlgProc, 0);
    ASSERT_NE(b, nullptr);
    ui::Close(b);
    EXPECT_FALSE(IsWindow(b));
    // Gives work put off by the two destroyed windows a chance to run, which must not touch them
    // any more.
    ui::ProcessEvents();
}

TEST_F(Dialogs, ControlsWithoutTheVisibleStyleStayHidden) {
    std::string error;
    // A control is visible by default, so the template has to take the style away with NOT. The
    // edit box beside it keeps the default for comparison.
    ASSERT_TRUE(platform::ui::AddResourceScript(R"(
903 DIALOG 0, 0, 100, 40
STYLE WS_POPUP | WS_CAPTION | WS_VISIBLE
CAPTION "Placeholder"
BEGIN
    CONTROL "", 1228, "Static", SS_BLACKRECT | NOT WS_VISIBLE, 4, 4, 60, 12
    EDITTEXT 1229, 4, 20, 60, 12
END)", &error)) << error;
    HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(903), nullptr, &EveryControlDlgProc, 0);
    ASSERT_NE(d, nullptr);
    ui::ProcessEvents();
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 1228)));
    EXPECT_FALSE(ui::IsShown(GetDlgItem(d, 1228)));
    EXPECT_TRUE(ui::IsShown(GetDlgItem(d, 1229)));
    // The style only sets the starting state; the control can still be shown later.
    ShowWindow(GetDlgItem(d, 1228), SW_SHOW);
    EXPECT_TRUE(ui::IsShown(GetDlgItem(d, 1228)));
    DestroyWindow(d);
}

TEST_F(Dialogs, UnknownTemplateFails) {
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(31999), nullptr, &EveryControlDlgProc, 0), nullptr);
    // A modal call reports a missing template with -1, as it returns a number and not a window.
    // Templates may be named by text as well as by number.
    EXPECT_EQ(DialogBoxParamA(nullptr, "NoSuchDialog", nullptr, &EveryControlDlgProc, 0), -1);
}

TEST_F(Dialogs, UpDownAsksTheParentAndWritesItsBuddy) {
    ASSERT_NE(Open(), nullptr);
    char text[16];
    GetDlgItemTextA(dlg, 1002, text, sizeof text);
    EXPECT_STREQ(text, "5");
    // One below the top of the range, so that the first click fits and the second does not.
    SendDlgItemMessageA(dlg, 1003, UDM_SETPOS, 0, MAKELPARAM(9, 0));
    // Up twice: the second step is clamped to the range's top (10).
    HWND updown = GetDlgItem(dlg, 1003);
    RECT r;
    GetClientRect(updown, &r);
    // One pixel below the top edge hits the upper arrow. The first click goes from 9 to 10 and the
    // second is held at 10.
    ui::ClickAt(updown, r.right / 2, 1);
    ui::ClickAt(updown, r.right / 2, 1);
    EXPECT_TRUE(log.Has("delta 1"));
    GetDlgItemTextA(dlg, 1002, text, sizeof text);
    EXPECT_STREQ(text, "10");
    EXPECT_EQ(LOWORD(SendMessageA(updown, UDM_GETPOS, 0, 0)), 10);
    // The arrow keys in the buddy step too.
    ui::PressKey(GetDlgItem(dlg, 1002), VK_DOWN);
    ui::PressKey(GetDlgItem(dlg, 1002), VK_DOWN);
    GetDlgItemTextA(dlg, 1002, text, sizeof text);
    EXPECT_STREQ(text, "8");
    // A number typed into the buddy is where the next step starts.
    SetDlgItemTextA(dlg, 1002, "3");
    ui::PressKey(GetDlgItem(dlg, 1002), VK_UP);
    GetDlgItemTextA(dlg, 1002, text, sizeof text);
    EXPECT_STREQ(text, "4");
}

// Turns down each step of the up-down control and passes every other message on to the shared
// procedure.
INT_PTR RefusingDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UDN_DELTAPOS) {
        // A dialog procedure's own return value only says that the message was handled, so the
        // real answer, where nonzero means refuse, is stored in the window before returning TRUE.
        SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 1); // refuse every step
        return TRUE;
    }
    return EveryControlDlgProc(dlg, msg, wParam, lParam);
}

TEST_F(Dialogs, AutoBuddyUpDownSitsAtTheRightEdgeOfItsBuddy) {
    ASSERT_NE(Open(), nullptr);
    RECT buddy, updown;
    GetWindowRect(GetDlgItem(dlg, 1002), &buddy);
    GetWindowRect(GetDlgItem(dlg, 1003), &updown);
    // The automatic buddy is the control just before the up-down in the template, here the numeric
    // edit box.
    EXPECT_EQ(SendDlgItemMessageA(dlg, 1003, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(GetDlgItem(dlg, 1002)));
    EXPECT_EQ(updown.left, buddy.right);
    EXPECT_EQ(updown.top, buddy.top);
    EXPECT_EQ(updown.bottom - updown.top, buddy.bottom - buddy.top);
}

TEST_F(Dialogs, UpDownKeepsItsPositionWhenTheParentRefuses) {
    // Stored in the fixture's dlg so that TearDown destroys it.
    dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(900), nullptr, &RefusingDlgProc, 0);
    ASSERT_NE(dlg, nullptr);
    ui::PressKey(GetDlgItem(dlg, 1002), VK_UP);
    char text[16];
    GetDlgItemTextA(dlg, 1002, text, sizeof text);
    // The 5 set at the start is still there: the step up was proposed, refused and not written.
    EXPECT_STREQ(text, "5");
}

TEST_F(Dialogs, OwnerDrawnStaticIsPaintedByItsParent) {
    ASSERT_NE(Open(), nullptr);
    HWND swatch = GetDlgItem(dlg, 1011);
    InvalidateRect(swatch, nullptr, TRUE);
    // Forces the paint to happen inside this call, so the count can be checked straight away.
    UpdateWindow(swatch);
    EXPECT_GT(log.drawItems, 0);
}

TEST_F(Dialogs, DlgItemIntReadsOnlyWholeNumbers) {
    ASSERT_NE(Open(), nullptr);
    // Covers spaces around a number, a minus sign in unsigned reading, trailing letters, empty
    // text and a number too large for 32 bits. Only the first two succeed, and a failed read gives
    // zero.
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL ok;
        int value;
    } cases[] = {
        {"42", FALSE, TRUE, 42}, {" -7 ", TRUE, TRUE, -7}, {"-7", FALSE, FALSE, 0},
        {"12abc", TRUE, FALSE, 0}, {"", TRUE, FALSE, 0}, {"99999999999", TRUE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SetDlgItemTextA(dlg, 1001, c.text);
        // Neither TRUE nor FALSE, so a call that did not write the flag would be noticed.
        BOOL ok = 2;
        UINT v = GetDlgItemInt(dlg, 1001, &ok, c.isSigned);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(static_cast<int>(v), c.value) << c.text;
    }
    // The value travels as unsigned, and the last argument tells the call to read it as signed and
    // write the minus.
    SetDlgItemInt(dlg, 1001, static_cast<UINT>(-12), TRUE);
    char text[16];
    GetDlgItemTextA(dlg, 1001, text, sizeof text);
    EXPECT_STREQ(text, "-12");
}

TEST_F(Dialogs, MultiLineEditExchangesCrLfLines) {
    ASSERT_NE(Open(), nullptr);
    SetDlgItemTextA(dlg, 1012, "one\r\ntwo");
    EXPECT_EQ(SendDlgItemMessageA(dlg, 1012, EM_GETLINECOUNT, 0, 0), 2);
    char text[32];
    GetDlgItemTextA(dlg, 1012, text, sizeof text);
    // The carriage returns come back with the text, whatever the edit box uses for its lines
    // inside.
    EXPECT_STREQ(text, "one\r\ntwo");
}

} // namespace

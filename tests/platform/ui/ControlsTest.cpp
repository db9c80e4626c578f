/*
 * Drives combo boxes, list boxes, edits, buttons and labels by window messages and by simulated
 * user input, and checks what they answer and what they tell their parent. The fixture builds a
 * dialog from a resource script for each test, with a dialog procedure that writes commands and
 * key questions into the fixture's log. Tests change a control through Send or SendText, or act as
 * the user through the ui helpers, then read back state or search the log. Much of the checking
 * turns on that difference: user input notifies the parent, while changes made by the program do
 * not.
 */
#include "platform/ui/WinUser.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/internal/WindowObject.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// What the parent dialog was told, and the answer it gives when a list asks about a key. The
// answer starts at -1, which leaves the key to the list.
struct Seen {
    std::vector<std::pair<int, int>> commands; // id, notification
    LRESULT vkeyAnswer = -1;
    std::vector<WPARAM> vkeys;
};
Seen* seen = nullptr;

// Records notifications and answers key questions. A command is logged and then falls through to
// the last line, which returns FALSE for it; only the start message yields TRUE there.
INT_PTR HostDlgProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (!seen)
        return FALSE;
    if (msg == WM_COMMAND)
        seen->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    if (msg == WM_VKEYTOITEM) {
        seen->vkeys.push_back(wParam);
        return static_cast<INT_PTR>(seen->vkeyAnswer);
    }
    return msg == WM_INITDIALOG;
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::ui::AddResourceScript(R"(
970 DIALOG 0, 0, 200, 160
STYLE WS_POPUP | WS_CAPTION | WS_VISIBLE
CAPTION "Controls"
BEGIN
    COMBOBOX 1, 7, 7, 90, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL
    COMBOBOX 2, 7, 24, 90, 80, CBS_DROPDOWN | WS_VSCROLL
    LISTBOX 3, 100, 7, 90, 60, LBS_NOTIFY | LBS_SORT | LBS_WANTKEYBOARDINPUT | WS_VSCROLL | WS_TABSTOP
    LISTBOX 4, 100, 70, 90, 40, LBS_EXTENDEDSEL | WS_TABSTOP
    EDITTEXT 5, 7, 41, 60, 12, ES_NUMBER
    EDITTEXT 6, 7, 56, 60, 12, ES_READONLY
    AUTOCHECKBOX "Three", 7, 7, 72, 60, 10, BS_AUTO3STATE
    CHECKBOX "Manual", 8, 7, 84, 60, 10
    AUTOCHECKBOX "Wide", 11, 100, 115, 90, 10
    AUTORADIOBUTTON "One", 12, 100, 128, 90, 10, WS_GROUP
    AUTORADIOBUTTON "Two", 13, 100, 140, 90, 10
    LTEXT "Label", 9, 7, 100, 60, 8
    EDITTEXT 10, 7, 115, 60, 12
END)", &error)) << error;
        // Set before the dialog is created, because the procedure already runs during creation and
        // ignores messages while this is null.
        seen = &log;
        dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(970), nullptr, &HostDlgProc, 0);
        ASSERT_NE(dlg, nullptr);
    }
    void TearDown() override {
        DestroyWindow(dlg);
        // Pending events are run while the log is still connected, and only then is the pointer
        // cleared.
        ui::ProcessEvents();
        seen = nullptr;
    }
    LRESULT Send(int id, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendDlgItemMessageA(dlg, id, msg, wp, lp); }
    LRESULT SendText(int id, UINT msg, WPARAM wp, const char* text) {
        return SendDlgItemMessageA(dlg, id, msg, wp, reinterpret_cast<LPARAM>(text));
    }
    // True if the pair was logged at any time since the log was last cleared, not just by the
    // latest action.
    bool Notified(int id, int code) const {
        for (auto& c : log.commands)
            if (c.first == id && c.second == code)
                return true;
        return false;
    }
    Seen log;
    HWND dlg = nullptr;
};

// Sorting ignores case, so the indexes used below are amber 0, bronze 1, Gold 2 and Iron 3,
// whatever the order of adding.
TEST_F(Controls, SortedComboFindsSelectsAndKeepsItemData) {
    for (const char* s : {"Iron", "amber", "Gold", "bronze"})
        SendText(1, CB_ADDSTRING, 0, s);
    char text[32];
    std::vector<std::string> order;
    for (int i = 0; i < Send(1, CB_GETCOUNT); ++i) {
        Send(1, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        order.push_back(text);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"amber", "bronze", "Gold", "Iron"}));
    EXPECT_EQ(Send(1, CB_GETCURSEL), CB_ERR); // adding selects nothing
    // The value needs more than 32 bits, which shows that item data keeps a full pointer-sized
    // number.
    Send(1, CB_SETITEMDATA, 2, 0x1234567890LL);
    EXPECT_EQ(Send(1, CB_GETITEMDATA, 2), 0x1234567890LL);
    // A start of -1 searches from the top. Plain find matches a prefix in any case, so go finds
    // Gold; the exact form needs the whole text and fails.
    EXPECT_EQ(SendText(1, CB_FINDSTRING, static_cast<WPARAM>(-1), "go"), 2);
    EXPECT_EQ(SendText(1, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "go"), CB_ERR);
    EXPECT_EQ(SendText(1, CB_FINDSTRING, 2, "i"), 3); // starts after item 2
    EXPECT_EQ(SendText(1, CB_FINDSTRING, 3, "a"), 0); // and wraps around
    EXPECT_EQ(SendText(1, CB_SELECTSTRING, static_cast<WPARAM>(-1), "BRO"), 1);
    EXPECT_EQ(Send(1, CB_GETCURSEL), 1);
    EXPECT_EQ(SendText(1, CB_SELECTSTRING, static_cast<WPARAM>(-1), "zinc"), CB_ERR);
    EXPECT_EQ(Send(1, CB_GETCURSEL), 1); // a failed search keeps the selection
    GetDlgItemTextA(dlg, 1, text, sizeof text);
    EXPECT_STREQ(text, "bronze");
    EXPECT_FALSE(Notified(1, CBN_SELCHANGE)); // the program's own changes do not notify
    EXPECT_EQ(Send(1, CB_GETLBTEXT, 9, reinterpret_cast<LPARAM>(text)), CB_ERR);
    // An index out of range is an error and also clears the selection, unlike the failed text
    // search above.
    EXPECT_EQ(Send(1, CB_SETCURSEL, 99), CB_ERR);
    EXPECT_EQ(Send(1, CB_GETCURSEL), CB_ERR);
    Send(1, CB_RESETCONTENT);
    EXPECT_EQ(Send(1, CB_GETCOUNT), 0);
}

TEST_F(Controls, EditableComboTakesTextAndReportsEdits) {
    SendText(2, CB_ADDSTRING, 0, "one");
    SetDlgItemTextA(dlg, 2, "typed by the program");
    char text[64];
    GetDlgItemTextA(dlg, 2, text, sizeof text);
    EXPECT_STREQ(text, "typed by the program");
    EXPECT_FALSE(Notified(2, CBN_EDITCHANGE));
    ui::Type(GetDlgItem(dlg, 2), "abc");
    EXPECT_TRUE(Notified(2, CBN_EDITCHANGE));
    GetDlgItemTextA(dlg, 2, text, sizeof text);
    // The typed text has replaced what the program had set.
    EXPECT_STREQ(text, "abc");
}

TEST_F(Controls, ListBoxSortsSelectsAndAsksTheParentAboutKeys) {
    for (const char* s : {"delta", "Alpha", "charlie", "Bravo"})
        SendText(3, LB_ADDSTRING, 0, s);
    // After sorting the items are Alpha 0, Bravo 1, charlie 2 and delta 3, so the prefix CH
    // selects 2.
    EXPECT_EQ(SendText(3, LB_SELECTSTRING, static_cast<WPARAM>(-1), "CH"), 2);
    EXPECT_EQ(Send(3, LB_GETCURSEL), 2);
    char text[16];
    // The length returned leaves out the terminator, though the buffer must have room for it.
    EXPECT_EQ(Send(3, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 7);
    EXPECT_STREQ(text, "charlie");
    EXPECT_EQ(Send(3, LB_GETTEXTLEN, 0), 5);
    Send(3, LB_SETITEMDATA, 1, 77);
    EXPECT_EQ(Send(3, LB_GETITEMDATA, 1), 77);

    // -2: the parent took the key; the selection stays.
    log.vkeyAnswer = -2;
    ui::PressKey(GetDlgItem(dlg, 3), VK_DOWN);
    ASSERT_EQ(log.vkeys.size(), 1u);
    EXPECT_EQ(LOWORD(log.vkeys[0]), VK_DOWN);
    EXPECT_EQ(HIWORD(log.vkeys[0]), 2); // the caret
    EXPECT_EQ(Send(3, LB_GETCURSEL), 2);
    // An index: the list moves there.
    log.vkeyAnswer = 1;
    // F1 does not move a list by itself, so the new selection can only come from the parent's
    // answer.
    ui::PressKey(GetDlgItem(dlg, 3), VK_F1);
    EXPECT_EQ(Send(3, LB_GETCURSEL), 1);
    EXPECT_TRUE(Notified(3, LBN_SELCHANGE));
    // -1: the list handles the key itself.
    log.vkeyAnswer = -1;
    // The list moves one down from the item the parent chose, from 1 to 2.
    ui::PressKey(GetDlgItem(dlg, 3), VK_DOWN);
    EXPECT_EQ(Send(3, LB_GETCURSEL), 2);

    Send(3, LB_DELETESTRING, 0);
    EXPECT_EQ(Send(3, LB_GETCOUNT), 3);
    Send(3, LB_RESETCONTENT);
    EXPECT_EQ(Send(3, LB_GETCURSEL), LB_ERR);
}

TEST_F(Controls, MultipleSelectionListReportsItsSelectedItems) {
    for (const char* s : {"a", "b", "c", "d"})
        SendText(4, LB_ADDSTRING, 0, s);
    EXPECT_EQ(Send(4, LB_SETCURSEL, 1), LB_ERR); // single-selection message
    Send(4, LB_SETSEL, TRUE, 1);
    Send(4, LB_SETSEL, TRUE, 3);
    EXPECT_EQ(Send(4, LB_GETSELCOUNT), 2);
    int items[4] = {};
    // The 4 is the room in the array; the result is the number of indexes written, in ascending
    // order.
    EXPECT_EQ(Send(4, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 3);
    // An index of -1 applies the change to every item, which clears both selections at once.
    Send(4, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
    EXPECT_EQ(Send(4, LB_GETSELCOUNT), 0);
}

TEST_F(Controls, EditsKeepTheirLimitsNumbersAndReadOnlyText) {
    ui::Type(GetDlgItem(dlg, 5), "1x2y3");
    char text[32];
    GetDlgItemTextA(dlg, 5, text, sizeof text);
    // The numeric style drops the letters one by one and keeps the digits around them.
    EXPECT_STREQ(text, "123");
    Send(10, EM_LIMITTEXT, 4);
    ui::Type(GetDlgItem(dlg, 10), "abcdefgh");
    GetDlgItemTextA(dlg, 10, text, sizeof text);
    EXPECT_STREQ(text, "abcd");
    EXPECT_TRUE(Send(10, EM_GETMODIFY));
    SetDlgItemTextA(dlg, 6, "fixed");
    ui::Type(GetDlgItem(dlg, 6), "zz", false);
    GetDlgItemTextA(dlg, 6, text, sizeof text);
    EXPECT_STREQ(text, "fixed");
    // Zero stands for the largest limit and replaces the 4 set above; the texts that follow have
    // five characters.
    Send(10, EM_LIMITTEXT, 0);
    SetDlgItemTextA(dlg, 10, "hello");
    // The end is exclusive, so 1 to 4 covers ell. Replacing it with ipp turns hello into hippo.
    Send(10, EM_SETSEL, 1, 4);
    DWORD start = 0, end = 0;
    Send(10, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 4u);
    SendText(10, EM_REPLACESEL, 0, "ipp");
    GetDlgItemTextA(dlg, 10, text, sizeof text);
    EXPECT_STREQ(text, "hippo");
    EXPECT_TRUE(Notified(10, EN_CHANGE));
}

TEST_F(Controls, EightBitTextKeepsEveryByteAndShowsTheTypographicCharacters) {
    std::string all;
    // Zero is left out because it would end the string. The other 255 bytes and a terminator fit
    // in the 300 below.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    SetDlgItemTextA(dlg, 10, all.c_str());
    char back[300];
    GetDlgItemTextA(dlg, 10, back, sizeof back);
    EXPECT_EQ(std::string(back), all);
    SetDlgItemTextA(dlg, 9, "Wait\x85 \x93quoted\x94 \x80");
    EXPECT_EQ(ui::ShownText(GetDlgItem(dlg, 9)), std::string("Wait\x85 \x93quoted\x94 \x80"));
    auto* label = qobject_cast<QLabel*>(platform::ui::detail::WidgetOf(GetDlgItem(dlg, 9)));
    ASSERT_NE(label, nullptr);
    // The window text keeps its single bytes, while the Qt label holds the Unicode characters that
    // Windows code page 1252 gives them: 0x85 is the ellipsis and 0x80 the euro sign.
    EXPECT_EQ(label->text(), QString::fromUtf8("Wait\u2026 \u201Cquoted\u201D \u20AC"));
}

TEST_F(Controls, CheckBoxesAndLabels) {
    CheckDlgButton(dlg, 7, BST_INDETERMINATE);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 7), BST_INDETERMINATE);
    ui::Click(GetDlgItem(dlg, 8)); // a plain check box changes only when told
    EXPECT_EQ(IsDlgButtonChecked(dlg, 8), BST_UNCHECKED);
    EXPECT_TRUE(Notified(8, BN_CLICKED));
    CheckDlgButton(dlg, 8, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 8), BST_CHECKED);
    EnableWindow(GetDlgItem(dlg, 8), FALSE);
    // The earlier click on the same box is in the log and would hide whether this one was ignored.
    log.commands.clear();
    ui::Click(GetDlgItem(dlg, 8));
    EXPECT_TRUE(log.commands.empty()); // a disabled button does not answer
    // A single ampersand marks the shortcut letter and is not shown, and a doubled one shows as
    // one. Reading the text back returns the ampersands as they were set.
    SetDlgItemTextA(dlg, 9, "Sa&ve && Close");
    EXPECT_EQ(ui::ShownText(GetDlgItem(dlg, 9)), "Save & Close");
    char text[32];
    GetDlgItemTextA(dlg, 9, text, sizeof text);
    EXPECT_STREQ(text, "Sa&ve && Close");
}

TEST_F(Controls, ACheckBoxOrRadioButtonAnswersAClickAnywhereOnItsRectangle) {
    for (int id : {11, 13}) {
        HWND button = GetDlgItem(dlg, id);
        RECT r;
        GetClientRect(button, &r);
        // The right edge is exclusive, so this lands just inside it, at mid height.
        ui::ClickAt(button, r.right - 2, r.bottom / 2); // well past its short text
        EXPECT_EQ(IsDlgButtonChecked(dlg, id), BST_CHECKED) << id;
    }
}

} // namespace

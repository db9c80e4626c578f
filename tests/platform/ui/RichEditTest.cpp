// The rich edit of the script editor: text and lines, undo and redo, the
// modified flag, colours, and key and mouse filtering.
#include "platform/ui/RichEdit.h"
#include "platform/ui/RichEditWidget.h"
#include "platform/ui/UiTest.h"
#include "tests/platform/ui/HostWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Puts a rich edit with id 1166 into a host window whose procedure records what the edit reports.
// The recording members are declared before the host, so they outlive it and can still take
// messages sent while the host is destroyed.
struct ScriptWindow : ::testing::Test {
    std::vector<MSGFILTER> filtered;
    std::vector<WORD> commands;
    bool swallowKeys = false;
    uitest::HostWindow host{[this](HWND, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == EN_MSGFILTER) {
            // Stores a copy, because the pointer belongs to the sender and the tests read the list
            // after the call has returned.
            filtered.push_back(*reinterpret_cast<MSGFILTER*>(lParam));
            handled = true;
            UINT m = filtered.back().msg;
            // A result of 1 tells the edit to drop the event. Only key messages are dropped this
            // way; mouse messages still get 0.
            return swallowKeys && (m == WM_KEYDOWN || m == WM_CHAR || m == WM_KEYUP) ? 1 : 0;
        }
        if (msg == WM_COMMAND && LOWORD(wParam) == 1166) {
            commands.push_back(HIWORD(wParam));
            handled = true;
        }
        return 0;
    }};
    HWND edit = nullptr;

    void SetUp() override {
        // WS_DISABLED is cleared so that the edit can take focus and input. For a child window the
        // menu argument carries the control id.
        edit = CreateWindowExA(0x204, "RichEdit20A", "", 0x583110C4 & ~WS_DISABLED, 0, 30, 500, 300, host.hwnd(),
                               reinterpret_cast<HMENU>(1166), nullptr, nullptr);
        ASSERT_NE(edit, nullptr);
        // The edit offers keys and mouse events to its parent only when this mask asks for them.
        SendMessageA(edit, EM_SETEVENTMASK, 0, ENM_KEYEVENTS | ENM_MOUSEEVENTS);
    }

    std::string Text() {
        // Text beyond 511 characters would be cut off, so the tests keep theirs short.
        char buffer[512] = {};
        GetWindowTextA(edit, buffer, sizeof buffer);
        return buffer;
    }
};

} // namespace

TEST_F(ScriptWindow, TextLinesAndTheLineOfTheCaret) {
    SetWindowTextA(edit, "Begin Test\r\nshort x\r\nEnd");
    EXPECT_EQ(Text(), "Begin Test\r\nshort x\r\nEnd");
    // The length counts each line end as two characters: 10 + 2 + 7 + 2 + 3 = 24.
    EXPECT_EQ(GetWindowTextLengthA(edit), 24);
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 3);
    // A line end counts as one character in positions.
    EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, 11, 0), 1);
    // Positions differ from the length above: 10 + 1 + 7 + 1 = 19 is the start of the third line.
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 2, 0), 19);
    SendMessageA(edit, EM_SETSEL, 20, 20);
    EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 2);
    CHARRANGE range;
    SendMessageA(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.cpMin, 20);
    char line[32] = {};
    *reinterpret_cast<WORD*>(line) = sizeof line - 1;
    // The first WORD of the buffer tells the edit how much room there is. The copied line has no
    // terminating null of its own, so the returned count sets the length of the string.
    LRESULT n = SendMessageA(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(std::string(line, static_cast<size_t>(n)), "short x");
}

TEST_F(ScriptWindow, TypingMarksTheTextModifiedAndUndoAndRedoWork) {
    SetWindowTextA(edit, "Begin A\r\nEnd");
    // Clears the flag first, so that a later TRUE can come only from the typing.
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
    EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
    ui::Focus(edit);
    // Position 7 is the end of "Begin A", so the typed letter lands just before the line end.
    SendMessageA(edit, EM_SETSEL, 7, 7);
    ui::Type(edit, "B", false);
    EXPECT_EQ(Text(), "Begin AB\r\nEnd");
    EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
    EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
    SendMessageA(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(), "Begin A\r\nEnd");
    EXPECT_TRUE(SendMessageA(edit, EM_CANREDO, 0, 0));
    SendMessageA(edit, EM_REDO, 0, 0);
    EXPECT_EQ(Text(), "Begin AB\r\nEnd");
    // Keys were offered to the parent first.
    bool sawKey = false;
    // One matching entry is enough, since typing a letter also produces other key messages.
    for (const MSGFILTER& f : filtered)
        sawKey |= f.msg == WM_KEYDOWN && f.wParam == 'B' && f.nmhdr.idFrom == 1166;
    EXPECT_TRUE(sawKey);
}

TEST_F(ScriptWindow, ColouringTextIsNotAnEdit) {
    SetWindowTextA(edit, "Begin Colour\r\nEnd");
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
    SendMessageA(edit, EM_SETSEL, 0, 5);
    CHARFORMAT2A format;
    // The mask names the fields that count, so only the colour is applied.
    format.dwMask = CFM_COLOR;
    format.crTextColor = RGB(0, 0, 255);
    EXPECT_TRUE(SendMessageA(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
    EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
    EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0));
    CHARFORMAT2A read;
    // The selection is still 0 to 5, so this reads the colour of the characters just changed.
    SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.crTextColor, RGB(0, 0, 255));
}

TEST_F(ScriptWindow, AFilterThatSwallowsKeysKeepsTheTextUnchanged) {
    SetWindowTextA(edit, "");
    swallowKeys = true;
    ui::Focus(edit);
    ui::Type(edit, "abc", false);
    EXPECT_EQ(Text(), "");
    // The keys did reach the parent, so the text stayed empty because of its answer and not for
    // want of input.
    EXPECT_FALSE(filtered.empty());
    swallowKeys = false;
    // With the filter off the same edit accepts typing again, without being focused anew.
    ui::Type(edit, "x", false);
    EXPECT_EQ(Text(), "x");
    // Focus changes are reported whatever the event mask says.
    EXPECT_NE(std::find(commands.begin(), commands.end(), EN_SETFOCUS), commands.end());
}

TEST_F(ScriptWindow, MouseClicksAreOfferedToTheParent) {
    SetWindowTextA(edit, "Begin\r\nEnd");
    // Drops what was recorded before the click, so both flags below come from the click itself.
    filtered.clear();
    ui::ClickAt(edit, 20, 10);
    bool down = false, up = false;
    for (const MSGFILTER& f : filtered) {
        down |= f.msg == WM_LBUTTONDOWN;
        up |= f.msg == WM_LBUTTONUP;
    }
    EXPECT_TRUE(down);
    EXPECT_TRUE(up);
}

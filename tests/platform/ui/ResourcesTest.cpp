/*
 * Feeds script text to AddResourceScript and checks what the lookups then return. Dialogs come
 * back from FindDialogTemplate as parsed templates, while a menu block is kept as text and found
 * with FindResourceBlock. What is added stays available to later lookups in the process, so the
 * tests use different ids. A broken script must return false, explain itself in the error string
 * and leave nothing behind. The last test creates a dialog from a template to check how its units
 * become pixels.
 */
#include "platform/ui/Resources.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

using namespace win;
using platform::ui::AddResourceScript;
using platform::ui::FindDialogTemplate;
using platform::ui::FindResourceBlock;

namespace {

TEST(Resources, ReadsADialogWithItsOptionsAndControls) {
    std::string error;
    ASSERT_TRUE(AddResourceScript(R"(
// A comment line.
189 DIALOG DISCARDABLE 10, 20, 200, 150
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
EXSTYLE WS_EX_TOOLWINDOW
CAPTION "Script ""Pick"""
CLASS "SpeakerClass"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "", 1018, "ListBox", 0x50A10503, 7, 7, 186, 136 /* inline */
    LTEXT "Na&me:", IDC_STATIC, 1, 2, 3, 4
    PUSHBUTTON "Go", 5, 1, 2, 3, 4, NOT WS_TABSTOP | BS_FLAT
    COMBOBOX 6, 1, 2, 3, 40, CBS_DROPDOWNLIST | WS_VSCROLL
END
)", &error)) << error;
    const platform::ui::DialogTemplate* t = FindDialogTemplate(MAKEINTRESOURCEA(189));
    ASSERT_NE(t, nullptr);
    // The number 189 and the string "#189" name the same resource, so both lookups must give the
    // same stored template.
    EXPECT_EQ(t, FindDialogTemplate("#189"));
    // A doubled quote inside a string stands for one quote character.
    EXPECT_EQ(t->caption, "Script \"Pick\"");
    EXPECT_EQ(t->className, "SpeakerClass");
    EXPECT_EQ(t->style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(t->exStyle, WS_EX_TOOLWINDOW);
    EXPECT_EQ(t->x, 10);
    EXPECT_EQ(t->cy, 150);
    ASSERT_EQ(t->controls.size(), 4u);
    EXPECT_EQ(t->controls[0].className, "ListBox");
    // A style written as a plain number is kept bit for bit, and nothing is added to it here.
    EXPECT_EQ(t->controls[0].style, 0x50A10503u);
    EXPECT_EQ(t->controls[0].id, 1018);
    // IDC_STATIC is -1, the id for controls that are not looked up.
    EXPECT_EQ(t->controls[1].id, -1);
    // The script names no style for this LTEXT, so these bits are the defaults of the short form.
    EXPECT_EQ(t->controls[1].style, SS_LEFT | WS_GROUP | WS_CHILD | WS_VISIBLE);
    // NOT clears a bit that the short form sets by default, while BS_FLAT is added to the rest.
    EXPECT_EQ(t->controls[2].style, BS_PUSHBUTTON | BS_FLAT | WS_CHILD | WS_VISIBLE); // tab stop removed
    // The kind named in a style replaces the short form's default kind.
    EXPECT_EQ(t->controls[3].style & 0x3u, CBS_DROPDOWNLIST);
    // Choosing the kind must not drop the other defaults, such as the tab stop.
    EXPECT_TRUE(t->controls[3].style & WS_TABSTOP);
}

TEST(Resources, ControlsReadAnExtendedStyleAfterTheirStyle) {
    std::string error;
    ASSERT_TRUE(AddResourceScript(R"(
191 DIALOG 0, 0, 100, 60
STYLE WS_POPUP
BEGIN
    CONTROL "", 1, "Static", SS_BLACKRECT, 1, 2, 3, 4, WS_EX_CLIENTEDGE
    EDITTEXT 2, 1, 2, 3, 4, ES_NUMBER, WS_EX_TOOLWINDOW
    EDITTEXT 3, 1, 2, 3, 4, ES_NUMBER
END
)", &error)) << error;
    const platform::ui::DialogTemplate* t = FindDialogTemplate(MAKEINTRESOURCEA(191));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->controls.size(), 3u);
    EXPECT_EQ(t->controls[0].exStyle, WS_EX_CLIENTEDGE);
    EXPECT_EQ(t->controls[1].exStyle, WS_EX_TOOLWINDOW);
    EXPECT_TRUE(t->controls[1].style & ES_NUMBER);
    // The third control ends after its style, so its extended style stays 0 and takes nothing over
    // from the control before it.
    EXPECT_EQ(t->controls[2].exStyle, 0u);
}

TEST(Resources, KeepsOtherBlocksAsText) {
    std::string error;
    ASSERT_TRUE(AddResourceScript(R"(
TESTMENU MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open", 40001
    END
END
940 DIALOG 0, 0, 10, 10
BEGIN
END
)", &error)) << error;
    // The script spells both names in capitals, so this lookup works only if case is ignored.
    const platform::ui::ResourceBlock* m = FindResourceBlock("menu", "testmenu");
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->text.find("MENUITEM \"&Open\", 40001"), std::string::npos);
    EXPECT_EQ(m->text.substr(0, 8), "TESTMENU");
    // The kept text runs from the block's name to its closing END, with no line break after it.
    EXPECT_EQ(m->text.substr(m->text.size() - 3), "END");
    // The dialog follows the menu, so finding it shows that reading went on at the right place
    // after the nested END lines.
    EXPECT_NE(FindDialogTemplate(MAKEINTRESOURCEA(940)), nullptr);
}

TEST(Resources, RejectsBrokenScriptsNamingTheLineAndAddsNothing) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"950 DIALOG 0, 0, 10\nBEGIN\nEND\n", "line 2"},
        {"950 DIALOG 0, 0, 10, 10\nSTYLE WS_NOSUCHSTYLE\nBEGIN\nEND\n", "unknown name WS_NOSUCHSTYLE"},
        {"950 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", 1, 2, 3, 4, 5\n", "has no END"},
        {"950 DIALOG 0, 0, 10, 10\nCAPTION \"open\nBEGIN\nEND\n", "unterminated string"},
        {"950 DIALOG 0, 0, 10, 10\nBEGIN\n  WIDGET 1, 2, 3, 4, 5\nEND\n", "unknown control WIDGET"},
        {"950 MENU\nBEGIN\n", "has no END"},
        {"950 DIALOG 0, 0, 99999999999, 1\nBEGIN\nEND\n", "number too large"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AddResourceScript(c.script, &error)) << c.script;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.script << " -> " << error;
    }
    // The dialogs in these cases share id 950, so one lookup shows that none of them was added.
    EXPECT_EQ(FindDialogTemplate(MAKEINTRESOURCEA(950)), nullptr);
}

TEST(Resources, EveryTruncationOfAScriptIsReadOrRejectedCleanly) {
    const std::string script = R"(955 DIALOG 0, 0, 100, 50
STYLE WS_POPUP | WS_CAPTION | NOT WS_SYSMENU
CAPTION "Cut ""here"""
BEGIN
    CONTROL "", 1, "msctls_updown32", UDS_WRAP | 0x10, 1, 2, 3, 4, WS_EX_CLIENTEDGE
    ICON "x", 2, 1, 2
    COMBOBOX 3, 1, 2, 3, 4, (CBS_DROPDOWN | CBS_SORT)
END
OTHER MENU { POPUP "a" { MENUITEM "b", 1 } }
)";
    // Cuts the script at each length, from empty to complete, so cuts fall inside strings,
    // numbers, parentheses and nested blocks. A prefix may be accepted or rejected, but a
    // rejection must come with a message.
    for (size_t n = 0; n <= script.size(); ++n) {
        std::string error;
        bool ok = AddResourceScript(script.substr(0, n), &error);
        EXPECT_TRUE(ok || !error.empty()) << n;
    }
    std::string error;
    // The last pass of the loop already read the whole script, so this also checks that a script
    // can be added again under the same ids.
    EXPECT_TRUE(AddResourceScript(script, &error)) << error;
    ASSERT_NE(FindDialogTemplate(MAKEINTRESOURCEA(955)), nullptr);
    EXPECT_EQ(FindDialogTemplate(MAKEINTRESOURCEA(955))->controls.size(), 3u);
}

TEST(Resources, EmbeddedScriptsReadWithoutErrors) {
    // Reports each error as a failure of its own, so one run lists them all.
    for (const std::string& e : platform::ui::EmbeddedScriptErrors())
        ADD_FAILURE() << e;
}

TEST(Resources, DialogUnitsFollowTheFont) {
    std::string error;
    ASSERT_TRUE(AddResourceScript("960 DIALOG 0, 0, 100, 80\nSTYLE WS_POPUP\nBEGIN\n EDITTEXT 1, 4, 8, 40, 12\nEND\n", &error));
    HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(960), nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(dlg, nullptr);
    LONG units = GetDialogBaseUnits();
    // The low word holds the horizontal base unit and the high word the vertical one.
    int bx = LOWORD(static_cast<DWORD>(units)), by = HIWORD(static_cast<DWORD>(units));
    RECT r;
    GetClientRect(dlg, &r);
    // A dialog unit is a quarter of the base width and an eighth of the base height; adding half
    // the divisor rounds to nearest. With base units of 6 and 13, this gives 602 / 4 = 150 and
    // 1044 / 8 = 130.
    EXPECT_EQ(r.right, (100 * bx + 2) / 4);
    EXPECT_EQ(r.bottom, (80 * by + 4) / 8);
    // The edit's position and size, 4, 8, 40, 12, written as edges: 4 + 40 = 44 and 8 + 12 = 20.
    RECT e{4, 8, 44, 20};
    MapDialogRect(dlg, &e);
    RECT er;
    GetWindowRect(GetDlgItem(dlg, 1), &er);
    EXPECT_EQ(er.right - er.left, e.right - e.left);
    DestroyWindow(dlg);
}

} // namespace

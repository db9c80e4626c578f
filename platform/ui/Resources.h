#pragma once
// The resource script: dialog templates (and other named blocks such as menus)
// in a readable .rc-like text. The program's scripts live in resources/*.rc and
// are embedded in the binary; tests may add scripts of their own.
//
//   176 DIALOG 0, 0, 300, 200            name (number or word) and rectangle in dialog units
//   STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
//   EXSTYLE WS_EX_TOOLWINDOW             optional
//   CAPTION "Render Window"
//   CLASS "MonitorClass"                 optional window class (a copy of the dialog class)
//   MENU SCRIPTEDITMENU                  optional
//   FONT 8, "MS Sans Serif"              optional; the platform's default font is used
//   BEGIN
//       LTEXT "Name:", IDC_STATIC, 7, 9, 40, 8
//       EDITTEXT 1028, 50, 7, 100, 12, ES_AUTOHSCROLL
//       COMBOBOX 1226, 50, 24, 100, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL
//       CONTROL "", 1018, "ListBox", 0x50A10503, 7, 40, 186, 100
//       DEFPUSHBUTTON "OK", IDOK, 40, 150, 50, 14
//   END
//
// Short forms: LTEXT RTEXT CTEXT EDITTEXT PUSHBUTTON DEFPUSHBUTTON CHECKBOX
// AUTOCHECKBOX RADIOBUTTON AUTORADIOBUTTON STATE3 AUTO3STATE GROUPBOX COMBOBOX
// LISTBOX ICON SCROLLBAR, and CONTROL "text", id, "class", style, x, y, cx, cy [, exstyle].
// Styles are numbers or style names joined by "|", "NOT name" removes a bit.
// Comments: // to the end of the line. Any other block (`NAME KIND ... BEGIN ... END`,
// nested BEGIN/END allowed) is kept as raw text for the code that reads that kind.
#include "platform/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

struct DialogControl {
    std::string className;
    std::string text;
    int id = -1;
    win::DWORD style = 0;
    win::DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
};

struct DialogTemplate {
    std::string name; // the number as decimal text for numbered templates
    std::string caption;
    std::string className; // empty: the dialog class
    std::string menu;
    win::DWORD style = 0;
    win::DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    int fontSize = 8;
    std::string fontName;
    std::vector<DialogControl> controls;
};

// A block of another kind (for example a MENU), from its first line to its END.
struct ResourceBlock {
    std::string name;
    std::string kind;
    std::string text;
};

// Parses a script and adds its templates and blocks (a later one of the same
// name replaces an earlier one). On a syntax error nothing is added, the
// result is false and *error names the line.
bool AddResourceScript(std::string_view text, std::string* error = nullptr);

// Resource names as the Windows-style functions get them: a number made with
// MAKEINTRESOURCEA or a string; "#176" also names number 176. Names compare
// without regard to case.
const DialogTemplate* FindDialogTemplate(const char* name);
const ResourceBlock* FindResourceBlock(std::string_view kind, const char* name);
// The names of every dialog template loaded so far (embedded ones included), in name order.
std::vector<std::string> DialogTemplateNames();
std::string ResourceNameText(const char* name);

// Value of a style or id name known to the script ("WS_CHILD", "IDOK"); false when unknown.
bool LookUpResourceSymbol(std::string_view name, long long* value);

// The scripts embedded in the program, loaded on first use. Errors in them are
// collected here (a test asserts there are none).
const std::vector<std::string>& EmbeddedScriptErrors();

} // namespace platform::ui

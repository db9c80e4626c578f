// The Script Edit window: one script of the store at a time in a rich-edit
// text area, with a toolbar, a status bar and the menu "SCRIPTEDITMENU". Save
// stores the text and compiles it; the window also opens, creates, deletes,
// undeletes, steps through and recompiles scripts. Every window keeps its
// own state, so several can be open at once.
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ObjectTypes.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "scripting/Script.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptServices.h"
#include "scripting/ui/ScriptWindows.h"

#include "platform/AsciiCase.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace win;

namespace {

// Edits the scripts of the shared script list in a dialog that keeps its own state in
// GWLP_USERDATA, from Initialize until Destroy. ScriptEditDlgProc turns menu, toolbar and editor
// messages into calls of the command functions. Those that leave the current script go through
// AskToSave first, which may save it or throw a new one away, and then usually ShowScript, which
// makes another one current. Saving and recompiling share one compiler and sort the list
// afterwards. Deleting just marks a script, so it stays in the list and can be brought back.
constexpr int kPlaceholder = 1228;
constexpr char kPlacementKey[] = "Script Edit";
constexpr char kHelpFile[] = "VRK Kostrel.HLP";
constexpr UINT kHelpContext = 0x0001;
constexpr UINT kHelpFinder = 0x000B;
constexpr std::uint32_t TagSCPT = MakeTag("SCPT");

// Commands of the menu and the toolbar.
enum Command : int {
    CmdOpenButton = 40145,
    CmdSaveButton = 40146,
    CmdOpen = 40153,
    CmdSave = 40154,
    CmdNew = 40155,
    CmdExit = 40156,
    CmdHelpContents = 40157,
    CmdDelete = 40158,
    CmdHelpCommands = 40159,
    CmdHelpFunctions = 40160,
    CmdRedo = 40162,
    CmdRecompileAll = 40166,
    CmdUndo = 40097,
    CmdRecompileAllButton = 40210,
    CmdDeleteButton = 40211,
    CmdExitButton = 40212,
    CmdNextButton = 40246,
    CmdPreviousButton = 40247,
    CmdPrevious = 40248,
    CmdNext = 40249,
};

// The toolbar's buttons: image, command and the position of its tooltip text.
struct ToolButton {
    // An image of -1 marks a separator, which has command 0 and no text. The text is a position in
    // kTooltips: the button with text 5 shows "Previous Script".
    int image;
    int command;
    int text;
};
constexpr ToolButton kButtons[10] = {
    {0, CmdOpenButton, 0},         {1, CmdSaveButton, 1},   {-1, 0, -1},
    {5, CmdPreviousButton, 5},     {6, CmdNextButton, 6},   {-1, 0, -1},
    {2, CmdRecompileAllButton, 2}, {3, CmdDeleteButton, 3}, {-1, 0, -1},
    {4, CmdExitButton, 4},
};
const char* const kTooltips[7] = {"Open",       "Save", "Recompile All", "Delete", "Exit", "Previous Script",
                                  "Next Script"};

struct ScriptEditState {
    // The client area before the editor is created; Resize measures growth against it.
    RECT initialClient{};
    // Left and top are a position, but right and bottom hold the width and height of the editor,
    // not its edges.
    RECT editorRect{};
    // Null while no script is shown, in which case the editor's keys are swallowed. The script
    // itself belongs to the script list.
    Script* current = nullptr;
    Script* picked = nullptr;
    // Set by New. If the user declines to save such a script, AskToSave takes it out of the list
    // and deletes it.
    bool isNew = false;
    // Whether leaving the script must raise the save question. It is set by the first change after
    // a script is shown or saved, and from the start for a new one.
    bool dirty = false;
    HMENU menu = nullptr;
    HWND editor = nullptr;
    HWND status = nullptr;
    HWND toolbar = nullptr;
    HWND opener = nullptr;
    // The -1 matches no real line, so the first update of the indicator writes its text.
    int shownLine = -1;
    int shownLineCount = -1;
    // True while Save runs. ScriptEditDlgProc then handles nothing, so commands and change notices
    // that arrive in the meantime cannot disturb the script being stored.
    bool busy = false;
};

ScriptEditState* StateOf(HWND window) {
    return reinterpret_cast<ScriptEditState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

DataHandler* Handler() {
    return DataHandler::Current();
}

LinkList* ScriptList() {
    DataHandler* handler = Handler();
    return handler ? handler->GetRecordList(DataHandler::Scripts) : nullptr;
}

void SortScripts() {
    if (DataHandler* handler = Handler()) handler->SortScripts();
}

HWND CreateScriptEditToolbar(HWND window) {
    TBBUTTON buttons[10];
    for (int i = 0; i < 10; ++i) {
        const ToolButton& button = kButtons[i];
        // With TBSTYLE_SEP the toolbar reads iBitmap as a width and not as an image, so the -1 of
        // the table must not get through.
        buttons[i].iBitmap = button.image < 0 ? 0 : button.image;
        buttons[i].idCommand = button.command;
        buttons[i].fsState = button.image < 0 ? 0 : TBSTATE_ENABLED;
        buttons[i].fsStyle = static_cast<BYTE>(button.image < 0 ? TBSTYLE_SEP : TBSTYLE_BUTTON);
        buttons[i].dwData = static_cast<ULONG_PTR>(button.text < 0 ? 0 : button.text);
    }
    return CreateToolbarEx(window, 0x54000101, ScriptWindowIds::Toolbar, 10, GetModuleHandleA(nullptr), 219,
                           buttons, 10, 0, 0, 0, 0, sizeof(TBBUTTON));
}

// The tooltip of the button whose command the request names.
void ScriptEditToolbarTooltip(NMTTDISPINFOA* request) {
    const char* text = "Invalid Button Index";
    for (const ToolButton& button : kButtons) {
        // Separators are passed over, since their command 0 would match a request with ID 0. If no
        // button matches, the text set above stays.
        if (button.command == 0 || static_cast<UINT_PTR>(button.command) != request->hdr.idFrom) continue;
        text = button.text >= 0 && kTooltips[button.text][0] ? kTooltips[button.text]
                                                             : "Tooltip String Not Found";
        break;
    }
    // The text is copied into the request's own buffer, cut to fit if need be, and lpszText points
    // there, so it lives as long as the request.
    std::snprintf(request->szText, sizeof request->szText, "%s", text);
    request->lpszText = request->szText;
}

void SetTitle(HWND window, const char* id, bool changed) {
    char title[128];
    std::snprintf(title, sizeof title, changed ? "Script Edit - [%s *]" : "Script Edit - [%s]", id ? id : "");
    SetWindowTextA(window, title);
}

void SetStatus(ScriptEditState* state, const char* text) {
    SendMessageA(state->status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

// A null script just clears the current one and leaves the old text and title in place. Otherwise
// the script becomes current before the text is replaced, so a change notice sent by the editor
// meanwhile already refers to the new script.
void ShowScript(HWND window, ScriptEditState* state, Script* script) {
    state->current = script;
    if (!script) return;
    SetWindowTextA(state->editor, script->GetText() ? script->GetText() : "");
    // The star follows the record's modified mark and not unsaved typing, so a script that was
    // saved in this session can still show it.
    SetTitle(window, script->GetID(), script->IsModified());
    EnableWindow(state->editor, !script->IsDeleted());
    // Cleared after the text is set, because filling the editor can itself count as a change and
    // would raise the save question for an untouched script.
    SendMessageA(state->editor, EM_SETMODIFY, FALSE, 0);
    state->dirty = false;
}

// Asks before the current script is left. Gives whether the current script
// was a new one that the user did not keep (it is then gone).
bool AskToSave(HWND window, ScriptEditState* state) {
    if (!state->current || !state->dirty) return false;
    char text[256];
    std::snprintf(text, sizeof text, "Do you want to save the current script?\r\nCurrent = %s",
                  state->current->GetID());
    bool removed = false;
    if (MessageBoxA(window, text, "Save Current Script?", MB_YESNO) == IDYES) {
        // SendMessageA returns when Save has finished, so the caller finds the text stored and the
        // list sorted.
        SendMessageA(window, WM_COMMAND, CmdSave, 0);
    } else if (state->isNew) {
        // Taken out of the list before the delete, so the list holds no pointer to a freed script.
        // The caller must not use its own copy of the pointer after a true result.
        if (LinkList* list = ScriptList()) list->Remove(state->current);
        delete state->current;
        state->current = nullptr;
        removed = true;
    }
    state->isNew = false;
    return removed;
}

// A script ID that another record already has is reported; the script is
// kept all the same. Another script of the same ID counts too: one of the two
// would replace the other when the plug-in is loaded again.
void CheckUniqueID(Script* script) {
    DataHandler* handler = Handler();
    const char* id = script->GetID();
    // A script without an ID is not checked; several new ones may exist side by side.
    if (!handler || !*id) return;
    std::uint32_t tag = handler->GetTypeOfID(id);
    if (tag == TagSCPT) {
        // The store finds scripts before cells, factions, sounds, globals and
        // regions: look past this script for the record that clashes.
        tag = 0;
        for (LinkListNode* node = ScriptList()->Head(); node && !tag; node = node->next) {
            auto* other = node->As<Script>();
            // IDs are compared without regard to case, so "doorScript" and "DoorScript" clash.
            if (other && other != script && platform::EqualsNoCase(other->GetID(), id)) tag = TagSCPT;
        }
        if (!tag && handler->FindCell(id)) tag = MakeTag("CELL");
        static constexpr struct {
            DataHandler::RecordListKind list;
            std::uint32_t tag;
        } kLater[] = {{DataHandler::Factions, MakeTag("FACT")},
                      {DataHandler::Sounds, MakeTag("SOUN")},
                      {DataHandler::Globals, MakeTag("GLOB")},
                      {DataHandler::Regions, MakeTag("REGN")}};
        // The first find wins, as each lookup is skipped once a tag is set. If a cell and a
        // faction both have the ID, the warning names the cell.
        for (const auto& later : kLater)
            if (!tag && DataHandler::FindInList(handler->GetRecordList(later.list), id)) tag = later.tag;
    }
    if (!tag) return;
    if (const char* name = GetObjectTypeName(tag))
        ReportWarning("Script ID \"%s\" is not unique! Previous object is type %s.\r\n", id, name);
    else
        ReportWarning("Script ID \"%s\" is not unique! Previous object type is UNKNOWN.\r\n", id);
}

// ---------------------------------------------------------------------------
// Commands

void Save(HWND window, ScriptEditState* state) {
    Script* script = state->current;
    if (!script) return;
    state->busy = true;
    const int length = GetWindowTextLengthA(state->editor);
    // One more than the length, for the terminator. An empty editor gives a single zero byte,
    // which is a valid empty string.
    std::vector<char> text(static_cast<std::size_t>(length) + 1, 0);
    GetWindowTextA(state->editor, text.data(), length + 1);
    // The source is stored before it is compiled, so a script with errors keeps the user's text.
    script->SetText(text.data());
    EnableWindow(state->editor, FALSE);
    // A failed compile keeps the earlier compiled data; the compiler has
    // shown why.
    ScriptCompiler& compiler = EditorScriptCompiler();
    if (compiler.Compile(text.data()))
        script->SetCompiledData(compiler.GetHeader(), compiler.GetData(), compiler.GetVarNames(), false);
    // Saving also undeletes: a script marked as deleted comes back with this text.
    script->SetDeleted(false);
    script->SetModified(true);
    SendMessageA(state->editor, EM_SETMODIFY, FALSE, 0);
    state->dirty = false;
    // The title names the script as it is now (a new one has its ID from
    // its "Begin" line only after this first save).
    SetTitle(window, script->GetID(), true);
    // Must follow SetText, since the check reads the script's ID, and the ID can come from the new
    // text. The sort below depends on the ID in the same way.
    CheckUniqueID(script);
    SortScripts();
    EnableWindow(state->editor, TRUE);
    state->busy = false;
}

void Open(HWND window, ScriptEditState* state) {
    Script* picked = RunScriptPick(window, state->current);
    if (!picked) return;
    state->picked = picked;
    // Kept because AskToSave may delete the current script and set it to null. The pointer is
    // afterwards compared but not followed.
    const Script* leaving = state->current;
    // The picked script may be the new one that the user now throws away.
    if (AskToSave(window, state) && picked == leaving) return;
    ShowScript(window, state, picked);
}

void New(HWND window, ScriptEditState* state) {
    // The result does not matter here: whether the old script was saved, left or removed, the new
    // one takes its place.
    AskToSave(window, state);
    auto* script = new Script();
    state->current = script;
    state->isNew = true;
    // A new script joins the list at once and counts as changed before a key is pressed. Leaving
    // it therefore raises the question, and answering No removes it again.
    state->dirty = true;
    if (LinkList* list = ScriptList()) list->Append(script);
    SortScripts();
    SetWindowTextA(state->editor, "");
    EnableWindow(state->editor, TRUE);
    SetTitle(window, "", true);
}

void Close(HWND window, ScriptEditState* state) {
    AskToSave(window, state);
    // The placement is read from the window, so it must be saved before DestroyWindow. The state
    // is freed during that call and must not be used after it.
    if (const auto save = GetScriptWindowServices().saveWindowPlacement) save(window, kPlacementKey);
    DestroyWindow(window);
}

// Works as a switch on the picked script: a deleted one is restored and shown, another is marked
// as deleted. The pick need not be the current script.
void Delete(HWND window, ScriptEditState* state) {
    Script* picked = RunScriptPick(window, state->current);
    if (!picked) return;
    state->picked = picked;
    if (picked->IsDeleted()) {
        picked->SetDeleted(false);
        const Script* leaving = state->current;
        if (AskToSave(window, state) && picked == leaving) return;
        ShowScript(window, state, picked);
        return;
    }
    const std::int32_t uses = picked->CountUses(Handler());
    // The question comes up just for a script that has an ID and is in use. With 3 uses the user
    // is asked; with 0 the script is marked at once.
    if (*picked->GetID() && uses != 0) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Script '%s' is used %i times.\n\nAre you sure you wish to delete it?", picked->GetID(),
                      uses);
        if (MessageBoxA(nullptr, text, "Are you sure?", MB_YESNO) != IDYES) return;
    }
    picked->SetDeleted(true);
    picked->SetModified(true);
    if (picked == state->current) {
        // With no current script the old text stays visible, but it can no longer be edited or
        // saved.
        state->current = nullptr;
        EnableWindow(state->editor, FALSE);
    }
}

void RecompileAll(ScriptEditState* state) {
    char kept[256] = {};
    // SB_GETTEXTA takes no buffer size, so the length is checked first: 255 characters and the
    // terminator fit, while a longer text is not fetched and the bar ends up empty.
    if (SendMessageA(state->status, SB_GETTEXTLENGTHA, 0, 0) < static_cast<LRESULT>(sizeof kept))
        SendMessageA(state->status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(kept));
    LinkList* list = ScriptList();
    if (!list) return;
    // The list as it stands: compiling changes no list.
    std::vector<Script*> scripts;
    for (LinkListNode* node = list->Head(); node; node = node->next)
        if (node->item) scripts.push_back(node->As<Script>());
    ScriptCompiler& compiler = EditorScriptCompiler();
    int number = 0;
    for (Script* script : scripts) {
        char text[300];
        // The third of twelve scripts reads "Script (3\12)" and its ID. Deleted scripts are
        // counted before they are skipped, so the number still reaches the total.
        std::snprintf(text, sizeof text, "Script (%d\\%d) %s", ++number, static_cast<int>(scripts.size()),
                      script->GetID());
        SetStatus(state, text);
        if (script->IsDeleted()) continue;
        // The result is stored just when it differs from what the script has. Scripts that compile
        // to the same data are not marked as modified, and a failed compile leaves the old data
        // alone.
        if (compiler.Compile(script->GetText() ? script->GetText() : "") &&
            script->IsDifferent(compiler.GetHeader(), compiler.GetData(), compiler.GetVarNames())) {
            script->SetCompiledData(compiler.GetHeader(), compiler.GetData(), compiler.GetVarNames(), false);
            script->SetModified(true);
        }
        CheckUniqueID(script);
    }
    SortScripts();
    SetStatus(state, kept);
}

void Step(HWND window, ScriptEditState* state, bool forward) {
    LinkList* list = ScriptList();
    if (!list || !list->Count()) return;
    // The end at which stepping starts and to which it wraps. With scripts A, B and C, Next from C
    // gives A and Previous from A gives C.
    const auto end = [&] { return (forward ? list->Head() : list->Tail())->As<Script>(); };
    if (!state->current) {
        ShowScript(window, state, end());
        return;
    }
    // Comes before the current script is looked up in the list: a save may sort the list anew and
    // so change its neighbours, and a discarded new script is no longer in it.
    AskToSave(window, state);
    Script* found = nullptr;
    if (state->current) {
        if (LinkListNode* node = list->FindNode(state->current)) {
            LinkListNode* next = forward ? node->next : node->prev;
            found = next ? next->As<Script>() : end();
        }
    }
    // Reached without a script when the current one was discarded or is not in the list. The count
    // is tested again because that discard may have emptied the list.
    if (!found && list->Count()) found = end();
    state->picked = found;
    ShowScript(window, state, found);
}

void ShowHelp(HWND window, UINT command, unsigned long context) {
    if (const auto help = GetScriptWindowServices().showHelp) help(window, kHelpFile, command, context);
}

// ---------------------------------------------------------------------------
// The window

void Initialize(HWND window, HWND opener) {
    auto owned = std::make_unique<ScriptEditState>();
    ScriptEditState* state = owned.get();
    // From here the window owns the state, and Destroy frees it. The raw pointer stays usable for
    // the rest of this function.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.release()));
    GetClientRect(window, &state->initialClient);
    state->toolbar = CreateScriptEditToolbar(window);
    if (opener) {
        state->opener = opener;
        char id[33] = {};
        GetDlgItemTextA(opener, ScriptWindowIds::OpenerScriptBox, id, sizeof id);
        // Just noted here; the text can be shown once the editor exists, further down.
        if (id[0] && Handler()) state->current = FindScriptByID(Handler(), id);
    }
    // The text area lies below the toolbar, as large as the template's frame.
    RECT toolbar{};
    GetWindowRect(state->toolbar, &toolbar);
    RECT placeholder{};
    GetWindowRect(GetDlgItem(window, kPlaceholder), &placeholder);
    state->editorRect = {0, toolbar.bottom - toolbar.top + 2, placeholder.right - placeholder.left,
                         placeholder.bottom - placeholder.top};
    state->editor =
        CreateWindowExA(0x204, "RichEdit20A", "", 0x583110C4, state->editorRect.left, state->editorRect.top,
                        state->editorRect.right, state->editorRect.bottom, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ScriptWindowIds::Editor)),
                        GetModuleHandleA(nullptr), nullptr);
    state->menu = GetMenu(window);
    // Every change of the text is reported at once, so an edit is never
    // left without the question whether to save it.
    SendMessageA(state->editor, EM_SETEVENTMASK, 0, ENM_KEYEVENTS | ENM_MOUSEEVENTS | ENM_CHANGE);
    PARAFORMAT tabs;
    tabs.dwMask = PFM_TABSTOPS;
    tabs.cTabCount = MAX_TAB_STOPS;
    for (int i = 0; i < MAX_TAB_STOPS; ++i)
        tabs.rgxTabs[i] = 300 * (i + 1);
    SendMessageA(state->editor, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&tabs));
    if (state->current) ShowScript(window, state, state->current);
    state->shownLineCount = static_cast<int>(SendMessageA(state->editor, EM_GETLINECOUNT, 0, 0));
    state->status = CreateStatusWindowA(0x50000100, "", window, ScriptWindowIds::StatusBar);
    // A right edge of -1 lets the single part run to the end of the bar.
    int parts[1] = {-1};
    SendMessageA(state->status, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
    SortScripts();
    // Shown first: the stored rectangle includes the window's frame, which a
    // window has only once it is on screen.
    ShowWindow(window, SW_SHOW);
    int x = 0, y = 0, width = 0, height = 0;
    // Without the service or a stored placement, the window stays where the template put it.
    if (const auto load = GetScriptWindowServices().loadWindowPlacement)
        if (load(kPlacementKey, &x, &y, &width, &height))
            SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
}

void UpdateLineIndicator(ScriptEditState* state) {
    const int count = static_cast<int>(SendMessageA(state->editor, EM_GETLINECOUNT, 0, 0));
    const int line =
        static_cast<int>(SendMessageA(state->editor, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0)) + 1;
    // Nothing is written while both numbers stand, so another text in the status bar stays until
    // the caret changes line or the line count changes.
    if (count == state->shownLineCount && line == state->shownLine) return;
    state->shownLineCount = count;
    state->shownLine = line;
    char text[64];
    std::snprintf(text, sizeof text, "Line %d\\%d", line, count);
    SetStatus(state, text);
}

// EN_MSGFILTER: while no script is shown nothing can be typed; keys and
// clicks move the line indicator.
LRESULT FilterEditorMessage(ScriptEditState* state, const MSGFILTER* filter) {
    const UINT msg = filter->msg;
    const bool key = msg == WM_CHAR || msg == WM_KEYDOWN || msg == WM_KEYUP;
    // A nonzero result makes the editor ignore the key.
    if (!state->current && key) return 1;
    if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)
        UpdateLineIndicator(state);
    return 0;
}

void Resize(HWND window, ScriptEditState* state, WPARAM wParam, LPARAM lParam) {
    // Both bars fit themselves to the window when they get WM_SIZE; the editor has to be sized by
    // hand.
    SendMessageA(state->status, WM_SIZE, wParam, lParam);
    SendMessageA(state->toolbar, WM_SIZE, wParam, lParam);
    RECT client{};
    GetClientRect(window, &client);
    // Grows the first size by as much as the client area has grown since the start: an editor 580
    // wide in a client area of 600 becomes 680 at 700. Working from the first sizes keeps rounding
    // or clamping from adding up. A window made very small gives 0 and not a negative size.
    const int width = state->editorRect.right + (client.right - state->initialClient.right);
    const int height = state->editorRect.bottom + (client.bottom - state->initialClient.bottom);
    SetWindowPos(state->editor, nullptr, 0, 0, width > 0 ? width : 0, height > 0 ? height : 0,
                 SWP_NOMOVE | SWP_NOZORDER);
}

void Destroy(HWND window, ScriptEditState* state) {
    DestroyWindow(state->toolbar);
    // The opener can be closed before this window, because the main window is the owner.
    if (state->opener && IsWindow(state->opener))
        SendMessageA(state->opener, ScriptWindowIds::ScriptEditClosed, 0, 0);
    delete state;
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    SortScripts();
}

} // namespace

INT_PTR ScriptEditDlgProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        Initialize(window, reinterpret_cast<HWND>(lParam));
        return TRUE;
    }
    ScriptEditState* state = StateOf(window);
    if (!state || state->busy) return FALSE;
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case CmdOpenButton:
        case CmdOpen:
            Open(window, state);
            return TRUE;
        case CmdSaveButton:
        case CmdSave:
            Save(window, state);
            return TRUE;
        case CmdNew:
            New(window, state);
            return TRUE;
        case CmdExit:
        case CmdExitButton:
        // Escape and the close box arrive as IDCANCEL too, through the default dialog handling, so
        // they also pass the save question.
        case IDCANCEL:
            Close(window, state);
            return TRUE;
        case CmdDelete:
        case CmdDeleteButton:
            Delete(window, state);
            return TRUE;
        case CmdRecompileAll:
        case CmdRecompileAllButton:
            RecompileAll(state);
            return TRUE;
        case CmdPrevious:
        case CmdPreviousButton:
            Step(window, state, false);
            return TRUE;
        case CmdNext:
        case CmdNextButton:
            Step(window, state, true);
            return TRUE;
        case CmdUndo:
            SendMessageA(state->editor, EM_UNDO, 0, 0);
            return TRUE;
        case CmdRedo:
            SendMessageA(state->editor, EM_REDO, 0, 0);
            return TRUE;
        case CmdHelpContents:
            ShowHelp(window, kHelpFinder, 0);
            return TRUE;
        case CmdHelpCommands:
            ShowHelp(window, kHelpContext, 1000);
            return TRUE;
        case CmdHelpFunctions:
            ShowHelp(window, kHelpContext, 1500);
            return TRUE;
        case ScriptWindowIds::Editor:
            // The editor's change notices come in here. The first one sets the star and the flag;
            // later ones find the flag set and leave the title alone.
            if (SendMessageA(state->editor, EM_GETMODIFY, 0, 0) && state->current && !state->dirty) {
                SetTitle(window, state->current->GetID(), true);
                state->dirty = true;
            }
            return TRUE;
        default:
            return FALSE;
        }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == EN_MSGFILTER && header->hwndFrom == state->editor) {
            // A dialog procedure's TRUE merely says that the message was handled. The answer for
            // the editor has to go through DWLP_MSGRESULT, or a swallowed key would still be
            // typed.
            SetWindowLongPtrA(window, DWLP_MSGRESULT,
                              FilterEditorMessage(state, reinterpret_cast<const MSGFILTER*>(lParam)));
            return TRUE;
        }
        if (header->code == TTN_GETDISPINFOA) {
            ScriptEditToolbarTooltip(reinterpret_cast<NMTTDISPINFOA*>(lParam));
            return TRUE;
        }
        return FALSE;
    }
    case WM_CHAR:
        return TRUE;
    case WM_SIZE:
        Resize(window, state, wParam, lParam);
        return TRUE;
    case WM_DESTROY:
        Destroy(window, state);
        return TRUE;
    default:
        return FALSE;
    }
}

// The opener travels as lParam and may be null; the window then starts without a script and
// notifies nobody when it closes.
HWND OpenScriptEditWindow(HWND opener) {
    // Owned by the main window, which closes its pop-ups before data files
    // are loaded again: no window outlives the scripts it shows.
    return CreateDialogParamA(GetModuleHandleA(nullptr),
                              MAKEINTRESOURCEA(ScriptWindowIds::ScriptEditTemplate), MainWindow,
                              &ScriptEditDlgProc, reinterpret_cast<LPARAM>(opener));
}

// Every command of the main menu and the main toolbar, sent to the running
// editor over the loaded sample: each one opens its window, asks its question,
// flips its check mark, reaches the render window or does its work; none does
// nothing. The table is checked against the menu itself, so an item added to
// the menu without a row here fails too.
#include "platform/ui/Dialogs.h"
#include "platform/ui/Help.h"
#include "platform/ui/Menu.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "records/PtrList.h"
#include "records/Warnings.h"
#include "render/UndoList.h"
#include "shell/MainCommands.h"
#include "shell/MainMenuRows.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// What a command must do.
enum class Expect {
    Window,   // a window (modeless or modal) with the caption `text` opens
    Question, // the first question asked has the caption `text`
    Check,    // the check mark of menu item `item` flips (and flips back when sent again)
    Render,   // the render window gets `message` (with `key` for WM_KEYDOWN)
};

// `expect` decides which of the later fields CheckRoute reads: `text` for Window and Question,
// `item` for Check, `message` and `key` for Render. The rest keep their defaults.
struct Route {
    int id;
    Expect expect;
    std::string text;
    int item = 0;
    UINT message = 0;
    WPARAM key = 0;
};

// The caption may be just the start of the real one, since CheckRoute compares it as a prefix.
Route Window(int id, std::string caption) {
    return {id, Expect::Window, std::move(caption)};
}
// Unlike a window's, this caption must match in full, and only the first question asked is
// compared with it.
Route Question(int id, std::string caption) {
    return {id, Expect::Question, std::move(caption)};
}
// An `item` of 0 stands for the command's own ID. Check(40102) watches item 40102, while
// Check(40208, 40206) sends 40208 and watches the mark of 40206, which is how a second command for
// the same switch is listed.
Route Check(int id, int item = 0) {
    return {id, Expect::Check, {}, item ? item : id};
}
// `key` is compared for WM_KEYDOWN alone, so rows with another message can leave it at 0.
Route Render(int id, UINT message, WPARAM key = 0) {
    return {id, Expect::Render, {}, 0, message, key};
}

// The import and export rows: the picker names the kind's dialog word.
struct Exchange {
    // `importId` leads to a picker for an import file; `allId` and `newId` both lead to the picker
    // for an export file, with the same caption.
    int importId, allId, newId;
    const char* word;
};
// Each row grows into three routes in Routes(), so these 28 rows stand for 84 commands.
const Exchange kExchanges[] = {
    {40286, 40289, 40369, "Race & Class Text"},
    {40287, 40288, 40368, "BirthSign & Region Text"},
    {40334, 40337, 40343, "Interior Cell"},
    {40335, 40336, 40342, "Exterior Cell"},
    {40312, 40313, 40333, "Dialogue"},
    {40331, 40332, 40344, "Faction"},
    {40280, 40281, 40345, "Game Settings"},
    {40329, 40330, 40346, "Magic Effect"},
    {40327, 40328, 40347, "Skill"},
    {40296, 40298, 40348, "Activator"},
    {40320, 40321, 40349, "Alchemy"},
    {40306, 40309, 40350, "Apparatus"},
    {40290, 40291, 40351, "Armor"},
    {40282, 40283, 40352, "Book"},
    {40307, 40310, 40353, "Clothing"},
    {40318, 40319, 40354, "Container"},
    {40292, 40294, 40355, "Creature"},
    {40297, 40299, 40356, "Door"},
    {40322, 40323, 40357, "Enchanting"},
    {40314, 40315, 40358, "Ingredient"},
    {40316, 40317, 40359, "Lights"},
    {40300, 40305, 40360, "Lockpick"},
    {40308, 40311, 40362, "Miscellaneous Item"},
    {40293, 40295, 40363, "NPC"},
    {40301, 40304, 40364, "Probe"},
    {40302, 40303, 40365, "Repair Item"},
    {40324, 40325, 40366, "Spellmaking"},
    {40284, 40285, 40367, "Weapon"},
};

// CheckEveryCommand runs the rows from top to bottom in a single editor session, so each command
// meets the state that the rows before it left behind. Keep that in mind when moving or inserting
// a row.
std::vector<Route> Routes() {
    std::vector<Route> routes = {
        // File
        Window(40017, "Data Files"),
        Window(40145, "Data Files"),
        Question(40339, "Combine Plugins?"),
        Window(40136, "Preferences"),
        Window(40138, "Preferences"),
        Question(40338, "Select Hint Guide Export File"),
        Question(40370, "Export All"),
        Question(40371, "Export All"),
        Question(40340, "Select Target Master for Data"),
        // Edit
        Render(40098, 40150),
        Render(40099, 40149),
        Render(40100, 40151),
        Render(40188, 40188),
        Render(40185, 40188), // after 40149
        Window(40101, "Find Object"),
        Window(40254, "Text Search"),
        Window(40179, "Search & Replace"),
        // View
        Check(40102),
        Check(40026),
        Check(40198),
        Check(40199),
        Check(40200),
        Window(40121, "Preview Window"),
        Render(40030, 40030),
        Render(40189, WM_KEYDOWN, VK_F4),
        Render(40031, 40031),
        Render(40118, 40118),
        Check(40206),
        Check(40208, 40206),
        Check(40223),
        Check(40228, 40223),
        Render(40032, WM_KEYDOWN, 'C'),
        Render(40033, WM_KEYDOWN, 'T'),
        // World
        Window(40152, "Interior Cell"),
        Window(40035, "Exterior Cell"),
        Window(40213, "Regions"),
        Question(40196, "Go To Cell"),
        Window(40234, "Dialogue Name Conflicts"),
        Window(40230, "Ex Door w/o Teleport"),
        Window(40238, "Int w/o Teleport Door"),
        Window(40250, "Int w/o North Marker"),
        Window(40233, "Cells with Bad Land"),
        Question(40326, "All good."),
        Check(40231),
        Check(40232),
        Check(40194),
        Check(40195, 40194),
        Check(40191),
        Check(40190, 40191),
        // Character
        Window(40069, "Race"),
        Window(40071, "Skill"),
        Window(40070, "Class"),
        Window(40215, "Birthsigns"),
        Window(40147, "Male Base Animations"),
        Window(40186, "Male Base Animations (1st person)"),
        Window(40176, "Female Base Animations"),
        Window(40187, "Female Base Animations (1st person)"),
        Window(40252, "Voduriz/Heskari Base Animations"),
        Window(40256, "Voduriz/Heskari Base Animations (1st person)"),
        Window(40255, "Heskari Swim Base Animations"),
        Window(40059, "Faction"),
        Window(40060, "Dialogue"),
        Window(40244, "Dialogue"),
        // Gameplay
        Window(40064, "Magic Effects"),
        Window(40137, "Game Settings"),
        Window(40161, "Script Edit"),
        Window(40163, "Script Edit"),
        Window(40372, "Start Scripts"),
        Window(40167, "Globals"),
        Window(40165, "Sounds"),
        Window(40245, "Sounds"),
        Window(40235, "Sound Gen"),
        // Help
        Window(40016, "About VRK Kostrel"),
    };
    // The captions are built from the word: "Faction" gives "Select Faction Import File" for 40331
    // and "Select Faction Export File" for both 40332 and 40344.
    for (const Exchange& e : kExchanges) {
        const std::string word = e.word;
        routes.push_back(Question(e.importId, "Select " + word + " Import File"));
        routes.push_back(Question(e.allId, "Select " + word + " Export File"));
        routes.push_back(Question(e.newId, "Select " + word + " Export File"));
    }
    return routes;
}

// Rows checked by their own code below (work that shows no window).
const int kWorkRows[] = {40003, 40097, 40143, 40162, 40164, 40127, 40146,
                         40192, 40193, 40229, 40157, 40134, 40135};

// Rows whose window another part of the editor builds: the row moves into
// the table when it lands.
const int kPendingRows[] = {0};

// Greyed items that carry no command.
const int kGreyedRows[] = {40028};

// ---------------------------------------------------------------------------
// Observing a command

std::vector<std::pair<UINT, WPARAM>> renderMessages;
// The render window's own procedure, saved by CheckEveryCommand when it puts RenderSpy in place.
// RenderSpy hands each message on to it, so it must be set before the spy sees one.
WNDPROC renderProcedure = nullptr;

// Notes the messages of interest and passes every message on, so the render window still does its
// work and the commands that follow find it in a normal state.
LRESULT RenderSpy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The range takes in the messages numbered like menu commands, 40000 to 40999. Painting, mouse
    // and timer traffic stays out of the list. wParam is kept because a key press is told apart by
    // it.
    if (message == WM_KEYDOWN || (message >= 40000 && message < 41000))
        renderMessages.push_back({message, wParam});
    return CallWindowProcA(renderProcedure, hwnd, message, wParam, lParam);
}

// Callback for EnumWindows: `lParam` carries the address of the set to fill. Hidden windows are
// passed over, so a window counts as opened only once it can be seen.
BOOL CollectTopLevel(HWND hwnd, LPARAM lParam) {
    if (IsWindowVisible(hwnd)) reinterpret_cast<std::set<HWND>*>(lParam)->insert(hwnd);
    // TRUE keeps the enumeration going; FALSE would stop it at this window.
    return TRUE;
}

// A snapshot of the visible top-level windows. Send takes one before and one after a command, and
// the difference is what the command opened.
std::set<HWND> TopLevelWindows() {
    std::set<HWND> windows;
    EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::string Caption(HWND hwnd) {
    // Zero-filled, so a window without a title gives an empty string. Longer titles are cut to 255
    // characters.
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// Every question is declined: pickers and dialogs cancelled, Yes/No boxes
// answered No, other boxes OK; but a warning goes on (its No ends the editor).
platform::ModalAnswer Decline(const platform::ModalRequest& request) {
    platform::ModalAnswer answer;
    // Stays as the answer for every request that is not a message box, such as a file picker.
    answer.result = IDCANCEL;
    if (request.kind == platform::ModalRequest::Kind::MessageBox && request.caption == "Warning") {
        answer.result = IDYES;
    } else if (request.kind == platform::ModalRequest::Kind::MessageBox) {
        // The low four bits of a message box type hold its set of buttons; icon and default-button
        // flags lie above them and must be masked off before comparing. MB_YESNO with an icon flag
        // still gives IDNO, and a plain MB_OK box gives IDOK.
        const UINT buttons = request.type & 0xF;
        answer.result = buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
    }
    return answer;
}

// `windows` lists the modal dialogs first, in the order they came up, then the windows still open
// after the command. `questions` keeps the order of asking, which the Question rows depend on.
struct Observed {
    std::vector<std::string> windows;   // captions of the windows that opened
    std::vector<std::string> questions; // captions of the questions asked
};

// Text for failure messages, so a failed row shows what happened instead: "windows: [Race]
// questions:" means that one window opened and nothing was asked.
std::string Describe(const Observed& seen) {
    std::string text = "windows:";
    for (const std::string& w : seen.windows)
        text += " [" + w + "]";
    text += " questions:";
    for (const std::string& q : seen.questions)
        text += " [" + q + "]";
    return text;
}

// Sends the command; the windows it opened are closed again afterwards unless
// `keepWindows` (a switch closes its own window when sent again).
Observed Send(int id, bool keepWindows = false) {
    Observed seen;
    // Windows that are open already must be known before the command runs; otherwise they would be
    // reported as its result and destroyed below.
    const std::set<HWND> before = TopLevelWindows();
    renderMessages.clear();
    {
        test::ModalAnswers answers;
        answers.AnswerWith(&Decline);
        // Modal dialogs never reach the snapshot taken afterwards, because they are ended here
        // while the command is still running. The caption is read first, as the window is gone
        // once the dialog has ended.
        ui::DialogDriver previous = ui::SetDialogDriver([&](HWND dialog) {
            seen.windows.push_back(Caption(dialog));
            EndDialog(dialog, 0); // as Cancel ends them (2 is the Data Files merge)
        });
        // SendMessage returns after the handler has finished, so any dialog it ran modally has
        // been through the driver by then.
        SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
        // Lets work that the command only posted run while the driver and the answers are still in
        // place.
        ui::ProcessEvents(20);
        // The driver holds a reference to the local `seen`, so the previous one has to be back
        // before this function returns.
        ui::SetDialogDriver(previous);
        for (const platform::ModalRequest& request : answers.asked())
            seen.questions.push_back(request.caption);
        // The loop runs over a finished snapshot, so destroying windows on the way does not
        // disturb it.
        for (HWND window : TopLevelWindows())
            if (!before.count(window)) {
                seen.windows.push_back(Caption(window));
                if (!keepWindows) DestroyWindow(window);
            }
        // Runs what the closing of the windows posted, so that it does not spill into the next
        // command.
        ui::ProcessEvents(20);
    }
    return seen;
}

// Reads the mark from the menu itself and not from a setting, so a command that changes its
// setting but forgets the menu is caught. MF_BYCOMMAND finds the item by its ID, whichever submenu
// holds it.
bool IsChecked(int item) {
    return (GetMenuState(GetMenu(MainWindow), static_cast<UINT>(item), MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void CheckRoute(const Route& route) {
    // All rows pass through this one function, so the trace is what tells a reader of a failure
    // which command it belongs to.
    SCOPED_TRACE("command " + std::to_string(route.id));
    switch (route.expect) {
    case Expect::Window: {
        const Observed seen = Send(route.id);
        // rfind with position 0 matches only at the start, so "Exterior Cell" also accepts a
        // caption that goes on after these words. One matching window among those opened is
        // enough.
        const bool opened =
            std::any_of(seen.windows.begin(), seen.windows.end(),
                        [&](const std::string& caption) { return caption.rfind(route.text, 0) == 0; });
        EXPECT_TRUE(opened) << "expected the window \"" << route.text << "\"; " << Describe(seen);
        break;
    }
    case Expect::Question: {
        const Observed seen = Send(route.id);
        // Has to stop the function here: front() on an empty vector is undefined behaviour.
        ASSERT_FALSE(seen.questions.empty()) << "expected \"" << route.text << "\"; " << Describe(seen);
        EXPECT_EQ(seen.questions.front(), route.text) << Describe(seen);
        break;
    }
    case Expect::Check: {
        // No starting state is assumed: a mark that is set must go off and come back, and one that
        // is clear the other way round. The switch ends as it began.
        const bool before = IsChecked(route.item);
        Send(route.id, true);
        EXPECT_NE(IsChecked(route.item), before) << "the first command flips the mark";
        Send(route.id, true);
        EXPECT_EQ(IsChecked(route.item), before) << "the second flips it back";
        break;
    }
    case Expect::Render: {
        // A failed ASSERT leaves only this function, so the remaining rows are still checked.
        ASSERT_TRUE(RenderWindowOpen && RenderWindow);
        Send(route.id);
        // The command may send other messages too, so one match suffices. Render(40189,
        // WM_KEYDOWN, VK_F4) needs that very key, while Render(40185, 40188) accepts message 40188
        // with any wParam.
        const bool reached = std::any_of(renderMessages.begin(), renderMessages.end(), [&](const auto& m) {
            return m.first == route.message && (route.message != WM_KEYDOWN || m.second == route.key);
        });
        EXPECT_TRUE(reached) << "the render window gets message " << route.message;
        break;
    }
    }
}

// ---------------------------------------------------------------------------
// The menu and the toolbar

void CollectMenuIds(HMENU menu, std::set<int>& ids) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        // An entry that opens a submenu has no command of its own: its items are collected by
        // recursion and the entry itself is skipped.
        if (HMENU sub = GetSubMenu(menu, i)) {
            CollectMenuIds(sub, ids);
            continue;
        }
        // GetMenuItemID gives 0 for a separator and -1 where there is no command ID, and neither
        // may enter the set. An ID found in several menus is kept once.
        const UINT id = GetMenuItemID(menu, i);
        if (id != 0 && id != static_cast<UINT>(-1)) ids.insert(static_cast<int>(id));
    }
}

std::set<int> ToolbarIds() {
    std::set<int> ids;
    const int count = static_cast<int>(SendMessageA(MainToolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button;
        // `button` starts out uninitialised, so its command may be read only after TB_GETBUTTON
        // reports success. Entries with command 0, such as separators, are left out.
        if (SendMessageA(MainToolbar, TB_GETBUTTON, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(&button)) &&
            button.idCommand)
            ids.insert(button.idCommand);
    }
    return ids;
}

// The length is deduced from the array, so the lists above can grow without a count to keep in
// step.
template <size_t N> bool Contains(const int (&list)[N], int id) {
    return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

// Compares both ways: each menu or toolbar command needs a row and a handler, and each row needs a
// command that still exists. After adding or removing an item, change Routes() or one of the lists
// beside it.
void CheckTableCoversMenu(const std::vector<Route>& routes) {
    std::set<int> commands;
    CollectMenuIds(GetMenu(MainWindow), commands);
    // If the menu had not loaded, the first loop below would have nothing to check and would pass.
    ASSERT_GT(commands.size(), 100u) << "the main menu's items";
    const std::set<int> toolbar = ToolbarIds();
    // An exact count of different commands, so it has to change together with the toolbar.
    ASSERT_EQ(toolbar.size(), 14u) << "the main toolbar's buttons";
    // Commands that sit in both the menu and the toolbar merge here and need one row.
    commands.insert(toolbar.begin(), toolbar.end());
    std::set<int> listed;
    for (const Route& route : routes)
        listed.insert(route.id);
    // These have no entry in Routes(), but count as covered because the checks further down send
    // them.
    listed.insert(std::begin(kWorkRows), std::end(kWorkRows));
    for (int id : commands) {
        // A greyed item is held to the opposite rule: it must be grey in the menu and must have no
        // handler.
        if (Contains(kGreyedRows, id)) {
            EXPECT_TRUE(GetMenuState(GetMenu(MainWindow), static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED)
                << id;
            EXPECT_EQ(FindMainCommand(id), nullptr) << id;
            continue;
        }
        // Both collectors drop 0, so the list's single entry 0 excuses no command. It fills an
        // array that C++ does not allow to be empty.
        if (Contains(kPendingRows, id)) continue;
        // Two separate demands: the first catches an item nobody tests, the second an item without
        // an entry among the main commands.
        EXPECT_TRUE(listed.count(id)) << "no row for the command " << id;
        EXPECT_NE(FindMainCommand(id), nullptr) << "the command " << id << " does nothing";
    }
    // The other direction finds rows left behind for items that are gone from the menu.
    for (int id : listed)
        EXPECT_TRUE(commands.count(id)) << id << " is no item of the menu or toolbar";
}

// ---------------------------------------------------------------------------
// The rows that do work without a window

VRK3Reference* SomeReference(const char* cellId) {
    // dynamic_cast of a null pointer gives null, so a cell that is not found and a record of
    // another class both end in the return below.
    auto* cell = dynamic_cast<VRK3Cell*>(DataHandler::Current()->FindCell(cellId));
    if (!cell) return nullptr;
    // The list is linked through the objects themselves; the first one that really is a reference
    // is taken.
    for (VRK3Object* o = cell->GetOtherReferences().First(); o; o = o->GetNext())
        if (auto* reference = dynamic_cast<VRK3Reference*>(o)) return reference;
    return nullptr;
}

void CheckUndoAndRedo() {
    ASSERT_NE(TheUndoList, nullptr);
    VRK3Reference* reference = SomeReference("Sample Hall");
    ASSERT_NE(reference, nullptr);
    // Each pair holds an undo command and a redo command. The position in the list shows the work:
    // recording moves it from 0 to 1, undo back to 0 and redo to 1 again.
    for (const auto& [undo, redo] : {std::pair{40097, 40162}, std::pair{40143, 40164}}) {
        // Starts from an empty list, so that the single step recorded below makes the position
        // exactly 1.
        TheUndoList->Clear();
        std::vector<VRK3Object*> objects{reference};
        TheUndoList->RecordObjects(UndoList::Created, &objects);
        ASSERT_EQ(TheUndoList->GetCurrent(), 1u);
        Send(undo);
        EXPECT_EQ(TheUndoList->GetCurrent(), 0u) << undo;
        Send(redo);
        EXPECT_EQ(TheUndoList->GetCurrent(), 1u) << redo;
    }
    // Leaves no step for the sample's reference behind for the checks that follow.
    TheUndoList->Clear();
}

// Null means that nothing or more than one object is selected, so callers can take any other
// result as the one selected object.
VRK3Object* Selected() {
    if (!objectCollection || objectCollection->GetObjects().size() != 1) return nullptr;
    return objectCollection->GetObjects().front();
}

void CheckFindNextAndPrevious() {
    // The sign stands in the crossing; one more in the hall.
    DataHandler* handler = DataHandler::Current();
    VRK3Object* sign = handler->FindObject("sample_sign");
    auto* hall = dynamic_cast<VRK3Cell*>(handler->FindCell("Sample Hall"));
    ASSERT_TRUE(sign && hall);
    // A second match is needed: with one alone, stepping to the next could not be told from
    // standing still.
    PlaceReference(hall, sign, Point3(10, 10, 0), Point3());
    HWND dialog = nullptr;
    // Sent directly, because Send would close the dialog before an entry could be picked in it.
    SendMessageA(MainWindow, WM_COMMAND, 40101, 0);
    ui::ProcessEvents(20);
    dialog = FindWindowA(nullptr, "Find Object");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ui::PickEntry(GetDlgItem(dialog, 1439), "sample_sign"));
    ui::Click(GetDlgItem(dialog, IDOK));
    ui::ProcessEvents(20);
    VRK3Object* first = Selected();
    ASSERT_NE(first, nullptr);
    Send(40192);
    VRK3Object* second = Selected();
    EXPECT_NE(second, first) << "Find Next steps on";
    // Null differs from `first` as well, so a lost selection would pass the line above and needs
    // its own check.
    EXPECT_NE(second, nullptr);
    Send(40193);
    EXPECT_EQ(Selected(), first) << "Find Prev steps back";
}

std::string StatusText(int part) {
    // SB_GETTEXTA is given no buffer size, so the array itself must be large enough for the whole
    // text of the part.
    char text[512] = {};
    SendMessageA(MainStatusBar, SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    return text;
}

void CheckTestModels() {
    // Empties the part first, so any text found afterwards was put there by the command.
    SendMessageA(MainStatusBar, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>(""));
    Send(40229);
    EXPECT_FALSE(StatusText(2).empty()) << "the model test names each object it checks";
}

void CheckSnapButtons() {
    for (const auto& [id, bit] :
         {std::pair{40134, ViewFlag::SnapToGrid}, std::pair{40135, ViewFlag::SnapToAngle}}) {
        const bool was = (ViewFlags & bit) != 0;
        // TB_CHECKBUTTON changes the button's look without sending a command. A click does both,
        // so the test sets the button and then sends the command itself.
        SendMessageA(MainToolbar, TB_CHECKBUTTON, static_cast<WPARAM>(id), was ? 0 : 1);
        Send(id);
        EXPECT_EQ((ViewFlags & bit) != 0, !was) << id;
        // The way back checks the other direction and leaves the flag and the button as they were
        // found.
        SendMessageA(MainToolbar, TB_CHECKBUTTON, static_cast<WPARAM>(id), was ? 1 : 0);
        Send(id);
        EXPECT_EQ((ViewFlags & bit) != 0, was) << id;
    }
}

void CheckSave() {
    // No plug-in is active: Save asks for one.
    for (int id : {40127, 40146}) {
        // Either a question or a window will do; a command that shows nothing at all fails.
        const Observed seen = Send(id);
        EXPECT_FALSE(seen.questions.empty() && seen.windows.empty()) << id << ": " << Describe(seen);
    }
}

// Filled by the opener that CheckHelp installs. It lives outside the function because that lambda
// captures nothing.
std::vector<std::string> openedHelp;

void CheckHelp(const test::SampleGame& game) {
    // Stands in for the real opener: it notes the path and reports success, so no help viewer
    // starts during the test.
    platform::ui::DocumentOpener previous = platform::ui::SetDocumentOpener([](const std::string& path) {
        openedHelp.push_back(path);
        return true;
    });
    // Without the file: a message names it.
    {
        test::ModalAnswers answers;
        answers.Answer(IDOK);
        // Send would keep only the caption, and this check needs the text of the message, so the
        // command goes out with its own answers.
        SendMessageA(MainWindow, WM_COMMAND, 40157, 0);
        EXPECT_TRUE(openedHelp.empty());
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_NE(answers.asked()[0].text.find("\"VRK Kostrel.HLP\""), std::string::npos)
            << answers.asked()[0].text;
    }
    // The game folder's file, whatever its letter case.
    std::ofstream(game.Path("vrk kostrel.hlp")) << "help";
    // The temporary stream above is closed at the end of its statement, so the file is complete
    // before the command looks for it. The first half had to run earlier, while the file was still
    // absent.
    Send(40157);
    ASSERT_EQ(openedHelp.size(), 1u);
    // The message names "VRK Kostrel.HLP", yet the path opened carries the lower-case name on the
    // disk, so the search ignores case and returns the real name.
    EXPECT_EQ(std::filesystem::path(openedHelp[0]).filename(), "vrk kostrel.hlp");
    platform::ui::SetDocumentOpener(previous);
}

// View > Markers, Light Radius and Wireframe without a render window flip
// their marks only (the light radius setting with it).
void CheckViewSwitchesWithoutRenderWindow() {
    // Nothing after this can use the render window, so every check that needs it has to run
    // earlier.
    DestroyWindow(RenderWindow);
    ui::ProcessEvents(20);
    ASSERT_FALSE(RenderWindowOpen);
    for (int id : {40030, 40031, 40118}) {
        const bool before = IsChecked(id);
        const bool radius = LightRadiusShown;
        Send(id);
        EXPECT_NE(IsChecked(id), before) << id;
        if (id == 40031) {
            EXPECT_NE(LightRadiusShown, radius);
            // The mark must agree with the setting and not merely change along with it; otherwise
            // the two could flip in opposite phase.
            EXPECT_EQ(IsChecked(id), LightRadiusShown);
        }
        Send(id);
        EXPECT_EQ(IsChecked(id), before) << id;
    }
}

// A base-animation command brings its open window to the front; once that
// is closed the command opens a new one.
void CheckBaseAnimationWindowReused() {
    // Sent directly, because Send would destroy the window whose reuse is being tested.
    SendMessageA(MainWindow, WM_COMMAND, 40147, 0);
    HWND first = BaseAnimationWindow(40147);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Caption(first), "Male Base Animations");
    const std::set<HWND> before = TopLevelWindows();
    SendMessageA(MainWindow, WM_COMMAND, 40147, 0);
    EXPECT_EQ(BaseAnimationWindow(40147), first);
    EXPECT_EQ(TopLevelWindows(), before) << "no second window";
    DestroyWindow(first);
    // No events are processed in between, so the window has to be forgotten during its destruction
    // and not some time later.
    EXPECT_EQ(BaseAnimationWindow(40147), nullptr);
    SendMessageA(MainWindow, WM_COMMAND, 40147, 0);
    HWND second = BaseAnimationWindow(40147);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    DestroyWindow(second);
}

void CheckEveryCommand(const test::SampleGame& game) {
    SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
    ui::ProcessEvents(20);
    ASSERT_TRUE(RenderWindowOpen && RenderWindow);
    {
        // The render window shows a cell (path-grid editing needs one).
        test::ModalAnswers answers;
        platform::ModalAnswer cell;
        cell.result = IDOK;
        cell.text = "0,0";
        // Answers the question of 40196 with a cell this time; when the table sends the same
        // command later, it is declined.
        answers.Answer(cell);
        SendMessageA(MainWindow, WM_COMMAND, 40196, 0);
        ui::ProcessEvents(20);
    }
    // SetWindowLongPtrA returns the procedure it replaces, which is what RenderSpy forwards to.
    renderProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(RenderWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RenderSpy)));

    const std::vector<Route> routes = Routes();
    CheckTableCoversMenu(routes);
    for (const Route& route : routes)
        CheckRoute(route);
    CheckUndoAndRedo();
    CheckFindNextAndPrevious();
    CheckTestModels();
    CheckSnapButtons();
    CheckSave();
    CheckHelp(game);
    CheckBaseAnimationWindowReused();
    // Put back before the next check destroys the render window.
    SetWindowLongPtrA(RenderWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(renderProcedure));
    CheckViewSwitchesWithoutRenderWindow();

    // File > Exit ends the editor.
    test::ModalAnswers answers;
    test::DeclineSaving(answers);
    // Has to be the last command: the test reads ShuttingDown as soon as this function returns.
    SendMessageA(MainWindow, WM_COMMAND, 40003, 0);
    ui::ProcessEvents(20);
}

TEST(MainMenuRouting, EveryCommandOfTheMenuAndToolbarReachesItsHandler) {
    test::SampleGame game;
    // The sample has the male and the first two "KnA" base animations; the
    // female and swimming ones are copies, so all seven windows have groups.
    const std::filesystem::path meshes = game.Path("Data Files/Meshes");
    // Made before the editor starts. copy_file throws when a source is absent or a target already
    // exists, so a changed sample shows up here.
    for (const auto& [from, to] : {std::pair{"base_anim.nif", "base_anim_female.nif"},
                                   std::pair{"base_anim.1st.nif", "base_anim_female.1st.nif"},
                                   std::pair{"base_animKnA.nif", "heskari_swimKnA.nif"}})
        std::filesystem::copy_file(meshes / from, meshes / to);
    bool ended = false;
    test::RunEditor("", [&] {
        CheckEveryCommand(game);
        // False when Exit did not work, or when an ASSERT left CheckEveryCommand early. The editor
        // is then closed by hand so that RunEditor can return and the failure be reported.
        ended = ShuttingDown; // the main loop ends next
        if (!ended) test::CloseEditor();
    });
    EXPECT_TRUE(ended) << "File > Exit ends the editor";
}

// Without the female base animation's model its command opens nothing and
// says why.
TEST(MainMenuRouting, ABaseAnimationWithoutItsModelOpensNoWindow) {
    test::SampleGame game;
    test::RunEditor("", [] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        ui::ProcessEvents(20);
        // This test makes no copies of the meshes, so the model for the female animations is
        // absent from its sample.
        const Observed seen = Send(40176);
        EXPECT_TRUE(seen.windows.empty()) << Describe(seen);
        EXPECT_EQ(BaseAnimationWindow(40176), nullptr);
        test::CloseEditor();
    });
    // Read once the editor has ended, when it has nothing more to write.
    std::ifstream warnings(game.Path("Warnings.txt"));
    // The extra parentheses round the first iterator keep the line from being parsed as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(warnings)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("AnimationDlgProc needs"), std::string::npos);
}

} // namespace

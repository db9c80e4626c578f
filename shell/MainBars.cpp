/*
 * Builds the two toolbars and the status bar, and answers the toolbars' tooltip requests. One
 * table per toolbar drives both jobs: CreateToolbar turns its rows into buttons, and Tooltip finds
 * a row again by command and uses its image number to pick the text. Status text goes through
 * SetStatusText, which does nothing until CreateStatusBar has run. Once the hooks are installed,
 * the store's messages take the same route, followed by a repaint that is limited in time.
 */
#include "shell/MainBars.h"

#include "platform/SystemTime.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Toolbar.h"
#include "records/EditorSettingValues.h"
#include "records/StatusHooks.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"

#include <cstring>
#include <string>

using namespace win;

namespace {

struct ToolbarEntry {
    int command; // 0 for a separator
    BYTE style;
    int image; // also the index of the button's tooltip text
};

const ToolbarEntry kMainToolbar[] = {
    {kCmdToolbarDataFiles, TBSTYLE_BUTTON, 0},
    {kCmdToolbarSave, TBSTYLE_BUTTON, 1},
    {40138, TBSTYLE_BUTTON, 2},
    {0, TBSTYLE_SEP, 0},
    {40143, TBSTYLE_BUTTON, 3},
    {40164, TBSTYLE_BUTTON, 4},
    {0, TBSTYLE_SEP, 0},
    {kCmdSnapToGrid, TBSTYLE_CHECK, 5},
    {kCmdSnapToAngle, TBSTYLE_CHECK, 6},
    {0, TBSTYLE_SEP, 0},
    {kCmdLeaveLandscapeEditing, TBSTYLE_CHECK, 7},
    {kCmdLeavePathGridEditing, TBSTYLE_CHECK, 8},
    {0, TBSTYLE_SEP, 0},
    {kCmdLeaveBrightLight, TBSTYLE_CHECK, 9},
    {40228, TBSTYLE_CHECK, 10},
    {0, TBSTYLE_SEP, 0},
    {40244, TBSTYLE_BUTTON, 11},
    {40163, TBSTYLE_BUTTON, 12},
    {40245, TBSTYLE_BUTTON, 13},
};
// The texts stand in image order, so a new button needs its text at the same position as its
// image. The zero the compiler adds after the last written one forms the empty text that ends the
// list.
constexpr char kMainTooltips[] =
    "Load Master/Plugin Files\0Save Plugin\0Preferences\0Undo\0Redo\0Snap to grid\0"
    "Snap to angle\0Landscape editing\0Path Grid editing\0Brighten lights\0"
    "Enable fog\0Dialogue\0Scripts\0Sounds\0";

const ToolbarEntry kPreviewToolbar[] = {
    {40168, TBSTYLE_BUTTON, 0}, {40169, TBSTYLE_CHECK, 1},  {40173, TBSTYLE_CHECK, 2},
    {40170, TBSTYLE_CHECK, 3},  {40171, TBSTYLE_BUTTON, 4}, {0, TBSTYLE_SEP, 0},
    {40172, TBSTYLE_CHECK, 5},  {0, TBSTYLE_SEP, 0},        {0, TBSTYLE_SEP, 0},
    {0, TBSTYLE_SEP, 0},        {0, TBSTYLE_SEP, 0},        {0, TBSTYLE_SEP, 0},
    {0, TBSTYLE_SEP, 0},        {0, TBSTYLE_SEP, 0},        {0, TBSTYLE_SEP, 0},
    {0, TBSTYLE_SEP, 0},        {0, TBSTYLE_SEP, 0},        {0, TBSTYLE_SEP, 0},
    {0, TBSTYLE_SEP, 0},        {0, TBSTYLE_SEP, 0},        {40181, TBSTYLE_BUTTON, 6},
};
constexpr char kPreviewTooltips[] = "Begin\0Stop\0Pause\0Play\0End\0Loop\0Next Anim Group\0";

template <size_t N>
HWND CreateToolbar(HWND parent, const ToolbarEntry (&entries)[N], int bitmap, int images) {
    // One button per table row, separators included, so the count passed below comes from the
    // table itself.
    TBBUTTON buttons[N];
    for (size_t i = 0; i < N; ++i) {
        buttons[i].iBitmap = entries[i].command ? entries[i].image : 0;
        buttons[i].idCommand = entries[i].command;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = entries[i].style;
        buttons[i].iString = entries[i].image;
    }
    return CreateToolbarEx(parent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_TOOLTIPS | CCS_TOP,
                           kToolbarId, images, nullptr, static_cast<UINT_PTR>(bitmap), buttons,
                           static_cast<int>(N), 0, 0, 16, 16, sizeof(TBBUTTON));
}

// The tip of the button whose command the request names: the text at the
// button's index in the list of texts (each ended by a zero, the list by an
// empty one).
template <size_t N>
void Tooltip(NMTTDISPINFOA* request, const ToolbarEntry (&entries)[N], const char* texts) {
    const char* tip = "Invalid Button Index";
    for (const ToolbarEntry& entry : entries) {
        // Separators are skipped first, because their command 0 would otherwise match a request
        // whose id is 0.
        if (!entry.command || static_cast<UINT_PTR>(entry.command) != request->hdr.idFrom) continue;
        const char* text = texts;
        // Steps over one text per image number. Undo (40143) has image 3, so three texts are
        // passed and the pointer lands on "Undo". Reaching the empty text stops the walk, so an
        // index past the end gives the "Not Found" tip instead of reading beyond the list.
        for (int i = 0; i < entry.image && *text; ++i)
            text += std::strlen(text) + 1;
        tip = *text ? text : "Tooltip String Not Found";
        break;
    }
    // strncpy writes no terminator when the tip fills the space, so the last byte is set
    // separately.
    std::strncpy(request->szText, tip, sizeof request->szText - 1);
    request->szText[sizeof request->szText - 1] = 0;
    // Points into the request's own buffer, which lasts as long as the request does.
    request->lpszText = request->szText;
}

// The store's status texts go to the status bar as they come; painting them
// while a load holds the one thread is spaced out.
constexpr std::uint64_t kRepaintSpacingMs = 50;
std::uint64_t lastRepaint = 0;

void RepaintStatusBarSoon() {
    const std::uint64_t now = platform::MillisecondsSinceStart();
    // With the last repaint at 1000, a call at 1049 is skipped and one at 1050 paints. A skipped
    // call loses no text: the bar already holds it and shows it at the next repaint.
    if (MainStatusBar && now - lastRepaint >= kRepaintSpacingMs) {
        lastRepaint = now;
        // Paints at once instead of waiting for the message loop, which does not run while a load
        // holds the thread.
        UpdateWindow(MainStatusBar);
    }
}

void StoreStatusText(int part, const char* text) {
    SetStatusText(part, text);
    RepaintStatusBarSoon();
}

// The two amounts are not shown; each progress call is just another chance to paint a text whose
// own repaint was skipped.
void StoreProgress(std::uint64_t, std::uint64_t) {
    RepaintStatusBarSoon();
}

} // namespace

void CreateStatusBar(HWND parent) {
    MainStatusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", parent, kStatusBarId);
    // Right edges in pixels: part 1 runs from 150 to 225, and -1 stretches the last part to the
    // window's border.
    int edges[4] = {150, 225, 500, -1};
    SendMessageA(MainStatusBar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges));
}

void SetStatusText(int part, const char* text) {
    if (MainStatusBar)
        SendMessageA(MainStatusBar, SB_SETTEXTA, static_cast<WPARAM>(part),
                     reinterpret_cast<LPARAM>(text ? text : ""));
}

void ClearStatusText(bool keepLast) {
    for (int part = 0; part < (keepLast ? 3 : 4); ++part)
        SetStatusText(part, "");
}

void ShowSceneStatistics(VRK3Form* cell) {
    const WorldHooks& world = GetWorldHooks();
    // Without a world or a statistics hook, part 3 keeps its present text.
    if (TheWorld && world.sceneStatistics) SetStatusText(3, world.sceneStatistics(TheWorld, cell).c_str());
}

void CreateMainToolbar(HWND parent) {
    MainToolbar = CreateToolbar(parent, kMainToolbar, kMainToolbarBitmap, 14);
    // The buttons start from the view flags; later clicks go the other way, from button to flag.
    // The flags must therefore hold their starting values before this runs.
    SendMessageA(MainToolbar, TB_CHECKBUTTON, kCmdSnapToGrid, (ViewFlags & ViewFlag::SnapToGrid) ? 1 : 0);
    SendMessageA(MainToolbar, TB_CHECKBUTTON, kCmdSnapToAngle, (ViewFlags & ViewFlag::SnapToAngle) ? 1 : 0);
}

void MainToolbarTooltip(NMTTDISPINFOA* request) {
    Tooltip(request, kMainToolbar, kMainTooltips);
}

HWND CreatePreviewToolbar(HWND parent) {
    return CreateToolbar(parent, kPreviewToolbar, kPreviewToolbarBitmap, 7);
}

void PreviewToolbarTooltip(NMTTDISPINFOA* request) {
    Tooltip(request, kPreviewToolbar, kPreviewTooltips);
}

void InstallStatusBarHooks() {
    SetStatusTextHandler(&StoreStatusText);
    SetProgressHandler(&StoreProgress);
}

#include "shell/DocumentState.h"

#include "platform/AsciiCase.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorHooks.h"
#include "records/EditorSettingValues.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "shell/MainBars.h"
#include "shell/ShellState.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

using namespace win;

namespace {

// The most characters of the title read to mark it.
constexpr int kTitleLength = 198;

bool pluginModified = false;

// The first change after a save or load appends " *" to the title once;
// clearing the mark is left to the callers, which set the title themselves.
void MarkTitle(bool modified) {
    if (pluginModified) {
        pluginModified = modified;
        return;
    }
    if (modified && MainWindow) {
        char text[kTitleLength + 1] = {};
        GetWindowTextA(MainWindow, text, sizeof text);
        const size_t length = std::strlen(text);
        if (length == 0 || text[length - 1] != '*')
            SetWindowTextA(MainWindow, (std::string(text) + " *").c_str());
    }
    pluginModified = modified;
}

// The editor counts as active when its main window, or a window it owns or
// holds, has the focus of the desktop.
bool EditorIsActive() {
    HWND active = GetActiveWindow();
    if (!active || !MainWindow) return false;
    return active == MainWindow || GetWindow(active, GW_OWNER) == MainWindow ||
           GetParent(active) == MainWindow;
}

} // namespace

void InstallModifiedMark() {
    pluginModified = IsDocumentModified();
    SetModifiedHandler(&MarkTitle);
}

bool IsPluginModified() { return IsDocumentModified(); }

void AutoSave() {
    if (!EditorIsActive() || !TheDataHandler || GetDataHandlerState().busy) return;
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    SetStatusText(2, "AutoSaving...");
    TheDataHandler->SaveAutoSaveFile();
    SetCursor(previous ? previous : LoadCursorA(nullptr, IDC_ARROW));
    SetStatusText(2, "AutoSaving...Done!");
}

void ResetAutoSaveTimer(bool saveNow) {
    if (!MainWindow) return;
    if (AutoSaveMinutes == 0) {
        KillTimer(MainWindow, kAutoSaveTimer);
    } else {
        // A stored interval too long for the timer waits as long as it can.
        const std::uint64_t ms = std::min<std::uint64_t>(std::uint64_t(AutoSaveMinutes) * 60000u,
                                                         std::numeric_limits<UINT>::max());
        SetTimer(MainWindow, kAutoSaveTimer, static_cast<UINT>(ms), nullptr);
    }
    if (saveNow) AutoSave();
}

bool IsDefaultObject(VRK3Object* object) {
    if (!object) return false;
    struct Default {
        const char* tag;
        const char* id;
    };
    static const Default defaults[] = {
        {"WEAP", "VFX_DefaultBolt"},
        {"DOOR", "PrisonMarker"},
        {"CONT", "LootBag"},
        {"MISC", "Gold_001"},
        {"MISC", "Gold_005"},
        {"MISC", "Gold_010"},
        {"MISC", "Gold_025"},
        {"MISC", "Gold_100"},
        {"MISC", "Misc_SoulGem_Petty"},
        {"MISC", "Misc_SoulGem_Lesser"},
        {"MISC", "Misc_SoulGem_Common"},
        {"MISC", "Misc_SoulGem_Greater"},
        {"MISC", "Misc_SoulGem_Grand"},
        {"MISC", "Misc_SoulGem_Zozev"},
        {"STAT", "DoorMarker"},
        {"STAT", "TempleMarker"},
        {"STAT", "DivineMarker"},
        {"STAT", "NorthMarker"},
        {"STAT", "TravelMarker"},
        {"STAT", "VFX_DefaultCast"},
        {"STAT", "VFX_DefaultHit"},
        {"STAT", "VFX_DefaultArea"},
    };
    const char* id = object->GetID();
    const std::array<char, 5> tag = TagText(object->GetTag());
    if (!id) return false;
    return std::any_of(std::begin(defaults), std::end(defaults), [&](const Default& d) {
        return std::strcmp(tag.data(), d.tag) == 0 && platform::EqualsNoCase(id, d.id);
    });
}

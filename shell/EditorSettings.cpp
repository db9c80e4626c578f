/*
 * Moves the editor's global settings to and from storage: subkeys of the editor's registry key
 * hold placements, movement, landscape, data root and window flags, and one ini section holds the
 * start cell and camera. A load and its save meet only through their value names, so a name has to
 * change on both sides together. Loading sets the defaults first and then overlays what is stored.
 * The start position and directions travel through hooks of the world and the render view, which
 * may be unset and are tested before use.
 */
#include "shell/EditorSettings.h"

#include "dialogs/FilePickers.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/RegistryKey.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WindowPlacement.h"
#include "records/BrowserWindows.h"
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/EditorSettingValues.h"
#include "records/VRK3Form.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace win;

namespace {

constexpr const char* kStartSection = "General";
constexpr int kIniTextSize = 512;

// One subkey of the editor key, closed with its scope.
class EditorKey : public platform::RegistryKey {
public:
    // Opens for reading, or creates for writing.
    EditorKey(const char* subkey, bool create)
        : RegistryKey(HKEY_LOCAL_MACHINE, std::string(kEditorRegistryKey) + "\\" + subkey, create) {}
};

// The values of "Movement", in the order they are stored.
struct MovementValue {
    const char* name;
    void* value;
};
// Load and save both walk this table, so a row added here is stored and restored with no other
// change. The pointers carry no type and no size is passed with them, so each variable must have
// the width that Read and Write transfer.
MovementValue kMovement[] = {
    {"Flags", &ViewFlags},
    {"Snap Angle", &SnapAngle},
    {"Snap Grid", &SnapGrid},
    {"Obj Move", &ObjectMoveSpeed},
    {"Obj Rotate", &ObjectRotateSpeed},
    {"Camera Zoom", &CameraZoomSpeed},
    {"Camera Rotate", &CameraRotateSpeed},
    {"Camera Pan", &CameraPanSpeed},
    {"Land Mult", &LandSensitivity},
    {"Clip Dist", &ClipDistance},
    {"AS Time", &AutoSaveMinutes},
};

// A packed colour (red in bits 16-23) is stored as three values 0 to 255.
void ReadColour(const EditorKey& key, const char* prefix, std::uint32_t* colour) {
    // Each channel replaces only its own byte, so a missing value leaves that byte as it was. With
    // the prefix "LCol", a stored LColG of 128 turns 0x102030 into 0x108030. A stored number above
    // 255 keeps its low byte only.
    const int shifts[3] = {16, 8, 0};
    const char channels[3] = {'R', 'G', 'B'};
    for (int i = 0; i < 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%c", prefix, channels[i]);
        DWORD value = 0;
        if (key.Read(name, &value))
            *colour = (*colour & ~(0xFFu << shifts[i])) | ((value & 0xFFu) << shifts[i]);
    }
}

void WriteColour(const EditorKey& key, const char* prefix, std::uint32_t colour) {
    const int shifts[3] = {16, 8, 0};
    const char channels[3] = {'R', 'G', 'B'};
    for (int i = 0; i < 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%c", prefix, channels[i]);
        // 0x108030 is stored as 16, 128 and 48; bits 24 to 31 are not stored.
        const DWORD value = (colour >> shifts[i]) & 0xFFu;
        key.Write(name, &value);
    }
}

std::string IniText(const char* key) {
    char text[kIniTextSize] = {};
    // A missing key and a key with no text both come back empty, and the callers treat both as not
    // set. Longer values are cut to 511 characters.
    GetPrivateProfileStringA(kStartSection, key, "", text, sizeof text, kEditorIniFile);
    return text;
}

void WriteIni(const char* key, const char* value) {
    WritePrivateProfileStringA(kStartSection, key, value, kEditorIniFile);
}

std::string Triple(const float v[3]) {
    char text[128];
    // Six decimals each, in the form ParseStartTriple reads back: 1.5, 0 and -2 become
    // "1.500000,0.000000,-2.000000".
    std::snprintf(text, sizeof text, "%f,%f,%f", v[0], v[1], v[2]);
    return text;
}

bool IsInterior(VRK3Form* cell) {
    const CellServices& cells = GetCellServices();
    // A null cell or an unset hook counts as not interior.
    return cell && cells.isInterior && cells.isInterior(cell);
}

} // namespace

bool ParseStartTriple(const char* text, float out[3]) {
    const char* first = std::strchr(text, ',');
    const char* second = first ? std::strchr(first + 1, ',') : nullptr;
    // Both commas are looked for before the first write, so on failure the caller's values stand;
    // LoadEditorStartDirection depends on that. atof stops at a comma and gives 0 where it finds
    // no number, so "5,,7" gives 5, 0 and 7.
    if (!second) return false;
    out[0] = static_cast<float>(std::atof(text));
    out[1] = static_cast<float>(std::atof(first + 1));
    out[2] = static_cast<float>(std::atof(second + 1));
    return true;
}

void SaveWindowPlacement(HWND window, const char* subkey) {
    if (!window) return;
    // Declared outside the block below because subkey may point into it until the key is opened.
    char className[256] = {};
    if (!subkey || !*subkey) {
        GetClassNameA(window, className, sizeof className);
        subkey = className;
    }
    WINDOWPLACEMENT placement;
    if (!GetWindowPlacement(window, &placement)) return;
    EditorKey key(subkey, true);
    if (!key) return;
    // The normal position is the restored one, so a maximised window stores the size it will
    // return to. Edges become extents: left 100 and right 740 are stored as X 100 and W 640.
    const RECT& r = placement.rcNormalPosition;
    const std::int32_t values[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    const char* names[4] = {"Screen X", "Screen Y", "Screen W", "Screen H"};
    for (int i = 0; i < 4; ++i)
        key.Write(names[i], &values[i]);
}

bool LoadWindowPlacement(const char* subkey, int* x, int* y, int* width, int* height) {
    // The key's constructor joins the subkey to a string, so null is replaced before it gets
    // there. The test below then refuses an empty subkey, which would otherwise open the editor
    // key itself.
    EditorKey key(subkey ? subkey : "", false);
    if (!subkey || !*subkey || !key) return false;
    key.Read("Screen X", x);
    key.Read("Screen Y", y);
    key.Read("Screen W", width);
    key.Read("Screen H", height);
    // A window left outside the screens' work areas comes back to the nearest one.
    const RECT probe{*x, *y, *x + 10, *y + 10};
    MONITORINFO monitor;
    // The probe is a small square at the stored corner, so the window's size plays no part in
    // choosing the monitor. With a work area that starts at 0, 0, a stored x of -50 becomes 0. If
    // the monitor can't be queried, the position stays as stored.
    if (GetMonitorInfoA(MonitorFromRect(&probe, MONITOR_DEFAULTTONEAREST), &monitor)) {
        if (*x < monitor.rcWork.left) *x = monitor.rcWork.left;
        if (*y < monitor.rcWork.top) *y = monitor.rcWork.top;
    }
    return true;
}

void LoadEditorSettings() {
    // Must come first: a missing subkey ends the load at once, and everything after it keeps the
    // values set here. Without "Movement", for example, neither "Landscape" nor "FilePath" is
    // read.
    SetEditorSettingDefaults();
    if (GetWorldHooks().clearSelectedLandTexture) GetWorldHooks().clearSelectedLandTexture();
    FindCDDataRoot();
    {
        EditorKey movement("Movement", false);
        if (!movement) return;
        for (const MovementValue& v : kMovement)
            movement.Read(v.name, v.value);
    }
    {
        EditorKey landscape("Landscape", false);
        if (!landscape) return;
        landscape.Read("Flags", &LandscapeFlags);
        landscape.Read("Radius", &LandscapeBrushRadius);
        landscape.Read("Falloff", &LandscapeBrushFalloff);
        landscape.ReadBinary("defColors", CustomColors, sizeof CustomColors);
        ReadColour(landscape, "LCol", &LandscapePaintColorA);
        ReadColour(landscape, "RCol", &LandscapePaintColorB);
    }
    // Depends on ViewFlags as just read from "Movement". The root emptied here can still be filled
    // from "FilePath" below.
    if (!(ViewFlags & ViewFlag::DataFilesOnCD)) DataRootPath[0] = 0;
    EditorKey filePath("FilePath", false);
    if (!filePath) return;
    // Stored without its zero: a text that fills the buffer is ended here.
    char text[kDataRootPathSize + 1] = {};
    // One byte less than the buffer, which is zeroed, so the text has an end even when the value
    // fills all the space offered.
    DWORD size = kDataRootPathSize;
    DWORD type = 0;
    if (RegQueryValueExA(filePath.get(), "FilePath", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return;
    // The query has replaced size with the number of bytes stored, so a path of 3 bytes ends at
    // text[3].
    text[std::min<DWORD>(size, kDataRootPathSize - 1)] = 0;
    std::memcpy(DataRootPath, text, sizeof DataRootPath - 1);
    DataRootPath[sizeof DataRootPath - 1] = 0;
}

void SaveEditorSettings() {
    {
        EditorKey movement("Movement", true);
        // A subkey that can't be created ends the save, and the subkeys after it keep what they
        // held before.
        if (!movement) return;
        for (const MovementValue& v : kMovement)
            movement.Write(v.name, v.value);
    }
    {
        EditorKey landscape("Landscape", true);
        if (!landscape) return;
        landscape.Write("Flags", &LandscapeFlags);
        landscape.Write("Radius", &LandscapeBrushRadius);
        landscape.Write("Falloff", &LandscapeBrushFalloff);
        landscape.WriteBinary("defColors", CustomColors, sizeof CustomColors);
        WriteColour(landscape, "LCol", LandscapePaintColorA);
        WriteColour(landscape, "RCol", LandscapePaintColorB);
    }
    EditorKey filePath("FilePath", true);
    if (filePath)
        RegSetValueExA(filePath.get(), "FilePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(DataRootPath),
                       static_cast<DWORD>(strnlen(DataRootPath, sizeof DataRootPath)));
}

void OpenDefaultWindows() {
    // The windows are opened through the main window's own menu commands. They are sent, not
    // posted, so each command has been handled before the next step runs.
    const int openers[3] = {kCmdRenderWindow, kCmdCellView, kCmdObjectWindow};
    EditorKey stored("Default Windows", false);
    if (!stored) {
        ShowWindow(MainWindow, SW_MAXIMIZE);
        for (int command : openers)
            SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(command), 0);
        return;
    }
    DWORD value = 0;
    if (stored.Read("Maximize Editor", &value) && value) ShowWindow(MainWindow, SW_MAXIMIZE);
    for (int command : openers)
        SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(command), 0);
    // Reset before each read, so that a missing value counts as off instead of repeating the
    // previous answer.
    value = 0;
    if (stored.Read("Preview", &value) && value)
        SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(kCmdPreviewWindow), 0);
    value = 0;
    stored.Read("Light Radius", &value);
    LightRadiusShown = value != 0;
    // Only the off state touches the menu; when the radius is shown, the item keeps the mark it
    // already has.
    if (!LightRadiusShown) CheckMenuItem(GetMenu(MainWindow), kCmdLightRadius, MF_BYCOMMAND | MF_UNCHECKED);
}

void SaveDefaultWindows() {
    EditorKey key("Default Windows", true);
    if (!key) return;
    // A snapshot of the current state. The maximised state is asked of the main window itself, so
    // that window must still exist; with a null handle it is stored as 0.
    const struct {
        const char* name;
        bool value;
    } values[] = {
        {"Renderer", RenderWindowOpen},      {"Preview", PreviewWindowOpen},
        {"Mesh", LandscapeSettingsOpen},     {"Cell View", CellViewOpen},
        {"Object Window", ObjectWindowOpen}, {"Maximize Editor", MainWindow && IsZoomed(MainWindow)},
        {"Light Radius", LightRadiusShown},
    };
    for (const auto& v : values) {
        const DWORD number = v.value ? 1 : 0;
        key.Write(v.name, &number);
    }
}

void LoadEditorStartPosition(VRK3Form** cell, float position[3]) {
    *cell = nullptr;
    position[0] = position[1] = position[2] = 0;
    const std::string name = IniText("Editor Starting Cell");
    // SaveEditorStartPosition writes an empty name for an exterior cell, so an empty name needs no
    // lookup and leaves the cell null.
    if (!name.empty() && TheDataHandler) *cell = TheDataHandler->FindCell(name.c_str());
    const std::string pos = IniText("Editor Starting Pos");
    if (pos.empty()) {
        // With no stored position the camera starts high above the origin, at 0, 0, 16384. A
        // stored text without two commas leaves it at 0, 0, 0 instead.
        position[2] = 16384.0f;
    } else {
        float parsed[3];
        if (ParseStartTriple(pos.c_str(), parsed)) std::memcpy(position, parsed, sizeof parsed);
    }
    const WorldHooks& world = GetWorldHooks();
    if (IsInterior(*cell) && TheWorld) {
        // The interior is shown at its door marker, else its first reference.
        float at[3] = {0, 0, 0};
        if (world.referencePosition && !world.referencePosition(*cell, "DoorMarker", at) &&
            !world.referencePosition(*cell, nullptr, at))
            at[0] = at[1] = at[2] = 0;
        if (world.setInteriorCell) world.setInteriorCell(TheWorld, *cell, at);
    }
    // Runs after an interior has been set as well, with the ini position and not the marker's.
    if (TheWorld && world.jumpToExteriorPosition) world.jumpToExteriorPosition(TheWorld, position);
}

void LoadEditorStartDirection() {
    // The row a malformed text falls back to, as a failed parse writes nothing; an empty text
    // takes the row of defaults instead. For row 1 that means 0, 1, 0 when malformed and 0, 0, 1
    // when empty. The defaults together are a quarter turn about the x axis.
    float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float defaults[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    const char* keys[3] = {"Editor Starting Dir 0", "Editor Starting Dir 1", "Editor Starting Dir 2"};
    for (int row = 0; row < 3; ++row) {
        const std::string text = IniText(keys[row]);
        if (text.empty())
            std::memcpy(rotation + 3 * row, defaults[row], sizeof defaults[row]);
        else
            ParseStartTriple(text.c_str(), rotation + 3 * row);
    }
    if (GetRenderViewHooks().setCameraRotation) GetRenderViewHooks().setCameraRotation(rotation);
}

void SaveEditorStartPosition() {
    const WorldHooks& world = GetWorldHooks();
    VRK3Form* cell = TheWorld && world.currentCell ? world.currentCell(TheWorld) : nullptr;
    if (!cell) return;
    WriteIni("Editor Starting Cell", IsInterior(cell) ? cell->GetID() : "");
    float translation[3], rotation[9];
    // Without a camera only the cell name has been written, and the stored position and directions
    // stay as they were.
    if (!GetRenderViewHooks().getCamera || !GetRenderViewHooks().getCamera(translation, rotation)) return;
    WriteIni("Editor Starting Pos", Triple(translation).c_str());
    WriteIni("Editor Starting Dir 0", Triple(rotation).c_str());
    WriteIni("Editor Starting Dir 1", Triple(rotation + 3).c_str());
    WriteIni("Editor Starting Dir 2", Triple(rotation + 6).c_str());
}

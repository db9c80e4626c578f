/*
 * Takes the editor process from its arguments to its exit value. EditorMain installs the services,
 * builds a Windows-style command line and calls WinMain, which either hands that line to a running
 * editor or makes the window, archives and world, runs the message loop and tidies up. The process
 * command line must be stored before the file types are registered, because their commands take
 * the program's path from it. The world is made and the data file opened by messages to the main
 * window, so the window has to exist first.
 */
#include "shell/Startup.h"

#include "actors/ActorKinds.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/DialogControlServices.h"
#include "dialogs/EnterStringDialog.h"
#include "engine/NiPick.h"
#include "objects/ObjectKinds.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/SystemTime.h"
#include "platform/VersionInfo.h"
#include "platform/media/QtSoundOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/WinUser.h"
#include "records/AnimGroupTables.h"
#include "records/Archives.h"
#include "records/BrowserWindows.h"
#include "records/EditorHooks.h"
#include "records/EditorMessages.h"
#include "records/KeyframeExtraction.h"
#include "records/Warnings.h"
#include "shell/DocumentState.h"
#include "shell/EditorSettings.h"
#include "shell/FileDetailsDialog.h"
#include "shell/MainBars.h"
#include "shell/MainFrame.h"
#include "shell/ObjectDialogCommands.h"
#include "shell/RenderServices.h"
#include "shell/ScriptCommands.h"
#include "shell/ShellHooks.h"
#include "shell/ReferencePanelWiring.h"
#include "shell/ShellState.h"
#include "shell/WorldCommands.h"
#include "shell/WorldObject.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

#ifndef KOSTREL_VERSION
#define KOSTREL_VERSION "0.0"
#endif

using namespace win;

namespace {

// Kept apart from WinMain's argument, which lacks the program's own path.
std::string processCommandLine;

// The dialog classes: copies of the system dialog class that carry an icon,
// named by the templates of the windows that show it.
struct DialogClass {
    const char* name;
    int icon;
};
constexpr DialogClass kDialogClasses[] = {
    {"ActivatorClass", 151}, {"AlchemyClass", 150}, {"ArmorClass", 145},  {"CreatureClass", 146},
    {"LockPickClass", 149},  {"NPCClass", 144},     {"WeaponClass", 143}, {"FaceClass", 132},
    {"PlaneClass", 130},     {"MonitorClass", 131}, {"ViewerClass", 129}, {"SpeakerClass", 191},
    {"LandClass", 191},
};
constexpr int kEditorIcon = 128;

// Stops at the first class that fails and leaves the earlier ones registered; WinMain then calls
// UnregisterWindowClasses before it returns.
bool RegisterWindowClasses(HINSTANCE instance) {
    WNDCLASSA frame;
    frame.style = CS_HREDRAW | CS_VREDRAW;
    frame.lpfnWndProc = &MainFrameWndProc;
    frame.hInstance = instance;
    frame.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kEditorIcon));
    frame.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour index stands in for a brush with one added, so that index 0 does not read as
    // "no brush".
    frame.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_APPWORKSPACE + 1));
    frame.lpszMenuName = "MAINMENU";
    frame.lpszClassName = kMainWindowClass;
    if (!RegisterClassA(&frame)) return false;
    WNDCLASSA dialog;
    if (!GetClassInfoA(nullptr, WC_DIALOG, &dialog)) return false;
    for (const DialogClass& each : kDialogClasses) {
        // The copy keeps the system dialog's window procedure and extra bytes, so a window of this
        // class still behaves as a dialog; only the owner, name and icon change.
        WNDCLASSA copy = dialog;
        copy.hInstance = instance;
        copy.lpszClassName = each.name;
        copy.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(each.icon));
        if (!RegisterClassA(&copy)) return false;
    }
    return true;
}

// Classes live as long as the program; removing them at its end lets the
// editor start again in the same process (as the tests do).
void UnregisterWindowClasses(HINSTANCE instance) {
    // Also runs after a registration that stopped halfway: removing a class that is not there
    // merely fails, and the result is ignored.
    for (const DialogClass& each : kDialogClasses)
        UnregisterClassA(each.name, instance);
    UnregisterClassA(kMainWindowClass, instance);
}

void RegisterFileTypes() {
    // The leading blank parts the program's path from the file, and the quotation marks keep a
    // file name with blanks in one argument: /opt/ed gives /opt/ed "%1".
    const char* command = " \"%1\"";
    RegisterFileType(".qvm", "VRK3.Master", "Quenlith Master Data File", ",0", "\\DefaultIcon", nullptr);
    RegisterFileType(".qvm", "VRK3.Master", "Quenlith Master Data File", command, "\\shell\\Edit\\command",
                     "Edit");
    RegisterFileType(".qvp", "VRK3.Plugin", "Quenlith Plugin Data File", ",0", "\\DefaultIcon", nullptr);
    RegisterFileType(".qvp", "VRK3.Plugin", "Quenlith Plugin Data File", command, "\\shell\\Edit\\command",
                     "Edit");
}

// Writes the key's unnamed default value and creates the key when it is missing. A key that cannot
// be opened is passed over, so start-up goes on without it.
void SetKeyDefault(const std::string& key, const std::string& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return;
    // The size of a REG_SZ value counts its terminating zero, hence the added one.
    RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(handle);
}

// The message loop of every window of the program: a dialog-like window that
// is active sees its keys first, for keyboard navigation.
int RunMainLoop() {
    MSG msg;
    BOOL got = 0;
    // GetMessageA gives 0 for the quit message and a negative value on failure; both end the loop.
    while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
        HWND active = GetActiveWindow();
        // When IsDialogMessageA returns true it has already dispatched the message, so going on to
        // the calls below would handle the same key twice.
        if (active && (GetWindowLongPtrA(active, GWL_STYLE) & DS_MODALFRAME) &&
            IsDialogMessageA(active, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // After the quit message wParam holds the value given to PostQuitMessage; after a failure msg
    // cannot be relied on, so the result is 0.
    return got < 0 ? 0 : static_cast<int>(msg.wParam);
}

// The shell's state back to how a process starts, for a second run in one process.
void ResetShellState() {
    // Left set by the run before, this would make ShutDownEditor return at once and the editor
    // could not be closed.
    ShuttingDown = false;
    CommandLineFileName[0] = 0;
    ActiveFileName.clear();
    MainWindowTitle.clear();
    LandscapeEditMode = PathGridEditMode = BrightLightMode = FogMode = false;
    AutoSaveAllowed = false;
    CombineMode = false;
}

} // namespace

void SetProcessCommandLine(std::string commandLine) {
    processCommandLine = std::move(commandLine);
}
const char* GetProcessCommandLine() {
    return processCommandLine.c_str();
}

std::string CommandLineDataFile(const char* commandLine) {
    if (!commandLine) return {};
    // Only the last separator counts: "C:\Game\Data Files\My.qvp" leaves My.qvp" after it, and the
    // cut at the quotation mark gives My.qvp. A bare My.qvp gives an empty name.
    const char* last = nullptr;
    for (const char* p = commandLine; *p; ++p)
        if (*p == '\\' || *p == '/') last = p;
    if (!last) return {};
    std::string name(last + 1);
    const size_t quote = name.find('"');
    if (quote != std::string::npos) name.resize(quote);
    // At most 259 characters, so the name and its terminating zero fit CommandLineFileName.
    if (name.size() >= kShellPathSize) name.resize(kShellPathSize - 1);
    return name;
}

std::string CommandLineGameFolder(const char* commandLine) {
    if (!commandLine) return {};
    std::string path;
    // Without quotation marks and with one kind of separator, a single search serves both path
    // styles.
    for (const char* p = commandLine; *p; ++p)
        if (*p != '"') path += *p == '\\' ? '/' : *p;
    // The folder above the last "Data Files" component of the path.
    const std::string marker = "data files/";
    // Lowering keeps the length, so a position found here is valid in path, whose own case is kept
    // for the folder returned.
    std::string lower = path;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t at = std::string::npos;
    // A match counts only at the start of a component, so "My Data Files/" is passed over.
    // C:/Game/Data Files/a.qvp matches at 8, which leaves C:/Game/ and, after the trim below,
    // C:/Game.
    for (size_t found = lower.find(marker); found != std::string::npos; found = lower.find(marker, found + 1))
        if (found == 0 || lower[found - 1] == '/') at = found;
    if (at == std::string::npos) return {};
    std::string folder = path.substr(0, at);
    // A lone "/" stays, since the root folder is a valid answer.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    size_t start = folder.find_first_not_of(' ');
    folder = start == std::string::npos ? std::string() : folder.substr(start);
    // "Data Files/a.qvp" has nothing above the marker; "." names the current directory and keeps
    // the empty string for "not inside such a folder".
    return folder.empty() ? std::string(".") : folder;
}

std::string ProgramPathOf(const char* processLine) {
    std::string line = processLine ? processLine : "";
    if (line.size() >= kShellPathSize) line.resize(kShellPathSize - 1);
    if (!line.empty() && line[0] == '"') {
        const size_t end = line.find('"', 1);
        // The count leaves out both quotation marks: in "/opt/ed" the closing one is at 8, so 7
        // characters from position 1 are taken. Without a closing mark the rest of the line is the
        // path.
        return line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    std::string path;
    // With no blank in the line, find gives npos and the whole line is taken.
    for (char c : line.substr(0, line.find(' ')))
        if (c != '"') path += c;
    return path;
}

void RegisterFileType(const char* extension, const char* progId, const char* description, const char* suffix,
                      const char* subkey, const char* verb) {
    SetKeyDefault(extension, progId);
    SetKeyDefault(progId, description);
    // For VRK3.Plugin and \DefaultIcon this writes the key VRK3.Plugin\DefaultIcon with the
    // program's path followed by ",0", its first icon. The path comes from the stored process
    // command line, so SetProcessCommandLine must have run.
    SetKeyDefault(std::string(progId) + subkey, ProgramPathOf(GetProcessCommandLine()) + suffix);
    // The default value of "\shell" picks the action a double click runs.
    if (verb) SetKeyDefault(std::string(progId) + "\\shell", verb);
}

void LogUserAndComputer() {
    DWORD size = sizeof CurrentUserName;
    if (!GetUserNameA(CurrentUserName, &size)) {
        // A failed call may leave anything in the buffer; an empty name stands for "unknown", and
        // nothing is logged.
        CurrentUserName[0] = 0;
        return;
    }
    LogProgramFlow("VRK Editor");
    LogProgramFlow("Computer Name: %s", CurrentUserName);
}

int WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int show) {
    ResetShellState();
    // One editor at a time, unless the ini file allows more: a second start
    // hands its command line to the editor that runs.
    if (GetPrivateProfileIntA("General", "AllowMultipleEditors", 0, kEditorIniFile) == 0 &&
        platform::IsWindowClassRunning(kMainWindowClass)) {
        platform::HandOverToRunningWindow(kMainWindowClass, commandLine ? commandLine : "");
        return 0;
    }
    // CloseOwnedWindowsProc compares each window's instance with this one to tell the program's
    // own windows from others.
    ProgramInstance = instance;
    objectCollection = nullptr;
    const ScriptCompilerHooks& compiler = GetScriptCompilerHooks();
    TheScriptCompiler = compiler.create ? compiler.create() : nullptr;
    SetModified(false);
    RegisterFileTypes();
    if (commandLine && *commandLine) {
        // Relative paths such as kDataFolder resolve against the current directory, so it is
        // changed before a data file is opened.
        const std::string folder = CommandLineGameFolder(commandLine);
        if (!folder.empty()) SetCurrentDirectoryA(folder.c_str());
        // Copies at most 259 bytes and fills the rest with zeros, so nothing of an earlier, longer
        // name remains; the array's last byte is not written here.
        std::strncpy(CommandLineFileName, CommandLineDataFile(commandLine).c_str(),
                     sizeof CommandLineFileName - 1);
    }
    InitLogFiles();
    // Writes to the program-flow log, so it follows InitLogFiles.
    LogUserAndComputer();
    if (!RegisterWindowClasses(instance)) {
        UnregisterWindowClasses(instance);
        return 0;
    }
    InitCommonControls();

    // Windows chooses the place and size wherever these defaults are still in force after the
    // stored placement is read.
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    LoadWindowPlacement(kMainWindowClass, &x, &y, &width, &height);
    LoadEditorSettings();
    NiPick::SetPickSkinned(true);
    MainWindow = CreateWindowExA(0, kMainWindowClass, kEditorTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x,
                                 y, width, height, nullptr, nullptr, instance, nullptr);
    if (!MainWindow) {
        UnregisterWindowClasses(instance);
        return 0;
    }
    ShowWindow(MainWindow, show);
    UpdateWindow(MainWindow);
    // Needs the window's handle, since a second start's command line arrives there as
    // kMsgSecondStart.
    platform::AnnounceRunningWindow(kMainWindowClass, MainWindow, kMsgSecondStart);

    HWND splash =
        CreateDialogParamA(instance, MAKEINTRESOURCEA(kSplashTemplate), MainWindow, &SplashDlgProc, 0);
    ShowWindow(splash, SW_SHOWNORMAL);
    UpdateWindow(splash);
    // The message loop does not run yet, so the splash has to be brought up by hand before the
    // long step blocks the thread.
    platform::ui::ShowPendingWindows();
    SetStatusText(2, "Initializing Archive...");
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    InitArchives();
    // The start-up's only long step is over; its text does not stay behind.
    SetStatusText(2, "Initializing Archive...Done!");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    CheckKeyframeExtraction();
    // SendMessageA returns only when the message has been handled, so the default windows below
    // open after the world's creation, and the data file comes last of all.
    SendMessageA(MainWindow, EditorMessage::CreateWorld, 0, 0);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    OpenDefaultWindows();
    DestroyWindow(splash);
    SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, 0);

    MainLoopRunning = true;
    const int result = RunMainLoop();
    MainLoopRunning = false;

    // Withdrawn while the window still exists, so a new start is not handed to an editor that is
    // ending. ShuttingDown stays set, so a WM_DESTROY that reaches ShutDownEditor again returns at
    // once.
    platform::WithdrawRunningWindow(kMainWindowClass);
    // The shutdown has run; the frame goes with its children and menus.
    DestroyWindow(MainWindow);
    MainWindow = nullptr;
    // The compiler is made before the window and goes after it, so it outlives whatever the
    // window's destruction still runs.
    if (TheScriptCompiler && compiler.destroy) compiler.destroy(TheScriptCompiler);
    TheScriptCompiler = nullptr;
    SaveKeyframeExtractTime();
    ShutdownArchives();
    CleanUpWarningsLog();
    UnregisterWindowClasses(instance);
    return result;
}

void InstallEditorServices() {
    // A second EditorMain in the same process finds the services in place and does not register
    // them twice.
    static bool installed = false;
    if (installed) return;
    installed = true;
    platform::InstallPickerPresenter();
    InstallEnterStringDialog();
    platform::media::InstallSoundOutput();
    platform::SetProgramVersionInfo(
        kProgramFileName, {{"ProductVersion", KOSTREL_VERSION}, {"FileDescription", "VRK Kostrel"}});
    platform::ui::SetProgramIcon(LoadIconA(nullptr, MAKEINTRESOURCEA(kEditorIcon)));
    RegisterObjectKinds();
    RegisterActorKinds();
    InstallWorldObject();
    InstallWorldWindows();
    InstallScriptWindows();
    InstallObjectDialogs();
    InstallReferencePanelServices();
    // A group outside the table gets an empty name instead of a read past the array's end.
    SetAnimationGroupNamer([](int group) -> std::string {
        return group >= 0 && group < AnimGroupCount ? AnimGroupNames[group] : "";
    });
    InstallDialogControlServices();
    InstallStatusBarHooks();
    InstallModifiedMark();
    RegisterShellCommands();
    InstallRenderServices();
}

int EditorMain(int argc, char** argv) {
    platform::ui::InitApplication(argc, argv);
    InstallEditorServices();
    // The command line as the program would have it: its own path, quoted,
    // then the arguments.
    std::string arguments;
    // Arguments are joined without quotation marks. The parsers look for separators, not blanks,
    // so /g/Data Files/a.qvp still gives the folder /g and the name a.qvp.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) arguments += ' ';
        arguments += argv[i];
    }
    std::error_code error;
    // This overload reports failure through error and returns an empty path rather than throwing;
    // argv[0] then takes its place.
    std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (program.empty() && argc > 0) program = argv[0];
    SetProcessCommandLine("\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments));
    return WinMain(GetModuleHandleA(nullptr), nullptr, arguments.c_str(), SW_SHOWNORMAL);
}

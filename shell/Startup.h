#pragma once
// The life of the editor process: the single-instance check, the window
// classes and file types, the main window with the splash, the archives and
// the world, the default windows, the command line's file, the main loop,
// and what is tidied once it ends.
#include "platform/ui/Windows.h"

#include <string>

// The whole life of the editor; 0 when a running editor took the command line
// or a window class failed to register, else the quit message's value. The
// command line is the text after the program's own path.
int WinMain(win::HINSTANCE instance, win::HINSTANCE previous, const char* commandLine, int show);

// The program's services, installed once per process before WinMain: the
// pickers and "Enter a string", the record kinds and dialog services, the
// status bar, the modified mark, the main window's commands, the program's
// icon and version.
void InstallEditorServices();
// The program's entry on this platform: the application object, the program's
// services, the command line from the arguments; then WinMain.
int EditorMain(int argc, char** argv);

// The data-file name a command line names: the text after its last "\" (or
// "/"), cut at its first double quotation mark; empty without a separator.
std::string CommandLineDataFile(const char* commandLine);
// The game folder a command line's path lies in: the folder that holds its
// "Data Files" (the current directory then becomes it); empty when the path
// is not inside a "Data Files" folder.
std::string CommandLineGameFolder(const char* commandLine);
// The program's path at the start of the process's command line (quoted, or
// up to the first blank).
std::string ProgramPathOf(const char* processCommandLine);

// One half of a file-type association under HKEY_CLASSES_ROOT: the extension
// names the ProgID, the ProgID its description, the ProgID's subkey the
// program's path and the suffix, and with a verb "\shell" names the verb.
void RegisterFileType(const char* extension, const char* progId, const char* description, const char* suffix,
                      const char* subkey, const char* verb);
// The login name into CurrentUserName and two lines of the program-flow log.
void LogUserAndComputer();

// The process's command line as the file types register it: the program's
// path in quotation marks, then the arguments.
void SetProcessCommandLine(std::string commandLine);
const char* GetProcessCommandLine();

// The message a second start's command line arrives with (from the
// single-instance hand-over); the main window brings itself to the front and
// opens the file it names.
constexpr win::UINT kMsgSecondStart = win::WM_APP + 44;

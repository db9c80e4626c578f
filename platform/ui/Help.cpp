/*
 * Finds a help file on disk and passes it to an opener held in one process-wide slot. WinHelpA
 * resolves the name through FindHelpFile, then calls the replacement opener, or the desktop
 * service while the slot is empty. A file that is not found and an opener that reports failure
 * both end in a message box and FALSE.
 */
#include "platform/ui/Help.h"

#include "platform/FilePath.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <filesystem>
#include <string>
#include <system_error>

namespace platform::ui {

namespace {

bool OpenWithDesktop(const std::string& hostPath) {
    return QDesktopServices::openUrl(
        QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(hostPath))));
}

DocumentOpener& Opener() {
    static DocumentOpener opener;
    return opener;
}

bool IsFile(const std::string& path) {
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

DocumentOpener SetDocumentOpener(DocumentOpener opener) {
    DocumentOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

std::string FindHelpFile(const std::string& helpFile) {
    if (helpFile.empty()) return {};
    std::string path = HostPath(helpFile);
    if (IsFile(path)) return path;
    // An absolute name has only one place to be, so the program folder is tried for relative names
    // alone.
    if (std::filesystem::path(SlashPath(helpFile)).is_absolute()) return {};
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString();
    if (programFolder.empty()) return {};
    path = HostPath(programFolder + "/" + helpFile);
    return IsFile(path) ? path : std::string();
}

} // namespace platform::ui

namespace win {

BOOL WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR) {
    // Tested before the name is looked up, so quitting never raises the message about a missing
    // file.
    if (command == HELP_QUIT) return TRUE;
    const std::string name = helpFile ? helpFile : "";
    const std::string path = platform::ui::FindHelpFile(name);
    if (path.empty()) {
        const std::string text = "Cannot find the help file \"" + name + "\".";
        MessageBoxA(owner, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const platform::ui::DocumentOpener& opener = platform::ui::Opener();
    const bool opened = opener ? opener(path) : platform::ui::OpenWithDesktop(path);
    if (!opened) {
        const std::string text = "The help file \"" + path + "\" could not be opened.";
        MessageBoxA(owner, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
    }
    return opened ? TRUE : FALSE;
}

} // namespace win

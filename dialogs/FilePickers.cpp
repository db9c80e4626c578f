/*
 * Runs the system's file dialogs for models, icons, sounds, text files and data files, and leaves
 * the chosen name in Buffer1. Pickers of game data go through PickDataFile, which starts in a
 * subfolder of DataRootPath, keeps the name relative to that subfolder and moves the data root to
 * where the file was found. The text and target pickers leave a full path instead. Some also send
 * the result to the owner window. The hooks preview a model or sound while the user is still
 * browsing. Callers must use Buffer1 before something else writes to it.
 */
#include "dialogs/FilePickers.h"

#include "objects/SoundPreview.h"
#include "platform/Drives.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ui/CommonDialogs.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/ScratchBuffers.h"
#include "records/Utilities.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace win;

char DataRootPath[kDataRootPathSize] = "";

namespace {

constexpr DWORD kPickerFlags = OFN_EXPLORER | OFN_LONGNAMES | OFN_ENABLESIZING | OFN_HIDEREADONLY |
                               OFN_NOCHANGEDIR | OFN_NONETWORKBUTTON;
constexpr DWORD kFileBufferSize = 260;
// A relative name the records keep must fit their 32-byte fields.
constexpr size_t kMaxRelativeName = 31;

// The settings every picker shares; the file buffer holds the answer.
OPENFILENAMEA PickerSettings(HWND owner, const char* title, const char* filter, char* file,
                             const char* folder, DWORD flags) {
    OPENFILENAMEA ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kFileBufferSize;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrTitle = title;
    ofn.Flags = kPickerFlags | flags;
    return ofn;
}

// Cuts the text to fit and always ends it with a zero: "abcdef" into 4 bytes gives "abc". The size
// must be at least 1, as size - 1 would wrap around at 0.
void CopyText(char* to, size_t size, const std::string& text) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(to, text.data(), n);
    to[n] = 0;
}

enum class Pick { Cancelled, WrongFolder, TooLong, Picked };

struct DataFilePicker {
    const char* title;
    const char* filter;
    LPOFNHOOKPROC hook;
};

// The open dialog in the data root's subfolder. On success the name relative
// to the subfolder is in Buffer1 and the data root is the folder above the
// subfolder of the chosen path. A refused name leaves the data root as it was.
Pick PickDataFile(HWND owner, const char* subfolder, const DataFilePicker& picker) {
    char folder[2 * kDataRootPathSize];
    std::snprintf(folder, sizeof folder, "%s%s", DataRootPath, subfolder ? subfolder : "");
    char file[kFileBufferSize] = {};
    OPENFILENAMEA ofn = PickerSettings(owner, picker.title, picker.filter, file, folder,
                                       OFN_FILEMUSTEXIST | (picker.hook ? OFN_ENABLEHOOK : 0));
    // Used by the dialog only with OFN_ENABLEHOOK, which is set above just when there is a hook.
    ofn.lpfnHook = picker.hook;
    if (!GetOpenFileNameA(&ofn)) return Pick::Cancelled;
    // Paths of this system may come with either separator: the data keep "\".
    std::string chosen = file;
    for (char& c : chosen)
        if (c == '/') c = '\\';
    std::string wanted = subfolder ? subfolder : "";
    for (char& c : wanted)
        if (c == '/') c = '\\';
    // Splits the path at the subfolder, ignoring case. With "Data\Icons\" wanted,
    // "D:\Data\Icons\a\b.dds" gives the relative name "a\b.dds" and the data root "D:\". The
    // subfolder needs its closing separator, or the relative name would begin with one.
    const char* at = StrFindNoCase(chosen.c_str(), wanted.c_str());
    if (!at) return Pick::WrongFolder;
    const std::string relative = at + wanted.size();
    // Checked before either buffer is written: 31 characters pass, 32 are refused.
    if (relative.size() > kMaxRelativeName) return Pick::TooLong;
    CopyText(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, relative);
    CopyText(DataRootPath, sizeof DataRootPath, chosen.substr(0, static_cast<size_t>(at - chosen.c_str())));
    return Pick::Picked;
}

void Refuse(HWND owner, const char* text, const char* caption) {
    MessageBoxA(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

// The path the selection hook's dialog is showing, empty for none.
std::string HookSelection(HWND hook) {
    char path[kFileBufferSize] = {};
    // An Explorer-style hook gets a child window of the real dialog, so the question goes to its
    // parent. If nothing is written, the zeroed buffer yields an empty path.
    SendMessageA(GetParent(hook), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
    return path;
}

bool IsSelectionChange(UINT msg, LPARAM lParam) {
    return msg == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_SELCHANGE;
}

} // namespace

void FindCDDataRoot() {
    DataRootPath[0] = 0;
    // The first call only asks for the size. The second returns the length without the final zero,
    // or a larger number than the buffer holds if the text did not fit, hence the check against
    // the size.
    const DWORD needed = GetLogicalDriveStringsA(0, nullptr);
    std::vector<char> roots(needed + 1, '\0');
    const DWORD length = GetLogicalDriveStringsA(static_cast<DWORD>(roots.size()), roots.data());
    if (length == 0 || length >= roots.size()) return;
    // The roots follow one another, each closed by a zero, and an empty string ends the list: step
    // past "C:\" and its zero to reach "D:\".
    for (const char* root = roots.data(); *root; root += std::strlen(root) + 1) {
        if (GetDriveTypeA(root) != DRIVE_CDROM) continue;
        // The first CD drive that has the probe file wins. With none found, the data root stays
        // empty as set at the top. Buffer2 is used, so a name in Buffer1 survives.
        char* probe = ScratchBuffers::Buffer2();
        std::snprintf(probe, ScratchBuffers::kSize, "%sAutoRunKostrel.exe", root);
        if (GetFileAttributesA(probe) != INVALID_FILE_ATTRIBUTES) {
            CopyText(DataRootPath, sizeof DataRootPath, root);
            return;
        }
    }
}

int SelectModelFile(HWND owner, const char* subfolder) {
    // A filter is a list of label and pattern pairs, each string closed by a zero; the literal's
    // own zero adds the second one that ends the list.
    static const char filter[] = "NetImmerse Models (*.NIF)\0*.NIF\0";
    switch (PickDataFile(owner, subfolder, {"Select NetImmerse Model", filter, &ModelFileDlgHook})) {
    case Pick::Picked:
        return 1;
    case Pick::WrongFolder:
        Refuse(owner, "Invalid NIF file directory.", "NIF Import Error");
        return 0;
    case Pick::TooLong:
        Refuse(owner, "Filename must contain less than 32 characters", "NIF Import Error");
        return 0;
    case Pick::Cancelled:
        break;
    }
    return 0;
}

int SelectIconFile(HWND owner, const char* subfolder, UINT message, const char* filter) {
    static const char icons[] = "Quenlith DDS Icons (*.DDS)\0*.DDS\0Quenlith TGA Icons (*.TGA)\0*.TGA\0";
    switch (PickDataFile(owner, subfolder, {"Select Image File", filter ? filter : icons, nullptr})) {
    case Pick::Picked:
        // SendMessageA returns after the owner has handled the name, so Buffer1 is still intact
        // when the owner reads it.
        SendMessageA(owner, message, 0, reinterpret_cast<LPARAM>(ScratchBuffers::Buffer1()));
        return 1;
    // A name that is too long is reported but no message is sent, so the owner keeps the image it
    // had, even for a texture.
    case Pick::TooLong:
        Refuse(owner, "Filename must contain less than 32 characters", "Image Import Error");
        return 0;
    case Pick::WrongFolder:
    case Pick::Cancelled:
        // A texture picker's owner clears its texture when nothing was taken.
        if (message == EditorMessage::TexturePicked) SendMessageA(owner, message, 0, 0);
        return 0;
    }
    return 0;
}

int SelectSoundFile(HWND owner, bool wav, bool mp3, const char* subfolder) {
    // With both flags set, mp3 wins; with neither, the dialog runs without a filter.
    const char* filter = mp3   ? "MP3 Sound Files (*.MP3)\0*.MP3\0"
                         : wav ? "WAV Sound Files (*.WAV)\0*.WAV\0"
                               : nullptr;
    const Pick pick = PickDataFile(owner, subfolder, {"Select Sound File", filter, &SoundFileDlgHook});
    if (pick == Pick::WrongFolder)
        Refuse(owner, "Invalid Sound file directory.", "Sound Import Error");
    else if (pick == Pick::TooLong)
        Refuse(owner, "Filename must contain less than 32 characters", "Sound Import Error");
    const bool picked = pick == Pick::Picked;
    // Sent whatever the outcome; a zero lParam tells the owner that no sound was taken.
    SendMessageA(owner, EditorMessage::SoundPicked, 0,
                 picked ? reinterpret_cast<LPARAM>(ScratchBuffers::Buffer1()) : 0);
    // The hook may have left a preview playing when the dialog closed.
    StopSoundFile();
    return picked ? 1 : 0;
}

int SelectTextFile(HWND owner, const char* folder, const char* title, bool open) {
    // Zeroed so that the dialog starts without a file name; on success it holds the full path.
    char* buffer = ScratchBuffers::Buffer1();
    std::memset(buffer, 0, ScratchBuffers::kSize);
    OPENFILENAMEA ofn = PickerSettings(owner, title, "Text File (Tab Delimited) (*.TXT)\0*.TXT\0", buffer,
                                       folder, open ? OFN_FILEMUSTEXIST : 0);
    ofn.lpstrDefExt = ".txt";
    return (open ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn)) ? 1 : 0;
}

int SelectTargetDataFile(HWND owner, const char* folder, bool master, bool notify) {
    const char* title = master ? "Select Target Master for Data" : "Select Target Plugin";
    const char* extension = master ? "qvm" : "qvp";
    char* buffer = ScratchBuffers::Buffer1();
    // Repeats until the user cancels or settles on a usable name; each round starts with an empty
    // name.
    for (;;) {
        buffer[0] = 0;
        OPENFILENAMEA ofn = PickerSettings(
            owner, title, master ? "VRK Master Files (*.QVM)\0*.QVM\0" : "VRK Plugin Files (*.QVP)\0*.QVP\0",
            buffer, folder, 0);
        ofn.lpstrDefExt = extension;
        if (!GetSaveFileNameA(&ofn)) return 0;
        // Only the file name is searched for a dot, so one in a folder name does not count:
        // "C:\my.dir\save" still gets its extension. A name with a different extension keeps it
        // and gets the right one added, as in "a.txt.qvp".
        const char* name = buffer + ofn.nFileOffset;
        if (!std::strchr(name, '.') || (ofn.Flags & OFN_EXTENSIONDIFFERENT)) {
            // Room is needed for the dot, the extension and the closing zero: a path of 255
            // characters grows to 259 and fits, one of 256 brings the dialog back.
            if (std::strlen(buffer) + 1 + std::strlen(extension) >= kFileBufferSize) continue;
            std::strcat(buffer, ".");
            std::strcat(buffer, extension);
        }
        // The target is written over: a data file already there is replaced
        // only when the user says so.
        if (GetFileAttributesA(buffer) != INVALID_FILE_ATTRIBUTES) {
            char question[kFileBufferSize + 64];
            std::snprintf(question, sizeof question, "%s already exists.\nDo you want to replace it?",
                          buffer);
            if (MessageBoxA(owner, question, title, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
                continue;
        }
        break;
    }
    if (notify) SendMessageA(owner, EditorMessage::SaveActiveFile, 0, reinterpret_cast<LPARAM>(buffer));
    return 1;
}

UINT_PTR ModelFileDlgHook(HWND hook, UINT msg, WPARAM, LPARAM lParam) {
    if (!IsSelectionChange(msg, lParam)) return 0;
    const std::string path = HookSelection(hook);
    // The path lives only as long as this call, which waits for the preview window to finish with
    // it.
    if (!path.empty() && PreviewWindow)
        SendMessageA(PreviewWindow, EditorMessage::PreviewModel, 0, reinterpret_cast<LPARAM>(path.c_str()));
    return 0;
}

UINT_PTR SoundFileDlgHook(HWND hook, UINT msg, WPARAM, LPARAM lParam) {
    if (!IsSelectionChange(msg, lParam)) return 0;
    const std::string path = HookSelection(hook);
    // Each new selection plays at once; SelectSoundFile stops the sound after the dialog has
    // closed.
    if (!path.empty()) PlaySoundFile(path.c_str());
    return 0;
}

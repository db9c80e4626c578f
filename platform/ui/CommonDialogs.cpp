/*
 * Runs the Win32 open, save and colour dialogs on top of Qt. Each public call installs the
 * presenter, packs the caller's structure into a ModalRequest and passes it to AskModal; the
 * presenter shows the Qt dialog and returns a ModalAnswer, which is then written back into the
 * structure. What the request does not carry, the file structure for the hook and the custom
 * colours, travels through static pointers that are set just before AskModal and cleared right
 * after it. These statics have no lock and hold one dialog's data at a time.
 */
#include "platform/ui/CommonDialogs.h"

#include "platform/FilePath.h"
#include "platform/MessageBox.h"
#include "platform/ModalHook.h"
#include "platform/ui/Application.h"
#include "platform/ui/internal/WindowObject.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace platform::ui {

using namespace win;

namespace {

// The code that CommDlgExtendedError returns. Every dialog call resets it to 0 first, so after a
// FALSE result 0 means that the user cancelled.
DWORD& lastError() {
    static DWORD error = 0;
    return error;
}

// The picker being asked, for the presenter to call its hook.
OPENFILENAMEA*& currentPicker() {
    // Borrowed from the caller of runPicker and null outside its AskModal call, in which case
    // openHook opens nothing.
    static OPENFILENAMEA* ofn = nullptr;
    return ofn;
}

// The custom colours of the chooser that is being shown (16 entries).
COLORREF*& customColors() {
    // Null when the caller gave no array; presentColor then neither loads nor saves custom
    // colours.
    static COLORREF* colors = nullptr;
    return colors;
}

// Stops the scan of a filter that lacks its closing pair of zeros.
constexpr size_t kMaxFilter = 65536;

// The zero-separated filter pairs up to the empty text that ends them.
std::string filterText(const char* filter) {
    if (!filter)
        return {};
    size_t n = 0;
    // Stops at the first of two zeros in a row and keeps that one. "A\0*.a\0\0" stops at n = 5 and
    // gives the 6 characters "A\0*.a\0", so the last pattern still has its terminator.
    while (n + 1 < kMaxFilter && !(filter[n] == '\0' && filter[n + 1] == '\0'))
        ++n;
    return std::string(filter, n + 1);
}

// Joins the starting folder and the suggested name: "C:\art" and "a.nif" give "C:\art\a.nif". A
// name that has a drive or any separator is used alone, so "sub\a.nif" drops the folder. Without a
// name the result is just the folder.
std::string withFolder(const char* folder, const char* file) {
    std::string f = file ? file : "";
    std::string d = folder ? folder : "";
    if (f.empty())
        return d;
    bool absolute = f[0] == '\\' || f[0] == '/' || (f.size() > 1 && f[1] == ':');
    if (d.empty() || absolute || f.find_first_of("\\/") != std::string::npos)
        return f;
    if (d.back() != '\\' && d.back() != '/')
        d += '\\';
    return d + f;
}

// Index of the first character after the last separator: 7 for "C:\art\a.nif", 0 for a bare name.
size_t nameStart(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? 0 : slash + 1;
}

BOOL runPicker(OPENFILENAMEA* ofn, bool save) {
    lastError() = 0;
    if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEA)) {
        lastError() = CDERR_STRUCTSIZE;
        return FALSE;
    }
    ModalRequest request;
    request.kind = save ? ModalRequest::Kind::SaveFile : ModalRequest::Kind::OpenFile;
    request.caption = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    std::string initialFile;
    // The buffer holds the suggested name on entry and the chosen path on return. strnlen keeps
    // the read inside it even if it has no terminator.
    if (ofn->lpstrFile && ofn->nMaxFile > 0)
        initialFile.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    request.path = withFolder(ofn->lpstrInitialDir, initialFile.c_str());
    request.filter = filterText(ofn->lpstrFilter);
    request.type = ofn->Flags;
    request.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    // If nothing presents the request, the call ends as if the user had cancelled.
    request.defaultResult = IDCANCEL;
    currentPicker() = ofn;
    ModalAnswer answer = AskModal(request);
    currentPicker() = nullptr;
    if (answer.result != IDOK || answer.text.empty())
        return FALSE;
    std::string path = answer.text;
    size_t name = nameStart(path);
    size_t dot = path.find_last_of('.');
    // The dot must come after the first character of the name. In "C:\a.b\file" the dot belongs to
    // the folder (4 against 7), and in a name like ".cfg" it starts the name, so neither has an
    // extension.
    bool hasExtension = dot != std::string::npos && dot > name;
    const char* defExt = ofn->lpstrDefExt;
    if (defExt && *defExt == '.')
        ++defExt;
    // The flag is a result here, so a value left from an earlier call with the same structure is
    // cleared first.
    ofn->Flags &= ~OFN_EXTENSIONDIFFERENT;
    if (defExt && *defExt) {
        if (!hasExtension) {
            path += '.';
            path += defExt;
            // Points dot at the one just added: "C:\art\a" with "nif" becomes 12 characters long,
            // and 12 - 3 - 1 = 8 is the index of the dot.
            dot = path.size() - std::strlen(defExt) - 1;
            hasExtension = true;
        } else if (strcasecmp(path.c_str() + dot + 1, defExt) != 0) {
            ofn->Flags |= OFN_EXTENSIONDIFFERENT;
        }
    }
    // The path needs one byte more for its terminator. The check comes after the default extension
    // is added, so that the extension counts too.
    if (!ofn->lpstrFile || path.size() + 1 > ofn->nMaxFile) {
        // The size that would have been needed goes into the buffer's first bytes.
        if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
            // The size is stored as a 16-bit number, so longer needs are capped at 65535.
            WORD needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn->lpstrFile, &needed, sizeof(needed));
        }
        lastError() = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    ofn->nFileOffset = static_cast<WORD>(nameStart(path));
    // Without an extension the offset points at the terminator, so a caller reading from there
    // gets an empty text.
    ofn->nFileExtension = static_cast<WORD>(hasExtension ? dot + 1 : path.size());
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        std::string title = path.substr(nameStart(path));
        // Unlike the path, a title that is too long is cut to fit and the call still succeeds.
        size_t n = std::min(title.size(), static_cast<size_t>(ofn->nMaxFileTitle - 1));
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    return TRUE;
}

// "*.NIF" matches names in any case: "*.[Nn][Ii][Ff]".
QString anyCase(const QString& pattern) {
    QString out;
    for (QChar c : pattern) {
        // Only letters with two distinct cases become a set; digits, dots, "*" and "?" pass
        // unchanged.
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QStringLiteral("[%1%2]").arg(c.toUpper(), c.toLower());
        else
            out += c;
    }
    return out;
}

// Turns the zero-separated pairs into Qt's form: "Models\0*.nif;*.kf\0" becomes "Models
// (*.[Nn][Ii][Ff] *.[Kk][Ff])". The text is cut at each zero, then read as description and pattern
// by turns.
QStringList qtFilters(const std::string& filter) {
    QStringList out;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < filter.size()) {
        size_t end = filter.find('\0', start);
        if (end == std::string::npos)
            end = filter.size();
        parts.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    // A last description without a pattern is left out, and an empty description ends the list.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        QStringList patterns = QString::fromLatin1(parts[i + 1].c_str()).split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = anyCase(p.trimmed());
        QString description = QString::fromLatin1(parts[i].c_str());
        // Qt reads the patterns from the last parentheses of the entry.
        out << description + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
    }
    return out;
}

// Splits the starting path for the Qt dialog. An existing folder is returned as it is and *file
// stays untouched; otherwise the last part goes to *file, whether or not such a file exists, and
// its folder is returned. An empty path means the current directory.
QString hostFolder(const std::string& windowsPath, QString* file) {
    if (windowsPath.empty())
        return QDir::currentPath();
    QString host = QFile::decodeName(QByteArray::fromStdString(platform::HostPath(windowsPath)));
    QFileInfo info(host);
    if (info.isDir())
        return info.absoluteFilePath();
    if (file)
        *file = info.fileName();
    return info.absolutePath();
}

// A hook sees the Qt dialog as a window of its own: the hook's window is a
// child of a hidden stand-in for the dialog, which answers CDM_GETFILEPATH,
// CDM_GETSPEC and CDM_GETFOLDERPATH with the current selection.
std::string& hookSelection() {
    // Static because PickerProxyProc gets only a window handle and has no other way to the
    // dialog's state.
    static std::string path;
    return path;
}

LRESULT PickerProxyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == CDM_GETFILEPATH || msg == CDM_GETSPEC || msg == CDM_GETFOLDERPATH) {
        const std::string& path = hookSelection();
        size_t name = nameStart(path);
        // For "C:\art\a.nif" the name starts at 7: the spec is "a.nif" and the folder is the first
        // 6 characters, "C:\art", without its closing separator. A bare name gives an empty
        // folder.
        std::string answer = msg == CDM_GETFILEPATH ? path
                             : msg == CDM_GETSPEC   ? path.substr(name)
                                                    : path.substr(0, name ? name - 1 : 0);
        char* buffer = reinterpret_cast<char*>(lParam);
        // wParam is the buffer's size with room for the terminator, and a longer answer is cut.
        // With a null buffer or a size of 0 only the length is returned.
        if (buffer && wParam > 0) {
            size_t n = std::min(answer.size(), static_cast<size_t>(wParam - 1));
            std::memcpy(buffer, answer.data(), n);
            buffer[n] = '\0';
        }
        // The length with its terminator, as the size a caller would need.
        return static_cast<LRESULT>(answer.size() + 1);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Both handles are null when no hook is in use. The proxy owns the hook's window as its child, so
// destroying the proxy removes both.
struct HookWindows {
    HWND proxy = nullptr;
    HWND hook = nullptr;
};

// Creates the windows only if OFN_ENABLEHOOK is set and a hook function is given; otherwise the
// empty pair makes the later steps do nothing.
HookWindows openHook(OPENFILENAMEA* ofn) {
    HookWindows w;
    if (!ofn || !(ofn->Flags & OFN_ENABLEHOOK) || !ofn->lpfnHook)
        return w;
    // Window classes last as long as the process, so they are registered once. If the proxy's
    // class fails, the next dialog tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc;
        wc.lpfnWndProc = &PickerProxyProc;
        wc.lpszClassName = "KostrelPickerProxy";
        registered = RegisterClassA(&wc) != 0;
        WNDCLASSA hook;
        hook.lpfnWndProc = &DefWindowProcA;
        hook.lpszClassName = "KostrelPickerHook";
        RegisterClassA(&hook);
    }
    w.proxy = CreateWindowExA(0, "KostrelPickerProxy", "", WS_POPUP, 0, 0, 1, 1, ofn->hwndOwner, nullptr, nullptr, nullptr);
    w.hook = w.proxy ? CreateWindowExA(0, "KostrelPickerHook", "", WS_CHILD, 0, 0, 1, 1, w.proxy, nullptr, nullptr, nullptr)
                     : nullptr;
    // As with a Win32 dialog, the hook gets WM_INITDIALOG with the caller's structure in lParam
    // before any notification.
    if (w.hook)
        ofn->lpfnHook(w.hook, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ofn));
    return w;
}

// Sends a WM_NOTIFY straight to the hook function. The window is checked each time because the
// hook may have destroyed it. The sender is the proxy, the window that answers the CDM_ messages.
// The hook's return value is not used.
void notifyHook(OPENFILENAMEA* ofn, const HookWindows& w, UINT code) {
    if (!w.hook || !IsWindow(w.hook))
        return;
    OFNOTIFYA notify;
    notify.hdr.hwndFrom = w.proxy;
    notify.hdr.code = code;
    notify.lpOFN = ofn;
    ofn->lpfnHook(w.hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

// A host path in the program's form: the bytes of the name on disk, "\" between the parts.
std::string programPath(const QString& host) {
    // cleanPath also resolves "." and "..": "/srv/art/../a.nif" becomes "\srv\a.nif".
    std::string path = QFile::encodeName(QDir::cleanPath(host)).toStdString();
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// May be null when no window of the program is active; the dialog then has no parent.
QWidget* ownerWidget() {
    QWidget* active = QApplication::activeWindow();
    return active;
}

// Shows the Qt file dialog for one request. The answer starts as IDCANCEL and changes only once a
// file was accepted.
ModalAnswer presentFile(const ModalRequest& request) {
    ModalAnswer answer;
    answer.result = IDCANCEL;
    QString file;
    QString folder = hostFolder(request.path, &file);
    QFileDialog dialog(ownerWidget(), detail::ToQ(request.caption), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    bool save = request.kind == ModalRequest::Kind::SaveFile;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only an open dialog with OFN_FILEMUSTEXIST insists on an existing file. When saving, a new
    // name must be allowed.
    dialog.setFileMode(save ? QFileDialog::AnyFile
                            : (request.type & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so it is switched off unless the caller wants the
    // prompt.
    if (save && !(request.type & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    QStringList filters = qtFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension).remove(0, request.defaultExtension[0] == '.' ? 1 : 0));
    if (!file.isEmpty())
        dialog.selectFile(file);
    OPENFILENAMEA* ofn = currentPicker();
    HookWindows hook = openHook(ofn);
    if (hook.hook) {
        QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, [ofn, hook](const QString& path) {
            // Stored before the hook is told, because the hook may ask for the path while it
            // handles CDN_SELCHANGE.
            hookSelection() = programPath(path);
            notifyHook(ofn, hook, CDN_SELCHANGE);
        });
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                         [ofn, hook](const QString&) { notifyHook(ofn, hook, CDN_FOLDERCHANGE); });
        // Drops the path left by an earlier dialog before the hook can ask for it.
        hookSelection().clear();
        notifyHook(ofn, hook, CDN_INITDONE);
    }
    bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // Done before the result is checked, so that a cancelled dialog also removes its windows. The
    // test is on the proxy, which may exist even if the hook's window could not be created.
    if (hook.proxy)
        DestroyWindow(hook.proxy);
    if (!accepted)
        return answer;
    // Paths go back in the program's own form, with "\" between the parts.
    answer.result = IDOK;
    answer.text = programPath(dialog.selectedFiles().first());
    return answer;
}

ModalAnswer presentColor(const ModalRequest& request) {
    ModalAnswer answer;
    answer.result = IDCANCEL;
    answer.color = request.color;
    // Qt keeps its custom colours for the whole application, so the caller's 16 are loaded before
    // the dialog is built.
    if (COLORREF* custom = customColors())
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, QColor(GetRValue(custom[i]), GetGValue(custom[i]), GetBValue(custom[i])));
    QColorDialog dialog(QColor(GetRValue(request.color), GetGValue(request.color), GetBValue(request.color)), ownerWidget());
    dialog.setWindowTitle(request.caption.empty() ? QStringLiteral("Color") : detail::ToQ(request.caption));
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    QColor c = dialog.selectedColor();
    answer.result = IDOK;
    answer.color = RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
    // Copied back only after OK; on cancel the caller's array stays as it was.
    if (COLORREF* custom = customColors())
        for (int i = 0; i < 16; ++i) {
            QColor k = QColorDialog::customColor(i);
            custom[i] = RGB(static_cast<BYTE>(k.red()), static_cast<BYTE>(k.green()), static_cast<BYTE>(k.blue()));
        }
    return answer;
}

} // namespace
} // namespace platform::ui

namespace platform {

// Puts the pickers in front of the existing modal presenter. It can be called before every dialog:
// call_once keeps a second call from chaining the presenter onto itself.
void InstallPickerPresenter() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The message-box presenter goes first, so that this one chains in front of it.
        ui::InstallModalPresenter();
        // Takes the current handler out so that the new one can capture it and pass on whatever it
        // does not handle.
        ModalHandler previous = SetModalPresenter(nullptr);
        SetModalPresenter([previous](const ModalRequest& request) -> ModalAnswer {
            bool picker = request.kind == ModalRequest::Kind::OpenFile || request.kind == ModalRequest::Kind::SaveFile ||
                          request.kind == ModalRequest::Kind::ChooseColor;
            // The Qt dialogs need a running application. Until it is ready, pickers go down the
            // chain like other requests.
            if (picker && ui::detail::ApplicationReady())
                return request.kind == ModalRequest::Kind::ChooseColor ? ui::presentColor(request)
                                                                       : ui::presentFile(request);
            if (previous)
                return previous(request);
            ModalAnswer answer;
            // With no handler left the default result stands, which is IDCANCEL for the requests
            // made here.
            answer.result = request.defaultResult;
            return answer;
        });
    });
}

} // namespace platform

namespace win {

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) {
    platform::InstallPickerPresenter();
    return platform::ui::runPicker(ofn, false);
}

BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) {
    platform::InstallPickerPresenter();
    return platform::ui::runPicker(ofn, true);
}

// Follows the same steps as runPicker. If lpCustColors is set, it must point to 16 colours,
// because presentColor reads and writes that many.
BOOL ChooseColorA(CHOOSECOLORA* cc) {
    platform::InstallPickerPresenter();
    platform::ui::lastError() = 0;
    if (!cc || cc->lStructSize < sizeof(CHOOSECOLORA)) {
        platform::ui::lastError() = CDERR_STRUCTSIZE;
        return FALSE;
    }
    platform::ModalRequest request;
    request.kind = platform::ModalRequest::Kind::ChooseColor;
    request.caption = "Color";
    // Without CC_RGBINIT the dialog starts at black, and rgbResult is not read.
    request.color = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0;
    request.type = cc->Flags;
    request.defaultResult = IDCANCEL;
    platform::ui::customColors() = cc->lpCustColors;
    platform::ModalAnswer answer = platform::AskModal(request);
    platform::ui::customColors() = nullptr;
    if (answer.result != IDOK)
        return FALSE;
    // Keeps the three colour bytes and clears the top one, which is not part of an RGB value.
    cc->rgbResult = answer.color & 0x00FFFFFF;
    return TRUE;
}

DWORD CommDlgExtendedError() { return platform::ui::lastError(); }

} // namespace win

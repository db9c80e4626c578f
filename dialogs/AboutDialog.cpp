/*
 * Fills and places two windows that show the program's picture: a box with version and legal text,
 * and a bare splash. Both do their work in WM_INITDIALOG and measure controls in screen
 * coordinates through one helper. The box closes itself on OK or Cancel, while the splash handles
 * no command and relies on its creator to destroy it.
 */
#include "dialogs/AboutDialog.h"

#include "platform/VersionInfo.h"
#include "platform/ui/Dialogs.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"

#include <cstdio>
#include <vector>

using namespace win;

namespace {

constexpr const char* kLegalNotice =
    "VRK Kostrel is the content editor of the role-playing game Quenlith. It opens the game's master data "
    "file with any number of plug-ins, edits their records and saves the work as a plug-in.\r\n\r\n"
    "A save replaces the plug-in of that name; the previous file is kept as a backup until the next save. "
    "Keep copies of the master files you merge into.";

// The product version from the program's version block, or empty.
std::string ProductVersion() {
    // Any failing step gives an empty string, and the About box then leaves out its product
    // version line.
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(kProgramFileName, &handle);
    if (size == 0) return {};
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(kProgramFileName, handle, size, block.data())) return {};
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\ProductVersion", &value, &length) ||
        !value)
        return {};
    // The value points into the local block, so it is copied into the returned string before the
    // block is freed.
    return static_cast<const char*>(value);
}

RECT ScreenRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

} // namespace

INT_PTR AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        // The scratch buffer is shared, so the text is handed to the control right after it is
        // formatted.
        char* text = ScratchBuffers::Buffer1();
        const double format = DataFileLayout::CurrentVersion;
        const std::string version = ProductVersion();
        if (!version.empty())
            std::snprintf(text, ScratchBuffers::kSize, "Version %s\nCurrent Master/Plug-in Version %.02f",
                          version.c_str(), format);
        else
            std::snprintf(text, ScratchBuffers::kSize, "Current Master/Plug-in Version %.02f", format);
        SetDlgItemTextA(dialog, kAboutVersionText, text);
        SetDlgItemTextA(dialog, kAboutNotice, kLegalNotice);
        // The picture sits centred in the area the hidden guide marks.
        HWND picture = GetDlgItem(dialog, kAboutPicture);
        HWND guide = GetDlgItem(dialog, kAboutGuide);
        if (picture && guide) {
            const RECT p = ScreenRect(picture), g = ScreenRect(guide);
            const int width = p.right - p.left, height = p.bottom - p.top;
            POINT at{p.left + ((g.right - g.left) - width) / 2, p.top + ((g.bottom - g.top) - height) / 2};
            // MoveWindow places a child relative to its parent's client area, while the rectangles
            // were measured on the screen.
            ScreenToClient(dialog, &at);
            MoveWindow(picture, at.x, at.y, width, height, TRUE);
        }
        ShowWindow(dialog, SW_SHOWNORMAL);
        return 1;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // The box is modeless, so it is destroyed directly; EndDialog is for modal dialogs.
            DestroyWindow(dialog);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

INT_PTR SplashDlgProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return 0;
    // The splash is as large as its picture, where its template put its middle.
    const RECT d = ScreenRect(dialog);
    HWND picture = GetDlgItem(dialog, kSplashPicture);
    if (picture) {
        const RECT p = ScreenRect(picture);
        const int width = p.right - p.left, height = p.bottom - p.top;
        // Half the size difference keeps the middle in place: a dialog at left 100, 400 wide, with
        // a picture 300 wide moves to 150, and its middle stays at 300.
        MoveWindow(dialog, d.left + ((d.right - d.left) - width) / 2,
                   d.top + ((d.bottom - d.top) - height) / 2, width, height, TRUE);
    }
    ShowWindow(dialog, SW_SHOWNORMAL);
    return 1;
}

/*
 * Lets the user choose the renderer's mode, adapter and resolution in a modal dialog and writes
 * the choice into a RendererSettings. Run fetches the adapters, builds the template and passes
 * itself to DialogProc, whose first message fills the controls and records the object in open_.
 * Later messages find the object there, so one dialog can be served at a time. Changes of mode,
 * type or adapter fill the lists again; OK copies the controls into the settings before Close
 * empties them, and Cancel leaves the settings as they were.
 */
#include "render/RendererSelectDialog.h"

#include "platform/MessageBox.h"
#include "platform/WinError.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinUser.h"
#include "render/RendererSettings.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

using namespace win;

// Set at the end of Initialise and cleared by Close or the destructor; while it is null,
// DialogProc leaves commands unhandled.
VRK3RendererSelectDialog* VRK3RendererSelectDialog::open_ = nullptr;

namespace {

// Used both to write the list's texts and to read them back, so the two must stay in step: width,
// height, bits, as in "1024 x 768 x 32".
constexpr const char* kResolutionFormat = "%u x %u x %u";

struct Resolution {
    unsigned width = 0, height = 0, bits = 0;
};

Resolution ReadResolution(const std::string& text) {
    // A text that does not give all three numbers yields zeros, not a half-filled resolution.
    Resolution r;
    if (std::sscanf(text.c_str(), kResolutionFormat, &r.width, &r.height, &r.bits) != 3) r = Resolution();
    return r;
}

std::string ResolutionText(unsigned width, unsigned height, unsigned bits) {
    char text[64];
    std::snprintf(text, sizeof text, kResolutionFormat, width, height, bits);
    return text;
}

platform::ui::DialogControl MakeControl(const char* className, const char* text, int id, int x, int y, int cx,
                                        int cy, DWORD style) {
    platform::ui::DialogControl c;
    c.className = className;
    c.text = text;
    c.id = id;
    c.style = WS_CHILD | WS_VISIBLE | style;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    return c;
}

bool IsChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

} // namespace

// The settings are borrowed, not owned, and must outlive the dialog. They may be null: the dialog
// then opens without preset choices and OK stores nothing.
VRK3RendererSelectDialog::VRK3RendererSelectDialog(RendererSettings* settings, bool allowModeChoice)
    : settings_(settings), allowModeChoice_(allowModeChoice) {}

VRK3RendererSelectDialog::~VRK3RendererSelectDialog() {
    // Another object's dialog may be the open one, and its entry must stay.
    if (open_ == this) open_ = nullptr;
}

platform::ui::DialogTemplate VRK3RendererSelectDialog::BuildTemplate() {
    using C = VRK3RendererSelectDialog;
    platform::ui::DialogTemplate t;
    t.caption = "VRK3 Direct3D Driver Selection";
    t.fontName = "Arial";
    t.fontSize = 8;
    t.x = 0;
    t.y = 0;
    t.cx = 292;
    t.cy = 98;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME | DS_3DLOOK |
              DS_CENTER | DS_SETFOREGROUND | DS_NOIDLEMSG | DS_CENTERMOUSE;
    const DWORD group = BS_GROUPBOX | WS_GROUP;
    // The order of the controls counts. WS_GROUP starts a group, and the radio buttons that follow
    // without it belong to the same one, so "Window" and "Full Screen" exclude each other but do
    // not affect "Hardware" and "Software". It is also the order the Tab key follows.
    t.controls = {
        MakeControl(WC_BUTTON, "Mode", IDC_STATIC, 7, 7, 64, 40, group),
        MakeControl(WC_BUTTON, "Window", C::WindowButton, 14, 21, 50, 8,
                    BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP),
        MakeControl(WC_BUTTON, "Full Screen", C::FullscreenButton, 14, 35, 50, 8, BS_AUTORADIOBUTTON),
        MakeControl(WC_BUTTON, "Type", IDC_STATIC, 80, 7, 64, 40, group),
        MakeControl(WC_BUTTON, "Hardware", C::HardwareButton, 87, 21, 50, 8,
                    BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP),
        MakeControl(WC_BUTTON, "Software", C::SoftwareButton, 87, 35, 50, 8, BS_AUTORADIOBUTTON),
        MakeControl(WC_BUTTON, "Flags", IDC_STATIC, 153, 7, 77, 40, group),
        MakeControl(WC_BUTTON, "Mipmap", C::MipmapCheck, 160, 21, 50, 8, BS_AUTOCHECKBOX | WS_TABSTOP),
        MakeControl(WC_STATIC, "# Multisamples:", IDC_STATIC, 160, 34, 50, 8, SS_LEFT),
        MakeControl(WC_EDIT, "0", C::MultisamplesEdit, 210, 32, 15, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP),
        MakeControl(WC_BUTTON, "Graphics Adapter and Resolution", IDC_STATIC, 7, 50, 240, 40, group),
        MakeControl(WC_STATIC, "Adapter:", IDC_STATIC, 14, 64, 36, 8, SS_LEFT),
        MakeControl(WC_COMBOBOX, "", C::AdapterCombo, 50, 61, 187, 60,
                    CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        MakeControl(WC_STATIC, "Resolution:", IDC_STATIC, 14, 77, 36, 8, SS_LEFT),
        MakeControl(WC_COMBOBOX, "", C::ResolutionCombo, 50, 75, 187, 120,
                    CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        MakeControl(WC_BUTTON, "OK", IDOK, 237, 11, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP),
        MakeControl(WC_BUTTON, "Cancel", IDCANCEL, 237, 32, 50, 14, BS_PUSHBUTTON | WS_TABSTOP),
    };
    return t;
}

// True only when the user pressed OK. No adapters, Cancel and a dialog that could not be made all
// give false, and only the last shows a message.
bool VRK3RendererSelectDialog::Run(HWND parent) {
    InitCommonControls();
    // Fetched once per run, as the list positions stored in the adapter box and in the settings
    // are indexes into this vector.
    adapters_ = GetRendererAdapters();
    if (adapters_.empty()) return false;
    const platform::ui::DialogTemplate dialogTemplate = BuildTemplate();
    HINSTANCE instance =
        parent ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)) : nullptr;
    // The call returns only after the dialog has ended, so the local template and this object stay
    // alive throughout. The last argument reaches DialogProc as the lParam of WM_INITDIALOG.
    const INT_PTR result = DialogBoxIndirectParamA(instance, &dialogTemplate, parent, &DialogProc,
                                                   reinterpret_cast<LPARAM>(this));
    // 1 and 0 are the values given to Close; any other result, such as -1, means the dialog
    // failed, and the system's error text is shown.
    if (result == 1) return true;
    if (result == 0) return false;
    char text[256];
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0,
                   text, sizeof text, nullptr);
    MessageBoxA(parent, text, "VRK3RendererSelectDialog Error", MB_OK | MB_ICONSTOP);
    return false;
}

INT_PTR VRK3RendererSelectDialog::DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<VRK3RendererSelectDialog*>(lParam);
        // open_ is still null while this fills the controls, so a command arriving in the meantime
        // is not acted on.
        self->Initialise(dialog);
        return TRUE;
    }
    VRK3RendererSelectDialog* self = open_;
    if (!self || msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case WindowButton:
    case FullscreenButton:
        self->FillAdapters();
        self->FillResolutions();
        return TRUE;
    case HardwareButton:
    case SoftwareButton:
        self->FillResolutions();
        return TRUE;
    case AdapterCombo:
        self->FillResolutions();
        return TRUE;
    case IDOK:
        // The controls must be read first, since Close empties both boxes.
        self->Accept();
        self->Close(1);
        return TRUE;
    case IDCANCEL:
        self->Close(0);
        return TRUE;
    default:
        return FALSE;
    }
}

void VRK3RendererSelectDialog::Initialise(HWND dialog) {
    dialog_ = dialog;
    if (settings_) {
        // The buttons are set before the lists are filled, because FillResolutions reads the "Full
        // Screen" button to choose the modes. Without settings neither button is checked and the
        // window modes are listed.
        CheckDlgButton(dialog, settings_->GetFullscreen() ? FullscreenButton : WindowButton, BST_CHECKED);
        CheckDlgButton(dialog, settings_->GetHardware() ? HardwareButton : SoftwareButton, BST_CHECKED);
        CheckDlgButton(dialog, MipmapCheck, settings_->GetMipmap() ? BST_CHECKED : BST_UNCHECKED);
    }
    FillAdapters();
    FillResolutions();
    open_ = this;
    // The buttons are greyed but keep their check marks, so Accept still stores the mode the
    // settings came with.
    if (!allowModeChoice_) {
        EnableWindow(GetDlgItem(dialog, WindowButton), FALSE);
        EnableWindow(GetDlgItem(dialog, FullscreenButton), FALSE);
    }
}

void VRK3RendererSelectDialog::FillAdapters() {
    HWND box = GetDlgItem(dialog_, AdapterCombo);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        // The box reports where it put the item, and the adapter's index is attached there for
        // Accept to read back.
        const LRESULT item =
            SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(adapters_[i].renderer.c_str()));
        SendMessageA(box, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(i));
    }
    const int chosen = settings_ ? settings_->GetAdapter() : 0;
    // A stored adapter that is not in the list falls back to the first: with one adapter present,
    // a setting of 2 selects 0. The index can serve as the box position because the box has no
    // sorting style.
    const bool inRange = chosen >= 0 && static_cast<std::size_t>(chosen) < adapters_.size();
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(inRange ? chosen : 0), 0);
}

void VRK3RendererSelectDialog::FillResolutions() {
    HWND box = GetDlgItem(dialog_, ResolutionCombo);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    resolutions_.clear();
    const bool fullscreen = IsChecked(dialog_, FullscreenButton);
    // The one device of an adapter serves the "Hardware" and the "Software"
    // choice alike, so both list the same modes.
    for (const kgl::AdapterInfo& adapter : adapters_)
        for (const kgl::DisplayMode& mode : AdapterModes(adapter, fullscreen)) {
            // Modes are compared by their text, so those that differ in something other than size
            // and depth appear once.
            std::string text = ResolutionText(mode.width, mode.height, mode.bits);
            if (std::find(resolutions_.begin(), resolutions_.end(), text) == resolutions_.end())
                resolutions_.push_back(std::move(text));
        }
    // Sorted by numbers, depth first, then width and height. As plain text "1024 x 768 x 32" would
    // come before "800 x 600 x 32"; here it comes after, and "1024 x 768 x 16" stands before both.
    std::stable_sort(
        resolutions_.begin(), resolutions_.end(), [](const std::string& a, const std::string& b) {
            const Resolution ra = ReadResolution(a), rb = ReadResolution(b);
            return std::tie(ra.bits, ra.width, ra.height) < std::tie(rb.bits, rb.width, rb.height);
        });
    // The settings' own resolution, else the first.
    std::size_t selected = 0;
    // The box does not sort, so position i in it is position i in resolutions_, and selected can
    // be used for both.
    for (std::size_t i = 0; i < resolutions_.size(); ++i) {
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(resolutions_[i].c_str()));
        const Resolution r = ReadResolution(resolutions_[i]);
        if (settings_ && r.width == settings_->GetScreenWidth() && r.height == settings_->GetScreenHeight() &&
            r.bits == settings_->GetScreenDepth())
            selected = i;
    }
    // With no modes nothing is selected, and Accept then leaves the stored resolution alone.
    if (!resolutions_.empty()) SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Copies the controls into the settings. The adapter and the resolution are written only if their
// box has a selection; the mode, type and mipmap choices are written in any case.
void VRK3RendererSelectDialog::Accept() {
    if (!settings_) return;
    HWND adapters = GetDlgItem(dialog_, AdapterCombo);
    const LRESULT adapter = SendMessageA(adapters, CB_GETCURSEL, 0, 0);
    if (adapter != CB_ERR)
        settings_->SetAdapter(
            static_cast<int>(SendMessageA(adapters, CB_GETITEMDATA, static_cast<WPARAM>(adapter), 0)));
    settings_->SetFullscreen(IsChecked(dialog_, FullscreenButton));
    HWND resolutions = GetDlgItem(dialog_, ResolutionCombo);
    const LRESULT resolution = SendMessageA(resolutions, CB_GETCURSEL, 0, 0);
    if (resolution != CB_ERR) {
        // CB_GETLBTEXT takes no buffer size, so the buffer must hold the longest item. Three
        // ten-digit numbers with their separators and the end mark need 37 bytes.
        char text[64] = {};
        SendMessageA(resolutions, CB_GETLBTEXT, static_cast<WPARAM>(resolution),
                     reinterpret_cast<LPARAM>(text));
        // Parsed into a local first, so the three settings change together or not at all.
        Resolution r;
        if (text[0] && std::sscanf(text, kResolutionFormat, &r.width, &r.height, &r.bits) == 3) {
            settings_->SetScreenWidth(r.width);
            settings_->SetScreenHeight(r.height);
            settings_->SetScreenDepth(r.bits);
        }
    }
    settings_->SetHardware(IsChecked(dialog_, HardwareButton));
    settings_->SetMipmap(IsChecked(dialog_, MipmapCheck));
}

void VRK3RendererSelectDialog::Close(INT_PTR result) {
    SendDlgItemMessageA(dialog_, AdapterCombo, CB_RESETCONTENT, 0, 0);
    SendDlgItemMessageA(dialog_, ResolutionCombo, CB_RESETCONTENT, 0, 0);
    resolutions_.clear();
    // Cleared before the dialog ends, so commands that still arrive are ignored. The result passed
    // to EndDialog is what the modal call in Run returns.
    open_ = nullptr;
    EndDialog(dialog_, result);
}

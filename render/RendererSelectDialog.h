#pragma once
// "VRK3 Direct3D Driver Selection": the modal dialog in which the user chooses
// how the renderer is made: window or full screen, hardware or software,
// mip-mapping, the graphics adapter and the resolution. It edits a settings
// object in place (or, without one, only shows the lists); the caller saves
// the settings. Its template is built in memory each time it runs.
#include "platform/WinTypes.h"
#include "render/RendererAdapters.h"

#include <string>
#include <vector>

namespace platform::ui {
struct DialogTemplate;
}

class RendererSettings;

class VRK3RendererSelectDialog {
public:
    enum Control : int {
        WindowButton = 1000,
        FullscreenButton = 1001,
        HardwareButton = 1002,
        SoftwareButton = 1003,
        MipmapCheck = 1004,
        MultisamplesEdit = 1005,
        AdapterCombo = 1007,
        ResolutionCombo = 1008,
    };

    // Without mode choice the "Window" and "Full Screen" buttons show the
    // settings' choice but cannot be changed.
    VRK3RendererSelectDialog(RendererSettings* settings, bool allowModeChoice);
    virtual ~VRK3RendererSelectDialog();
    VRK3RendererSelectDialog(const VRK3RendererSelectDialog&) = delete;
    VRK3RendererSelectDialog& operator=(const VRK3RendererSelectDialog&) = delete;

    // True when the user pressed OK. False at once when no adapter can be
    // listed; a dialog that cannot be opened is reported in a message box.
    virtual bool Run(win::HWND parent);

    // The template the dialog runs from.
    static platform::ui::DialogTemplate BuildTemplate();

    // The dialog that is open (null when none): its procedure works on it.
    static VRK3RendererSelectDialog* Open() { return open_; }

private:
    static win::INT_PTR DialogProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
    void Initialise(win::HWND dialog);
    void FillAdapters();
    void FillResolutions();
    void Accept();
    void Close(win::INT_PTR result);

    RendererSettings* settings_;
    bool allowModeChoice_;
    RendererAdapterList adapters_;
    win::HWND dialog_ = nullptr;
    std::vector<std::string> resolutions_; // "%u x %u x %u", as the box lists them
    static VRK3RendererSelectDialog* open_;
};

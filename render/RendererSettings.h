#pragma once
// The choices a renderer is made from: screen size and depth, back buffers,
// multisampling, adapter, refresh rate, swap effect, presentation interval,
// gamma and a set of switches. They are kept as values of one registry key
// and turned into an OpenGL renderer on a window (CreateRenderer), which
// checks them against the adapter first and leaves the reason of a failure
// in RendererErrorText. The window renderer derives from it; the driver
// selection dialog edits a settings object in place.
#include "engine/RefPtr.h"
#include "engine/gl/AdapterInfo.h"
#include "engine/gl/NiGLRenderer.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

// The reason the last renderer could not be made (at most 255 characters);
// left as it was when one is made.
constexpr std::size_t kRendererErrorSize = 256;
extern char RendererErrorText[kRendererErrorSize];

// The key of the render window's renderer settings under HKEY_LOCAL_MACHINE.
constexpr const char* kRendererSettingsKey = "Software\\Orvane Ludrix\\VRK3 Editor\\RendererSettings";

// What CreateRenderer asks of the renderer once the settings passed the checks.
struct RendererCreation {
    unsigned width = 0, height = 0;
    // 16: a 16-bit depth, 2 multipass, 4 full screen, 8 stencil.
    unsigned useFlags = 0;
    int adapter = 0;
    // 1 hardware with hardware transform and lighting, 3 hardware, 4 software.
    int deviceKind = 0;
    kgl::DisplayMode frameBufferMode;
    unsigned depthBits = 0, stencilBits = 0;
    int presentationInterval = 0;
    int swapEffect = 0;
    // 1 a lockable back buffer, 2 to 16 the multisample count, 0 neither.
    int frameBufferKind = 0;
    unsigned backBuffers = 0;
    int refreshRate = 0;
    // The samples the OpenGL target is made with (0 for none).
    unsigned Multisamples() const;
};

class RendererSettings {
public:
    static constexpr unsigned kUseDepth16 = 16, kUseMultipass = 2, kUseFullscreen = 4, kUseStencil = 8;

    RendererSettings();
    virtual ~RendererSettings();
    RendererSettings(const RendererSettings&) = delete;
    RendererSettings& operator=(const RendererSettings&) = delete;

    // A setter that refuses a value leaves the field as it was.
    virtual void SetRegistryKey(const char* path);
    virtual void SetScreenWidth(unsigned width);
    virtual void SetScreenHeight(unsigned height);
    virtual void SetScreenDepth(unsigned bits);
    virtual void SetBackBuffers(unsigned count); // below 4 only
    virtual void SetLockableBackBuffer(bool on);
    virtual void SetMultisamples(unsigned count); // below 17, not 1
    virtual void SetFullscreen(bool on);
    virtual void SetPixelShader(bool on);
    virtual void SetStencil(bool on);
    virtual void SetMipmap(bool on);
    virtual void SetMipmapSkipLevel(int levels);
    virtual void SetHardware(bool on);
    virtual void SetMultipass(bool on);
    virtual void SetVertexProcessing(int mode);
    virtual void SetSwapEffect(int effect);
    virtual void SetRefreshRate(int rate);
    virtual void SetPresentationInterval(int interval);
    virtual void SetAdapter(int adapter);
    virtual void SetGamma(float gamma); // clamped to [0, 2]

    // True only when the key held every value; a missing one takes its load
    // default. Without a key path, or when the key cannot be read, false and
    // nothing changes.
    virtual bool LoadFromRegistry();
    // Writes every value (creating the key); nothing without a key path.
    virtual void SaveToRegistry();
    // A renderer drawing into the window, or null with the reason in
    // RendererErrorText.
    virtual RefPtr<NiGLRenderer> CreateRenderer(win::HWND window);
    // CreateRenderer, after asking for the settings with the driver selection
    // dialog (and saving them on OK) when they cannot be loaded and `ask` is set.
    virtual RefPtr<NiGLRenderer> LoadOrAsk(win::HWND window, bool ask);

    // The checks of CreateRenderer against the adapters, and what it then
    // asks of the renderer; false with the reason in RendererErrorText. Logs
    // the chosen adapter to the program-flow log.
    bool PrepareCreation(const std::vector<kgl::AdapterInfo>& adapters, RendererCreation& out) const;

    // The registry values in the order SaveToRegistry writes them.
    static std::vector<std::string> RegistryValueNames();

    const std::string& GetRegistryKey() const { return keyPath_; }
    unsigned GetScreenWidth() const { return screenWidth_; }
    unsigned GetScreenHeight() const { return screenHeight_; }
    unsigned GetScreenDepth() const { return screenDepth_; }
    unsigned GetBackBuffers() const { return backBuffers_; }
    unsigned GetMultisamples() const { return multisamples_; }
    bool GetFullscreen() const { return fullscreen_; }
    bool GetStencil() const { return stencil_; }
    bool GetMipmap() const { return mipmap_; }
    bool GetHardware() const { return hardware_; }
    bool GetPixelShader() const { return pixelShader_; }
    bool GetMultipass() const { return multipass_; }
    bool GetLockableBackBuffer() const { return lockableBackBuffer_; }
    int GetVertexProcessing() const { return vertexProcessing_; }
    int GetSwapEffect() const { return swapEffect_; }
    int GetRefreshRate() const { return refreshRate_; }
    int GetAdapter() const { return adapter_; }
    int GetMipmapSkipLevel() const { return mipmapSkipLevel_; }
    int GetPresentationInterval() const { return presentationInterval_; }
    float GetGamma() const { return gamma_; }

private:
    struct Value;
    static const std::vector<Value>& Values();

    std::string keyPath_;
    unsigned screenWidth_ = 1024;
    unsigned screenHeight_ = 768;
    unsigned screenDepth_ = 32;
    unsigned backBuffers_ = 1;
    unsigned multisamples_ = 0;
    bool fullscreen_ = true;
    bool stencil_ = true;
    bool mipmap_ = true;
    bool hardware_ = true;
    bool pixelShader_ = true; // stored and saved back; nothing else reads it
    bool multipass_ = false;
    bool lockableBackBuffer_ = false;
    int vertexProcessing_ = 0;
    int swapEffect_ = 1;
    int refreshRate_ = 0;
    int adapter_ = 0;
    int mipmapSkipLevel_ = 0;
    int presentationInterval_ = 0;
    float gamma_ = 1.0f;
};

// Copies a reason into RendererErrorText (cut to 255 characters).
void SetRendererError(const char* text);

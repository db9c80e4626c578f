/*
 * Keeps the choices a renderer is made from, moves them to and from the registry and creates the
 * OpenGL renderer. One table of values drives both loading and saving, so the two agree on names,
 * order and storage form. LoadOrAsk is the full path: load, ask if the load was incomplete, save
 * on OK, then CreateRenderer, which goes through PrepareCreation. A failure on the way leaves its
 * reason in the shared RendererErrorText.
 */
#include "render/RendererSettings.h"

#include "engine/NiObjectNET.h"
#include "engine/gl/NiGLRenderer.h"
#include "platform/RegistryKey.h"
#include "records/Warnings.h"
#include "render/RendererAdapters.h"
#include "render/RendererSelectDialog.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

char RendererErrorText[kRendererErrorSize] = "";

void SetRendererError(const char* text) {
    std::strncpy(RendererErrorText, text, kRendererErrorSize - 1);
    // strncpy writes no terminator when the text fills the whole count, so the last byte is set by
    // hand: 300 characters are cut to 255.
    RendererErrorText[kRendererErrorSize - 1] = 0;
}

namespace {

constexpr const char* kTrueColorNeeded =
    "Unsupported desktop resolution. Change windows resolution to \"True Color (32bit)\".";

float ClampGamma(float gamma) {
    return std::clamp(gamma, 0.0f, 2.0f);
}

} // namespace

// One registry value: its name, whether it is a one-byte switch (else a
// 32-bit word), its load default, and how its field is read and written as
// raw bits (loading takes values without range checks).
struct RendererSettings::Value {
    const char* name;
    bool isSwitch;
    std::uint32_t loadDefault;
    std::uint32_t (*get)(const RendererSettings&);
    void (*set)(RendererSettings&, std::uint32_t);
};

// The cast through decltype gives the field back its own type, so an int of -1 is stored as
// 0xFFFFFFFF and read back as -1. The field is written directly, past the checks of the public
// setters.
#define KOSTREL_WORD(name, field, def)                                                                       \
    Value {                                                                                                  \
        name, false, def, [](const RendererSettings& s) { return static_cast<std::uint32_t>(s.field); },     \
            [](RendererSettings& s, std::uint32_t v) { s.field = static_cast<decltype(s.field)>(v); }        \
    }
#define KOSTREL_SWITCH(name, field, def)                                                                     \
    Value {                                                                                                  \
        name, true, def, [](const RendererSettings& s) { return static_cast<std::uint32_t>(s.field); },      \
            [](RendererSettings& s, std::uint32_t v) { s.field = v != 0; }                                   \
    }

// Built on the first call and shared from then on. A value added here is missing from keys saved
// earlier, so LoadFromRegistry returns false for them and LoadOrAsk, if allowed to, opens the
// dialog. The lockable back buffer has no entry and so is neither loaded nor saved.
const std::vector<RendererSettings::Value>& RendererSettings::Values() {
    static const std::vector<Value> values = {
        KOSTREL_WORD("Screen Width", screenWidth_, 1024),
        KOSTREL_WORD("Screen Height", screenHeight_, 768),
        KOSTREL_WORD("Screen Depth", screenDepth_, 32),
        KOSTREL_WORD("Backbuffers", backBuffers_, 1),
        KOSTREL_WORD("Multisamples", multisamples_, 0),
        KOSTREL_SWITCH("Fullscreen", fullscreen_, 1),
        KOSTREL_SWITCH("Pixelshader", pixelShader_, 1),
        KOSTREL_SWITCH("Stencil", stencil_, 1),
        KOSTREL_SWITCH("Mipmap", mipmap_, 1),
        KOSTREL_WORD("Mipmap Skip Level", mipmapSkipLevel_, 0),
        KOSTREL_SWITCH("Hardware", hardware_, 1),
        KOSTREL_SWITCH("Multipass", multipass_, 0),
        KOSTREL_WORD("Vertex Processing", vertexProcessing_, 0),
        KOSTREL_WORD("Swap Effect", swapEffect_, 1),
        KOSTREL_WORD("Refresh Rate", refreshRate_, 0),
        KOSTREL_WORD("Presentation Interval", presentationInterval_, 0),
        KOSTREL_WORD("Adapter", adapter_, 0),
        Value{"Gamma", false, std::bit_cast<std::uint32_t>(1.0f),
              [](const RendererSettings& s) { return std::bit_cast<std::uint32_t>(s.gamma_); },
              [](RendererSettings& s, std::uint32_t v) { s.gamma_ = std::bit_cast<float>(v); }},
    };
    return values;
}

#undef KOSTREL_WORD
#undef KOSTREL_SWITCH

// Kind 1 is the lockable back buffer, not a sample count, so it gives 0 like kind 0; kind 4 gives
// 4.
unsigned RendererCreation::Multisamples() const {
    return frameBufferKind >= 2 && frameBufferKind <= 16 ? static_cast<unsigned>(frameBufferKind) : 0;
}

RendererSettings::RendererSettings() {
    // Clones of engine objects keep their originals' names exactly.
    NiObjectNET::SetDefaultCopyType(NiObjectNET::COPY_EXACT);
}

RendererSettings::~RendererSettings() = default;

void RendererSettings::SetRegistryKey(const char* path) {
    keyPath_ = path ? path : "";
}
void RendererSettings::SetScreenWidth(unsigned width) {
    screenWidth_ = width;
}
void RendererSettings::SetScreenHeight(unsigned height) {
    screenHeight_ = height;
}
void RendererSettings::SetScreenDepth(unsigned bits) {
    screenDepth_ = bits;
}
void RendererSettings::SetBackBuffers(unsigned count) {
    if (count < 4) backBuffers_ = count;
}
void RendererSettings::SetLockableBackBuffer(bool on) {
    lockableBackBuffer_ = on;
}
void RendererSettings::SetMultisamples(unsigned count) {
    if (count < 17 && count != 1) multisamples_ = count;
}
void RendererSettings::SetFullscreen(bool on) {
    fullscreen_ = on;
}
void RendererSettings::SetPixelShader(bool on) {
    pixelShader_ = on;
}
void RendererSettings::SetStencil(bool on) {
    stencil_ = on;
}
void RendererSettings::SetMipmap(bool on) {
    mipmap_ = on;
}
void RendererSettings::SetMipmapSkipLevel(int levels) {
    mipmapSkipLevel_ = levels;
}
void RendererSettings::SetHardware(bool on) {
    hardware_ = on;
}
void RendererSettings::SetMultipass(bool on) {
    multipass_ = on;
}
void RendererSettings::SetVertexProcessing(int mode) {
    vertexProcessing_ = mode;
}
void RendererSettings::SetSwapEffect(int effect) {
    swapEffect_ = effect;
}
void RendererSettings::SetRefreshRate(int rate) {
    refreshRate_ = rate;
}
void RendererSettings::SetPresentationInterval(int interval) {
    presentationInterval_ = interval;
}
void RendererSettings::SetAdapter(int adapter) {
    adapter_ = adapter;
}
void RendererSettings::SetGamma(float gamma) {
    gamma_ = ClampGamma(gamma);
}

std::vector<std::string> RendererSettings::RegistryValueNames() {
    std::vector<std::string> names;
    for (const Value& v : Values())
        names.emplace_back(v.name);
    return names;
}

// Each field takes its stored value or, where that is missing, its load default, so a partly
// filled key still leaves a complete set of settings although the result is false.
bool RendererSettings::LoadFromRegistry() {
    if (keyPath_.empty()) return false;
    platform::RegistryKey key(win::HKEY_LOCAL_MACHINE, keyPath_, false);
    if (!key) return false;
    bool complete = true;
    for (const Value& v : Values()) {
        std::uint32_t bits = 0;
        std::uint8_t byte = 0;
        // Switches are stored as one binary byte and the rest as 32-bit words, so each kind has
        // its own read; the byte is widened afterwards for the common setter.
        const bool found = v.isSwitch ? key.ReadBinary(v.name, &byte, 1) : key.Read(v.name, &bits);
        if (v.isSwitch) bits = byte;
        if (!found) {
            bits = v.loadDefault;
            complete = false;
        }
        v.set(*this, bits);
    }
    // The device always processes vertices the one way, whatever was stored.
    vertexProcessing_ = 0;
    // Gamma was taken over as raw float bits, so the limit of SetGamma is applied here: a stored
    // 3.5 becomes 2.
    gamma_ = ClampGamma(gamma_);
    return complete;
}

void RendererSettings::SaveToRegistry() {
    if (keyPath_.empty()) return;
    platform::RegistryKey key(win::HKEY_LOCAL_MACHINE, keyPath_, true);
    if (!key) return;
    for (const Value& v : Values()) {
        const std::uint32_t bits = v.get(*this);
        if (v.isSwitch) {
            const std::uint8_t byte = static_cast<std::uint8_t>(bits);
            key.WriteBinary(v.name, &byte, 1);
        } else {
            key.Write(v.name, &bits);
        }
    }
}

// The first check that fails sets the reason and ends the call. The result is written only after
// the last check, so on failure the caller's record stays as it was.
bool RendererSettings::PrepareCreation(const std::vector<kgl::AdapterInfo>& adapters,
                                       RendererCreation& out) const {
    if (adapters.empty()) {
        SetRendererError("System description not found");
        return false;
    }
    // An adapter without a renderer name gave no OpenGL context.
    for (const kgl::AdapterInfo& a : adapters)
        if (a.renderer.empty()) {
            SetRendererError("DirectX 8, Direct3D not found");
            return false;
        }
    // The negative test comes first so that the cast to an unsigned index is meaningful, and the
    // mode list is looked at only once the index is in range. It must not be empty because front()
    // is called on it below.
    if (adapter_ < 0 || static_cast<std::size_t>(adapter_) >= adapters.size() ||
        adapters[static_cast<std::size_t>(adapter_)].screenModes.empty()) {
        SetRendererError("Unable to determine current desktop resolution.");
        return false;
    }
    const kgl::AdapterInfo& adapter = adapters[static_cast<std::size_t>(adapter_)];
    // The first screen mode stands for the desktop: it must be 32-bit even if another mode of the
    // adapter is.
    if (adapter.screenModes.front().bits != 32) {
        SetRendererError(kTrueColorNeeded);
        return false;
    }
    // The adapter's one device serves the hardware and the software choice
    // alike; it counts as none when it offers no mode for the chosen use.
    const std::vector<kgl::DisplayMode>& modes = AdapterModes(adapter, fullscreen_);
    if (!modes.empty())
        LogProgramFlow("Video adapter: %s (%d.%d.%d.%d)", adapter.renderer.c_str(), adapter.driverVersion[0],
                       adapter.driverVersion[1], adapter.driverVersion[2], adapter.driverVersion[3]);
    const auto mode =
        std::find_if(modes.begin(), modes.end(), [](const kgl::DisplayMode& m) { return m.bits == 32; });
    if (mode == modes.end()) {
        SetRendererError("Unknown frame buffer mode.");
        return false;
    }
    // Loading checks no ranges, so a stored depth such as 8 gets this far and is refused here.
    if (screenDepth_ != 16 && screenDepth_ != 24 && screenDepth_ != 32) {
        SetRendererError("Unknown stencil mode format.");
        return false;
    }

    out = RendererCreation();
    out.width = screenWidth_;
    out.height = screenHeight_;
    // With the default settings (depth 32, full screen, stencil, no multipass) the flags are 4 | 8
    // = 12.
    out.useFlags = (screenDepth_ == 16 ? kUseDepth16 : 0) | (multipass_ ? kUseMultipass : 0) |
                   (fullscreen_ ? kUseFullscreen : 0) | (stencil_ ? kUseStencil : 0);
    out.adapter = adapter_;
    // The software choice wins over what the adapter can do: it gives 4 even when adapter.hardware
    // is set.
    out.deviceKind = !hardware_ ? 4 : adapter.hardware ? 1 : 3;
    out.frameBufferMode = *mode;
    out.depthBits = screenDepth_;
    out.stencilBits = stencil_ ? 8 : 0;
    out.presentationInterval =
        presentationInterval_ >= 1 && presentationInterval_ <= 4 ? presentationInterval_ : 0;
    // More than one sample forces effect 1: with 4 samples, a chosen effect of 3 still becomes 1.
    out.swapEffect = multisamples_ > 1 ? 1 : swapEffect_ >= 1 && swapEffect_ <= 3 ? swapEffect_ : 0;
    // The lockable back buffer wins over multisampling. With both set the kind is 1 and
    // Multisamples() gives 0, though the count has already forced the swap effect above.
    out.frameBufferKind = lockableBackBuffer_                         ? 1
                          : multisamples_ >= 2 && multisamples_ <= 16 ? static_cast<int>(multisamples_)
                                                                      : 0;
    out.backBuffers = backBuffers_;
    out.refreshRate = refreshRate_;
    return true;
}

// Of the prepared record only the sample count goes to NiGLRenderer::Create; the mipmap skip level
// is set on the finished renderer. An error from Create is copied, so both ways of failing report
// in the same place.
RefPtr<NiGLRenderer> RendererSettings::CreateRenderer(win::HWND window) {
    RendererCreation creation;
    if (!PrepareCreation(GetRendererAdapters(), creation)) return nullptr;
    std::string error;
    RefPtr<NiGLRenderer> renderer = NiGLRenderer::Create(window, creation.Multisamples(), &error);
    if (!renderer) {
        SetRendererError(error.c_str());
        return nullptr;
    }
    // A negative level is raised to 0 before the cast, or -1 would turn into 4294967295.
    renderer->SetMipmapSkipLevel(static_cast<unsigned>(std::max(mipmapSkipLevel_, 0)));
    return renderer;
}

// A single missing value already counts as a failed load; the dialog then starts from stored
// values mixed with defaults. The renderer is made from the current fields whatever the dialog
// returns, so leaving it without OK only skips the save.
RefPtr<NiGLRenderer> RendererSettings::LoadOrAsk(win::HWND window, bool ask) {
    if (!LoadFromRegistry() && ask) {
        VRK3RendererSelectDialog dialog(this, true);
        if (dialog.Run(window)) SaveToRegistry();
    }
    return CreateRenderer(window);
}

// Renderer settings: the setters' limits, the registry values (names, order,
// types, load defaults) and the checks made before a renderer is created.
#include "render/RendererSettings.h"

#include "platform/RegistryKey.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace win;
using rendertest::MakeAdapter;

namespace {

// The settings get this path through SetRegistryKey, while the helpers below open it under
// HKEY_LOCAL_MACHINE. The tests can thus check what was stored without going through
// RendererSettings.
constexpr const char* kKey = "Software\\Orvane Ludrix\\VRK3 Editor\\RendererSettings";

// The float's bit pattern, as the registry holds gamma: 1.25f gives 0x3FA00000. The bits are kept
// as they are; the value is not converted to an integer.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// A stored value as the registry keeps it: its type and bytes.
struct Stored {
    // REG_NONE with no bytes is what a reader gets for a missing key or value.
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// Asks twice: the first query passes no buffer and learns the type and size, the second fetches
// the bytes. The key is opened with false, so reading does not create it.
Stored ReadStored(const char* name) {
    Stored s;
    platform::RegistryKey key(HKEY_LOCAL_MACHINE, kKey, false);
    DWORD size = 0;
    if (!key || RegQueryValueExA(key.get(), name, nullptr, &s.type, nullptr, &size) != ERROR_SUCCESS)
        return s;
    s.bytes.resize(size);
    RegQueryValueExA(key.get(), name, nullptr, &s.type, s.bytes.data(), &size);
    return s;
}

// Passing true creates the key if it is missing, so a test can store a single value in an empty
// registry. A float has to go through Bits first.
void StoreWord(const char* name, std::uint32_t value) {
    platform::RegistryKey key(HKEY_LOCAL_MACHINE, kKey, true);
    key.Write(name, &value);
}

class RendererSettingsTest : public ::testing::Test {
protected:
    // Gives each test an empty registry file and a working directory of its own; the last test
    // reads its log from there.
    rendertest::RegistryScope registry_;
};

} // namespace

// Back buffers and multisamples refuse a value out of range, while gamma is moved to the nearest
// limit, 0 or 2. Each case starts from new settings, so a refused value shows up as the default: 1
// back buffer, 0 multisamples.
TEST_F(RendererSettingsTest, SettersKeepTheirLimitsAndARefusedValueLeavesTheOldOne) {
    struct Case {
        const char* what;
        std::function<void(RendererSettings&)> set;
        // Returns double so that one table can hold both the whole numbers and gamma. The gammas
        // expected here, 0, 1.5 and 2, are exact in float and double alike.
        std::function<double(const RendererSettings&)> get;
        double expected;
    };
    const std::vector<Case> cases = {
        {"back buffers 4 refused", [](RendererSettings& s) { s.SetBackBuffers(4); },
         [](const RendererSettings& s) { return s.GetBackBuffers(); }, 1},
        {"back buffers 3 taken", [](RendererSettings& s) { s.SetBackBuffers(3); },
         [](const RendererSettings& s) { return s.GetBackBuffers(); }, 3},
        {"multisamples 1 refused", [](RendererSettings& s) { s.SetMultisamples(1); },
         [](const RendererSettings& s) { return s.GetMultisamples(); }, 0},
        {"multisamples 17 refused", [](RendererSettings& s) { s.SetMultisamples(17); },
         [](const RendererSettings& s) { return s.GetMultisamples(); }, 0},
        {"multisamples 16 taken", [](RendererSettings& s) { s.SetMultisamples(16); },
         [](const RendererSettings& s) { return s.GetMultisamples(); }, 16},
        {"gamma -0.5 becomes 0", [](RendererSettings& s) { s.SetGamma(-0.5f); },
         [](const RendererSettings& s) { return s.GetGamma(); }, 0.0},
        {"gamma 3.7 becomes 2", [](RendererSettings& s) { s.SetGamma(3.7f); },
         [](const RendererSettings& s) { return s.GetGamma(); }, 2.0},
        {"gamma 1.5 taken", [](RendererSettings& s) { s.SetGamma(1.5f); },
         [](const RendererSettings& s) { return s.GetGamma(); }, 1.5},
    };
    for (const Case& c : cases) {
        RendererSettings settings;
        c.set(settings);
        EXPECT_DOUBLE_EQ(c.get(settings), c.expected) << c.what;
    }
    // The table cannot tell "keeps the old value" from "goes back to the default", because there
    // the two are equal. Setting 8 first separates them.
    RendererSettings settings;
    settings.SetMultisamples(8);
    settings.SetMultisamples(1);
    EXPECT_EQ(settings.GetMultisamples(), 8u) << "a refused value keeps the one before, not the default";
}

TEST_F(RendererSettingsTest, SavesEveryValueInItsOrderWithItsType) {
    // The eighteen names are compared in order, so moving or renaming one fails here. A renamed
    // value would also no longer be found in registries saved earlier.
    const std::vector<std::string> order = {"Screen Width",          "Screen Height", "Screen Depth",
                                            "Backbuffers",           "Multisamples",  "Fullscreen",
                                            "Pixelshader",           "Stencil",       "Mipmap",
                                            "Mipmap Skip Level",     "Hardware",      "Multipass",
                                            "Vertex Processing",     "Swap Effect",   "Refresh Rate",
                                            "Presentation Interval", "Adapter",       "Gamma"};
    EXPECT_EQ(RendererSettings::RegistryValueNames(), order);

    RendererSettings settings;
    settings.SetRegistryKey(kKey);
    settings.SetScreenWidth(1280);
    settings.SetFullscreen(false);
    settings.SetGamma(1.25f);
    settings.SaveToRegistry();
    // These six are stored as one byte of REG_BINARY; the other twelve, gamma included, as four
    // bytes of REG_DWORD.
    const std::vector<std::string> switches = {"Fullscreen", "Pixelshader", "Stencil",
                                               "Mipmap",     "Hardware",    "Multipass"};
    for (const std::string& name : order) {
        const Stored s = ReadStored(name.c_str());
        const bool isSwitch = std::find(switches.begin(), switches.end(), name) != switches.end();
        EXPECT_EQ(s.type, isSwitch ? REG_BINARY : REG_DWORD) << name;
        EXPECT_EQ(s.bytes.size(), isSwitch ? 1u : 4u) << name;
    }
    EXPECT_EQ(ReadStored("Fullscreen").bytes, std::vector<BYTE>{0});
    std::uint32_t gamma = 0;
    // Gamma is a REG_DWORD that holds the float's bits, so the four bytes are copied out and
    // compared as a word, without rounding.
    std::memcpy(&gamma, ReadStored("Gamma").bytes.data(), 4);
    EXPECT_EQ(gamma, Bits(1.25f));

    // The round trip uses a second object, so the values can only have come from the registry.
    RendererSettings loaded;
    loaded.SetRegistryKey(kKey);
    EXPECT_TRUE(loaded.LoadFromRegistry());
    EXPECT_EQ(loaded.GetScreenWidth(), 1280u);
    EXPECT_FALSE(loaded.GetFullscreen());
    EXPECT_FLOAT_EQ(loaded.GetGamma(), 1.25f);
}

TEST_F(RendererSettingsTest, AKeyWithOnlyTheWidthLoadsItAndTheLoadDefaultsForTheRest) {
    // This creates the key with one value in it; the other seventeen are missing.
    StoreWord("Screen Width", 640);
    RendererSettings settings;
    settings.SetRegistryKey(kKey);
    // These values all differ from the load defaults expected below, so each check shows that
    // loading replaced them: the height goes from 111 to 768, gamma from 0.5 to 1.
    settings.SetPixelShader(false);
    settings.SetMultipass(true);
    settings.SetSwapEffect(3);
    settings.SetScreenHeight(111);
    settings.SetGamma(0.5f);
    // False means that some value was missing, not that nothing was loaded. The width is taken and
    // the rest is overwritten, unlike with a missing key, where the settings stay as they were.
    EXPECT_FALSE(settings.LoadFromRegistry());
    EXPECT_EQ(settings.GetScreenWidth(), 640u);
    EXPECT_EQ(settings.GetScreenHeight(), 768u);
    EXPECT_EQ(settings.GetScreenDepth(), 32u);
    EXPECT_TRUE(settings.GetPixelShader());
    EXPECT_FALSE(settings.GetMultipass());
    EXPECT_TRUE(settings.GetFullscreen());
    EXPECT_EQ(settings.GetSwapEffect(), 1);
    EXPECT_FLOAT_EQ(settings.GetGamma(), 1.0f);
}

TEST_F(RendererSettingsTest, StoredValuesAreTakenUncheckedExceptVertexProcessingAndGamma) {
    RendererSettings full;
    full.SetRegistryKey(kKey);
    // Saving first puts all the values in place, so the load can return true and the three words
    // stored next are the only unusual ones.
    full.SaveToRegistry();
    StoreWord("Vertex Processing", 2);
    StoreWord("Gamma", Bits(3.7f));
    StoreWord("Backbuffers", 9); // no setter would take it; loading does
    RendererSettings settings;
    settings.SetRegistryKey(kKey);
    EXPECT_TRUE(settings.LoadFromRegistry());
    // Loading turns the stored 2 into 0 and still returns true: a corrected value does not count
    // as a missing one.
    EXPECT_EQ(settings.GetVertexProcessing(), 0);
    EXPECT_FLOAT_EQ(settings.GetGamma(), 2.0f);
    EXPECT_EQ(settings.GetBackBuffers(), 9u);
    settings.SaveToRegistry();
    // The save writes what was loaded, so the corrected 0 replaces the 2 in the registry.
    EXPECT_EQ(ReadStored("Vertex Processing").bytes, (std::vector<BYTE>{0, 0, 0, 0}));

    // A switch stored as a word is of the wrong size: it counts as missing.
    StoreWord("Mipmap", 0);
    // The load default for mipmaps is true, so GetMipmap shows that the stored zero was not read
    // as "off".
    EXPECT_FALSE(settings.LoadFromRegistry());
    EXPECT_TRUE(settings.GetMipmap());
}

TEST_F(RendererSettingsTest, WithoutAKeyPathOrAKeyNothingIsReadOrWritten) {
    RendererSettings settings;
    settings.SetScreenWidth(333);
    EXPECT_FALSE(settings.LoadFromRegistry()) << "no key path";
    settings.SaveToRegistry();
    // Opening with false does not create the key, so a key that opened here would have to come
    // from the save.
    EXPECT_FALSE(platform::RegistryKey(HKEY_LOCAL_MACHINE, kKey, false));
    // Now there is a path but still no key, the second way for a load to fail.
    settings.SetRegistryKey(kKey);
    EXPECT_FALSE(settings.LoadFromRegistry()) << "no key";
    EXPECT_EQ(settings.GetScreenWidth(), 333u) << "a failed load changes nothing";
}

// The cases follow the course of the checks from the adapter list to the depth buffer. Each
// adapter is fit in everything but the point tested, so the text shows which check refused it.
TEST_F(RendererSettingsTest, CreationRefusesWhatTheAdapterCannotDoWithItsReason) {
    const kgl::DisplayMode window32{800, 600, 32, 0}, window16{800, 600, 16, 0};
    struct Case {
        const char* what;
        RendererAdapterList adapters;
        std::function<void(RendererSettings&)> set;
        const char* error;
    };
    // The empty renderer name is what marks an adapter without a context; its other fields are the
    // same as those of an adapter that works.
    kgl::AdapterInfo noContext = MakeAdapter("", {window32});
    const std::vector<Case> cases = {
        {"no adapter list", {}, [](RendererSettings&) {}, "System description not found"},
        {"no OpenGL context", {noContext}, [](RendererSettings&) {}, "DirectX 8, Direct3D not found"},
        {"adapter out of range",
         {MakeAdapter("A", {window32})},
         [](RendererSettings& s) { s.SetAdapter(3); },
         "Unable to determine current desktop resolution."},
        {"16-bit desktop",
         {MakeAdapter("A", {window32}, 16)},
         [](RendererSettings&) {},
         "Unsupported desktop resolution. Change windows resolution to \"True Color (32bit)\"."},
        {"no 32-bit window mode",
         {MakeAdapter("A", {window16})},
         [](RendererSettings& s) { s.SetFullscreen(false); },
         "Unknown frame buffer mode."},
        {"no depth buffer of 8 bits",
         {MakeAdapter("A", {window32})},
         [](RendererSettings& s) {
             // Windowed, so that the 32-bit window mode is found and the check gets as far as the
             // depth buffer, where 8 bits are refused.
             s.SetFullscreen(false);
             s.SetScreenDepth(8);
         },
         "Unknown stencil mode format."},
    };
    for (const Case& c : cases) {
        RendererSettings settings;
        c.set(settings);
        RendererCreation creation;
        // A successful call leaves the text alone, so without this a reason left by an earlier
        // case could be mistaken for this one's.
        SetRendererError("");
        EXPECT_FALSE(settings.PrepareCreation(c.adapters, creation)) << c.what;
        EXPECT_STREQ(RendererErrorText, c.error) << c.what;
    }
}

TEST_F(RendererSettingsTest, CreationTurnsTheSettingsIntoTheRenderersChoices) {
    const RendererAdapterList adapters = {MakeAdapter("Hardware Adapter", {{1024, 768, 32, 0}})};
    RendererSettings settings;
    // The screen depth sets the depth buffer and not the colours: 16 here gives 16 depth bits
    // beside a 32-bit frame buffer mode.
    settings.SetFullscreen(false);
    settings.SetScreenDepth(16);
    settings.SetMultisamples(4);
    settings.SetSwapEffect(2);
    settings.SetPresentationInterval(5);
    settings.SetMultipass(true);
    SetRendererError("kept");
    RendererCreation c;
    ASSERT_TRUE(settings.PrepareCreation(adapters, c));
    EXPECT_STREQ(RendererErrorText, "kept") << "success leaves the last reason";
    // The settings ask for swap effect 2, but four samples turn it into 1. Further down, with no
    // multisamples, the same 2 is passed on.
    EXPECT_EQ(c.swapEffect, 1) << "multisampling needs the discarding swap";
    EXPECT_EQ(c.frameBufferKind, 4);
    EXPECT_EQ(c.Multisamples(), 4u);
    // The interval of 5 set above comes out as 0, while the 2 set further down is kept.
    EXPECT_EQ(c.presentationInterval, 0);
    EXPECT_EQ(c.useFlags, RendererSettings::kUseDepth16 | RendererSettings::kUseMultipass |
                              RendererSettings::kUseStencil);
    EXPECT_EQ(c.depthBits, 16u);
    EXPECT_EQ(c.stencilBits, 8u);
    EXPECT_EQ(c.deviceKind, 1);
    EXPECT_EQ(c.frameBufferMode, (kgl::DisplayMode{1024, 768, 32, 0}));

    // The same settings and the same `c` are used again, so PrepareCreation has to overwrite what
    // the first call left, such as the 8 stencil bits that become 0.
    settings.SetMultisamples(0);
    settings.SetLockableBackBuffer(true);
    settings.SetHardware(false);
    settings.SetStencil(false);
    settings.SetPresentationInterval(2);
    ASSERT_TRUE(settings.PrepareCreation(adapters, c));
    EXPECT_EQ(c.swapEffect, 2);
    EXPECT_EQ(c.frameBufferKind, 1);
    EXPECT_EQ(c.Multisamples(), 0u);
    EXPECT_EQ(c.deviceKind, 4);
    EXPECT_EQ(c.stencilBits, 0u);
    EXPECT_EQ(c.presentationInterval, 2);

    // A copy, because `adapters` is const. Only the hardware flag differs, which changes the
    // device kind from 1 to 3; with hardware switched off in the settings it was 4.
    RendererAdapterList software = adapters;
    software[0].hardware = false;
    settings.SetHardware(true);
    settings.SetFullscreen(true);
    ASSERT_TRUE(settings.PrepareCreation(software, c));
    EXPECT_EQ(c.deviceKind, 3) << "hardware chosen on an adapter that transforms in software";
    EXPECT_EQ(c.useFlags & RendererSettings::kUseFullscreen, RendererSettings::kUseFullscreen);
    // The first screen mode is 1920 x 1080 with 32 bits; the adapter's window mode, 1024 x 768, is
    // passed over.
    EXPECT_EQ(c.frameBufferMode, software[0].screenModes[0]) << "full screen uses the screens' modes";
}

TEST_F(RendererSettingsTest, TheChosenAdapterGoesToTheProgramFlowLog) {
    RendererSettings settings;
    RendererCreation creation;
    ASSERT_TRUE(settings.PrepareCreation({MakeAdapter("Test Adapter", {{800, 600, 32, 0}})}, creation));
    // The log is written to the working directory, which registry_ has made its own temporary one.
    // MakeAdapter sets the driver version to 22, 3 and 6, and the fourth part is logged as 0.
    const std::string log = registry_.dir().Read("ProgramFlow.txt");
    EXPECT_NE(log.find("Video adapter: Test Adapter (22.3.6.0)\r\n"), std::string::npos) << log;
}

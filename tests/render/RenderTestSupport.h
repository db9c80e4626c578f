#pragma once
// What the render tests share: adapters made up for the settings and the
// driver dialog, a registry of their own, and plain windows to draw into.
#include "engine/gl/AdapterInfo.h"
#include "platform/Registry.h"
#include "platform/ui/Windows.h"
#include "render/RendererAdapters.h"
#include "tests/support/TempDir.h"

#include <string>

namespace rendertest {

// An adapter that offers the given window modes; its desktop is 32-bit.
inline kgl::AdapterInfo MakeAdapter(const char* name, std::vector<kgl::DisplayMode> modes,
                                    unsigned desktopBits = 32) {
    kgl::AdapterInfo a;
    a.vendor = "Test";
    a.renderer = name;
    a.version = "3.3 (Core Profile) Test 22.3.6";
    a.driverVersion[0] = 22;
    a.driverVersion[1] = 3;
    a.driverVersion[2] = 6;
    a.hardware = true;
    a.modes = std::move(modes);
    a.screenModes = {{1920, 1080, desktopBits, 60}, {1280, 1024, desktopBits, 60}};
    a.multisampleCounts = {0, 2, 4};
    return a;
}

// The adapters GetRendererAdapters answers while a test's AdapterScope lives.
inline RendererAdapterList& TestAdapters() {
    static RendererAdapterList adapters;
    return adapters;
}

class AdapterScope {
public:
    explicit AdapterScope(RendererAdapterList adapters) : previousList_(TestAdapters()) {
        TestAdapters() = std::move(adapters);
        previous_ = SetRendererAdapterSource([] { return TestAdapters(); });
    }
    AdapterScope() : AdapterScope(RendererAdapterList{MakeAdapter("Test Adapter", {{800, 600, 32, 0}})}) {}
    ~AdapterScope() {
        SetRendererAdapterSource(previous_);
        TestAdapters() = std::move(previousList_);
    }
    AdapterScope(const AdapterScope&) = delete;
    AdapterScope& operator=(const AdapterScope&) = delete;

private:
    RendererAdapterList previousList_;
    RendererAdapterSource previous_;
};

// A registry file of the test's own, and its working directory (for the logs).
class RegistryScope {
public:
    RegistryScope() : previous_(platform::RegistryFile()) {
        platform::SetRegistryFile(dir_.Path("registry.reg"));
    }
    ~RegistryScope() { platform::SetRegistryFile(previous_); }
    RegistryScope(const RegistryScope&) = delete;
    RegistryScope& operator=(const RegistryScope&) = delete;
    const test::TempDir& dir() const { return dir_; }

private:
    test::TempDir dir_{test::TempDir::MakeCurrent};
    std::string previous_;
};

// A shown top-level window of the given outer size.
win::HWND MakeWindow(int width, int height);

} // namespace rendertest

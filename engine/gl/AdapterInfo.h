#pragma once
// What this platform can report of the graphics adapter and its modes: the
// OpenGL vendor, renderer and version strings, the screens' modes as Qt knows
// them, and the multisample counts the framebuffers accept.
#include <string>
#include <vector>

namespace kgl {

struct DisplayMode {
    unsigned width = 0;
    unsigned height = 0;
    unsigned bits = 0;
    int refreshRate = 0;
    bool operator==(const DisplayMode&) const = default;
};

struct AdapterInfo {
    std::string vendor;
    std::string renderer; // the adapter's description
    std::string version;
    std::string shadingLanguage;
    // Driver version as four numbers, taken from the version string where it has them.
    int driverVersion[4] = {0, 0, 0, 0};
    bool hardware = false; // false on a software rasteriser
    std::vector<DisplayMode> modes; // what a window can use (see WindowModes)
    // The screens' own modes, the primary screen first: what full screen can use,
    // and the first one is the desktop's.
    std::vector<DisplayMode> screenModes;
    std::vector<int> multisampleCounts; // always holds 0 (none)
};

// Parses "4.5 (Core Profile) Mesa 22.3.6" into {22, 3, 6, 0}: the last run of
// dotted numbers, which is the driver's own version on the common drivers.
void ParseDriverVersion(const std::string& version, int out[4]);
// The modes a window of the renderer can take on screens this large: the
// common sizes that fit, at 16 and 32 bits, and the screens' own sizes.
std::vector<DisplayMode> WindowModes(const std::vector<DisplayMode>& screens);
// Sorted by bits, then width, then height; duplicates removed.
void SortModes(std::vector<DisplayMode>& modes);

} // namespace kgl

/*
 * Reads a four-part version number out of a driver's version text and builds the list of window
 * modes to offer. WindowModes gathers candidates at both colour depths and leaves order and
 * duplicates to SortModes.
 */
#include "engine/gl/AdapterInfo.h"

#include <algorithm>
#include <cctype>

namespace kgl {

void ParseDriverVersion(const std::string& version, int out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = 0;
    // Find the last token that starts with a digit and holds a dot.
    std::size_t best = std::string::npos;
    for (std::size_t i = 0; i < version.size(); ++i) {
        const bool start = std::isdigit(static_cast<unsigned char>(version[i])) &&
                           (i == 0 || version[i - 1] == ' ');
        if (!start) continue;
        std::size_t j = i;
        while (j < version.size() && version[j] != ' ') ++j;
        // A later match overwrites an earlier one. Without a dot find gives npos, which is never
        // below j. "4.6.0 Driver 536.23" thus selects "536.23" and yields 536, 23, 0, 0.
        if (version.find('.', i) < j) best = i;
    }
    if (best == std::string::npos) return;
    int part = 0;
    long value = 0;
    bool any = false;
    for (std::size_t i = best; i < version.size() && part < 4; ++i) {
        const char c = version[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // Capped at every digit, so a long run of digits cannot overflow.
            value = std::min(value * 10 + (c - '0'), 65535L);
            any = true;
        } else if (c == '.') {
            out[part++] = static_cast<int>(value);
            value = 0;
            any = false;
        } else {
            break;
        }
    }
    // Stores the last part, which has no dot after it. After a trailing dot or a fourth stored
    // part there is nothing left to store.
    if (any && part < 4) out[part] = static_cast<int>(value);
}

std::vector<DisplayMode> WindowModes(const std::vector<DisplayMode>& screens) {
    static constexpr unsigned kCommon[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},
                                              {1280, 720},  {1280, 960},  {1280, 1024}, {1366, 768},
                                              {1600, 900},  {1600, 1200}, {1680, 1050}, {1920, 1080},
                                              {1920, 1200}, {2560, 1440}, {3840, 2160}};
    // Width and height limits are taken separately over all screens. With no screens both stay 0
    // and the result is empty.
    unsigned maxW = 0, maxH = 0;
    for (const DisplayMode& s : screens) {
        maxW = std::max(maxW, s.width);
        maxH = std::max(maxH, s.height);
    }
    std::vector<DisplayMode> modes;
    for (unsigned bits : {16u, 32u}) {
        for (const auto& c : kCommon)
            if (c[0] <= maxW && c[1] <= maxH) modes.push_back({c[0], c[1], bits, 0});
        // Screen sizes are added even if uncommon. A single 1920x1080 screen gives 11 common sizes
        // plus its own duplicate, so 22 modes remain over both depths.
        for (const DisplayMode& s : screens) modes.push_back({s.width, s.height, bits, 0});
    }
    SortModes(modes);
    return modes;
}

void SortModes(std::vector<DisplayMode>& modes) {
    std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        if (a.bits != b.bits) return a.bits < b.bits;
        if (a.width != b.width) return a.width < b.width;
        if (a.height != b.height) return a.height < b.height;
        return a.refreshRate < b.refreshRate;
    });
    // std::unique drops only neighbouring equals, so the sort must come first.
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
}

} // namespace kgl

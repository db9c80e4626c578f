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
        if (version.find('.', i) < j) best = i;
    }
    if (best == std::string::npos) return;
    int part = 0;
    long value = 0;
    bool any = false;
    for (std::size_t i = best; i < version.size() && part < 4; ++i) {
        const char c = version[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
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
    if (any && part < 4) out[part] = static_cast<int>(value);
}

void SortModes(std::vector<DisplayMode>& modes) {
    std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        if (a.bits != b.bits) return a.bits < b.bits;
        if (a.width != b.width) return a.width < b.width;
        if (a.height != b.height) return a.height < b.height;
        return a.refreshRate < b.refreshRate;
    });
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
}

} // namespace kgl

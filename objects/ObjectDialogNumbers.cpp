#include "objects/ObjectDialogNumbers.h"

#include "records/DialogControls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// Long enough for any number a user types.
constexpr int NumberTextLength = 511;
} // namespace

void DialogSetFloat(win::HWND dialog, int id, float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    DialogSetText(dialog, id, text);
}

float DialogGetFloat(win::HWND dialog, int id) {
    const std::string text = DialogGetText(dialog, id, NumberTextLength);
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

void DialogSetUnsigned(win::HWND dialog, int id, uint32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%u", value);
    DialogSetText(dialog, id, text);
}

uint32_t DialogGetUnsigned(win::HWND dialog, int id, uint32_t max) {
    const std::string text = DialogGetText(dialog, id, NumberTextLength);
    const char* start = text.c_str();
    while (*start == ' ')
        ++start;
    if (*start < '0' || *start > '9') return 0;
    errno = 0;
    const unsigned long long value = std::strtoull(start, nullptr, 10);
    if (errno == ERANGE || value > max) return max;
    return static_cast<uint32_t>(value);
}

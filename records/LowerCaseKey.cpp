/*
 * Lowers an ID once and leaves a view of the result, which points into the key itself and so lasts
 * only as long as it.
 */
#include "records/LowerCaseKey.h"

#include "platform/AsciiCase.h"

#include <cstring>

LowerCaseKey::LowerCaseKey(const char* id) : LowerCaseKey(id ? std::string_view(id) : std::string_view()) {}

LowerCaseKey::LowerCaseKey(std::string_view id) {
    const std::size_t length = id.size();
    // Up to 63 characters fit.
    if (length < sizeof buffer_) {
        for (std::size_t i = 0; i < length; ++i)
            buffer_[i] = platform::ToLowerAscii(id[i]);
        view_ = std::string_view(buffer_, length);
    } else {
        longer_ = platform::ToLowerAscii(id);
        view_ = longer_;
    }
}

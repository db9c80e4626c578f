#include "records/LowerCaseKey.h"

#include "platform/AsciiCase.h"

#include <cstring>

LowerCaseKey::LowerCaseKey(const char* id) {
    const std::size_t length = id ? std::strlen(id) : 0;
    if (length < sizeof buffer_) {
        for (std::size_t i = 0; i < length; ++i)
            buffer_[i] = platform::ToLowerAscii(id[i]);
        view_ = std::string_view(buffer_, length);
    } else {
        longer_ = platform::ToLowerAscii(std::string_view(id, length));
        view_ = longer_;
    }
}

#pragma once
// A status-bar text put together from pieces in a fixed buffer, for the
// loader's line per cell, land and path grid ("CELL 'name' (x, y)"): tens of
// thousands of them in a large master, where parsing a printf format for each
// cost the store's thread more than the rest of its work on a land. What it
// holds is what snprintf into a buffer of the same size gives for the same
// pieces (%s, %i): the whole text, or as much of it as fits with its end.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

template <std::size_t Size> class StatusLine {
    static_assert(Size > 0);

public:
    StatusLine() { text_[0] = 0; }
    StatusLine& operator<<(std::string_view text) {
        const std::size_t room = Size - 1 - length_;
        const std::size_t taken = text.size() < room ? text.size() : room;
        std::memcpy(text_ + length_, text.data(), taken);
        length_ += taken;
        text_[length_] = 0;
        return *this;
    }
    StatusLine& operator<<(const char* text) { return *this << std::string_view(text ? text : ""); }
    StatusLine& operator<<(std::int32_t value) {
        // "-2147483648" and its end.
        char digits[12];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        return *this << std::string_view(digits, static_cast<std::size_t>(result.ptr - digits));
    }
    const char* Text() const { return text_; }

private:
    char text_[Size];
    std::size_t length_ = 0;
};

#pragma once
// Comparison without regard to ASCII letter case: a-z equal A-Z, every other
// byte compares as it is (so the result never depends on the locale).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    return true;
}

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// <0, 0, >0 like strcmp, on the lower-cased bytes (unsigned).
inline int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(ToLowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(ToLowerAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

inline std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = ToLowerAscii(c);
    return out;
}

// Matches a file-name pattern with '*' and '?' without regard to case.
// "*.*" matches every name, as the Windows find functions do.
bool MatchesWildcardNoCase(std::string_view pattern, std::string_view name);

} // namespace platform

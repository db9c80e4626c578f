#pragma once
// Look-ups in the store's indexes keyed by lower-case IDs. A key is lowered
// for one look-up without a heap allocation for the usual short ID (the rare
// long one takes the heap); TextHash lets a map of std::string keys be
// searched with it directly.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class LowerCaseKey {
public:
    // Null reads as the empty ID.
    explicit LowerCaseKey(const char* id);
    explicit LowerCaseKey(std::string_view id);
    LowerCaseKey(const LowerCaseKey&) = delete;
    LowerCaseKey& operator=(const LowerCaseKey&) = delete;

    std::string_view View() const { return view_; }

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

private:
    char buffer_[64];
    std::string longer_;
    std::string_view view_;
};

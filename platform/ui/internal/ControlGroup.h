#pragma once
// The group of controls around a child: from the last WS_GROUP child at or
// before it up to (not including) the next WS_GROUP child. Auto radio buttons
// clear within it and the dialog's arrow keys move within it.
#include "platform/WinTypes.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace platform::ui::detail {

struct ControlGroup {
    size_t at = 0;    // index of the child in the list
    size_t start = 0; // first index of its group
    size_t end = 0;   // one past the last index of its group
};

// Empty when `child` is not in `kids`.
std::optional<ControlGroup> GroupOf(const std::vector<win::HWND>& kids, win::HWND child);

} // namespace platform::ui::detail

/*
 * Finds the run of sibling controls around a child by scanning outwards to WS_GROUP styles; the
 * result is empty for a handle that is not in the list.
 */
#include "platform/ui/internal/ControlGroup.h"

#include "platform/ui/internal/WindowObject.h"

#include <algorithm>

using namespace win;

namespace platform::ui::detail {

std::optional<ControlGroup> GroupOf(const std::vector<HWND>& kids, HWND child) {
    auto it = std::find(kids.begin(), kids.end(), child);
    if (it == kids.end())
        return std::nullopt;
    ControlGroup g;
    g.at = static_cast<size_t>(it - kids.begin());
    g.start = g.at;
    while (g.start > 0 && !(Find(kids[g.start])->style & WS_GROUP))
        --g.start;
    // The end is exclusive: with WS_GROUP on indexes 0 and 3 of five, index 1 gives start 0 and
    // end 3.
    g.end = g.at + 1;
    while (g.end < kids.size() && !(Find(kids[g.end])->style & WS_GROUP))
        ++g.end;
    return g;
}

} // namespace platform::ui::detail

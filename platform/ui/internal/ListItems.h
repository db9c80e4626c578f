#pragma once
// String lists of combo boxes and list boxes: sorted insertion and searching
// the way the program expects (without regard to case; a search starts after
// an item and wraps around).
#include <QString>

#include <functional>

namespace platform::ui::detail {

// Where a string goes in a sorted list of `count` items read through `at`.
int SortedPosition(int count, const std::function<QString(int)>& at, const QString& text);
// First item after `start` (-1: from the top) whose text begins with
// (`exact`: equals) `text`, wrapping around; -1 when none.
int FindItem(int count, const std::function<QString(int)>& at, int start, const QString& text, bool exact);

} // namespace platform::ui::detail

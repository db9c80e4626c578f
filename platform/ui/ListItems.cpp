/*
 * Case-insensitive placing and searching of list texts, read through a count and an accessor so
 * that no widget type is needed.
 */
#include "platform/ui/internal/ListItems.h"

namespace platform::ui::detail {

// Binary search for the end of a run of equal texts; the rows must already be sorted.
int SortedPosition(int count, const std::function<QString(int)>& at, const QString& text) {
    int lo = 0, hi = count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (QString::compare(at(mid), text, Qt::CaseInsensitive) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int FindItem(int count, const std::function<QString(int)>& at, int start, const QString& text, bool exact) {
    if (count <= 0)
        return -1;
    if (start < -1 || start >= count)
        start = -1;
    for (int step = 1; step <= count; ++step) {
        // Wraps around: with 3 rows and start 1, rows 2, 0, 1 are tried.
        int i = (start + step) % count;
        QString item = at(i);
        bool hit = exact ? QString::compare(item, text, Qt::CaseInsensitive) == 0
                         : item.startsWith(text, Qt::CaseInsensitive);
        if (hit)
            return i;
    }
    return -1;
}

} // namespace platform::ui::detail

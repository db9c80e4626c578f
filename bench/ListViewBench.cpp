// The list view with 100,000 records whose texts come on demand: filling it,
// sorting it by a compare callback (a column click), and drawing one screen
// after a page of scrolling.
#include "BenchApplication.h"
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "platform/ui/WinUser.h"
#include "platform/ui/internal/WindowObject.h"

using namespace win;

namespace {

// Drives a report list through window messages and times filling, sorting and drawing it. A row
// carries only its index into the shared records vector, as its lParam; ParentProc turns that into
// text when the list asks, and Compare looks up the same vector. The first List made fills
// records, which then stay for the later benchmarks.
constexpr int kRecords = 100000;
std::vector<int> records;

QApplication& App() {
    return BenchApplication("ListViewBench");
}

// The list sends its text requests to its parent window. The message is tested first, because
// lParam points to an NMHDR only for WM_NOTIFY. Record value 48271 shows as "Object048271" in
// column 0 and as 62 in the others.
LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
        int v = records[static_cast<size_t>(info->item.lParam)];
        if (info->item.mask & LVIF_TEXT)
            std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax),
                          info->item.iSubItem == 0 ? "Object%06d" : "%d", info->item.iSubItem == 0 ? v : v % 97);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Receives the lParams of two rows, not their positions. The values are all different, so no two
// rows tie.
int Compare(LPARAM a, LPARAM b, LPARAM) {
    int va = records[static_cast<size_t>(a)], vb = records[static_cast<size_t>(b)];
    return va < vb ? -1 : va > vb ? 1 : 0;
}

struct List {
    HWND parent = nullptr;
    HWND list = nullptr;
    List() {
        App();
        if (records.empty()) {
            records.resize(kRecords);
            // 48271 shares no factor with 100000, so each number from 0 to 99999 comes up once, in
            // scattered order: 0, 48271, 96542, 44813. The products outgrow 32 bits, so they are
            // computed as long long.
            for (int i = 0; i < kRecords; ++i)
                records[static_cast<size_t>(i)] = static_cast<int>((static_cast<long long>(i) * 48271) % kRecords);
        }
        WNDCLASSA wc;
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "ListViewBenchParent";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "ListViewBenchParent", "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                 nullptr, nullptr, nullptr, nullptr);
        list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 800, 600, parent,
                               reinterpret_cast<HMENU>(1041), nullptr, nullptr);
        const char* titles[] = {"Object ID", "Count", "Type"};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNA col;
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = const_cast<char*>(titles[c]);
            col.cx = 200;
            SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
    }
    ~List() { DestroyWindow(parent); }
    // Expects an empty list, as rows go in at positions 0 upwards.
    void Fill() {
        SendMessageA(list, LVM_SETITEMCOUNT, kRecords, 0);
        for (int i = 0; i < kRecords; ++i) {
            LVITEMA item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            // Stores no text; the list has to request it through LVN_GETDISPINFOA.
            item.pszText = LPSTR_TEXTCALLBACKA;
            item.lParam = i;
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
};

void BM_FillHundredThousandCallbackRows(benchmark::State& state) {
    List l;
    for (auto _ : state) {
        // Emptying the list is timed together with the refill.
        SendMessageA(l.list, LVM_DELETEALLITEMS, 0, 0);
        l.Fill();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FillHundredThousandCallbackRows)->Unit(benchmark::kMillisecond);

void BM_SortHundredThousandRowsByCallback(benchmark::State& state) {
    List l;
    l.Fill();
    for (auto _ : state) {
        state.PauseTiming();
        // Shuffle back to the insertion order so every sort does the full work.
        SendMessageA(l.list, LVM_SORTITEMS, 0,
                     reinterpret_cast<LPARAM>(+[](LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : a > b ? 1 : 0; }));
        state.ResumeTiming();
        // The 1 arrives as Compare's third argument, which it ignores.
        SendMessageA(l.list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&Compare));
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SortHundredThousandRowsByCallback)->Unit(benchmark::kMillisecond);

void BM_DrawOneScreenAfterAPageOfScrolling(benchmark::State& state) {
    List l;
    l.Fill();
    QWidget* widget = platform::ui::detail::WidgetOf(l.list);
    int row = 0;
    for (auto _ : state) {
        // Moves 37 rows down per iteration and wraps at the end: row 99974 is followed by row 11.
        row = (row + 37) % kRecords;
        SendMessageA(l.list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        QPixmap shown = widget->grab();
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_DrawOneScreenAfterAPageOfScrolling)->Unit(benchmark::kMillisecond);

} // namespace

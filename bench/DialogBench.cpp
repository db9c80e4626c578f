// Dialog costs the editor's windows pay often: creating and destroying a
// large edit dialog from its template, filling a sorted combo box, the
// message round trip through a subclassed control, and posted messages.

#include "BenchApplication.h"
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"

using namespace win;

namespace {

// Each benchmark calls this before it creates a window, since Qt widgets need an application
// object first. Later calls return the same one.
QApplication& App() {
    return BenchApplication("DialogBench");
}

// A template with 120 controls, about the size of the largest record dialogs.
void AddLargeTemplate() {
    // The library may run a benchmark function several times while it settles the iteration count,
    // so the script is registered on the first call only.
    static bool added = false;
    if (added)
        return;
    added = true;
    std::string script = "980 DIALOG 0, 0, 600, 400\nSTYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION\nCAPTION \"Large\"\nBEGIN\n";
    for (int i = 0; i < 30; ++i) {
        // Two columns of 15 rows: i = 17 gives y = 4 + 2 * 24 = 52 and x = 300.
        int y = 4 + (i % 15) * 24, x = i < 15 ? 4 : 300;
        std::string n = std::to_string(i);
        script += "LTEXT \"Field " + n + ":\", -1, " + std::to_string(x) + ", " + std::to_string(y) + ", 40, 8\n";
        // FillingDlgProc finds the controls by these numbers, 1000 + i for edits and 2000 + i for
        // combos, so both places must change together. The labels are never looked up and share
        // -1.
        script += "EDITTEXT " + std::to_string(1000 + i) + ", " + std::to_string(x + 44) + ", " + std::to_string(y) + ", 60, 12\n";
        script += "COMBOBOX " + std::to_string(2000 + i) + ", " + std::to_string(x + 108) + ", " + std::to_string(y) +
                  ", 80, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL\n";
        script += "AUTOCHECKBOX \"Flag\", " + std::to_string(3000 + i) + ", " + std::to_string(x + 192) + ", " +
                  std::to_string(y) + ", 40, 10\n";
    }
    script += "END\n";
    platform::ui::AddResourceScript(script);
}

INT_PTR FillingDlgProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    // FALSE leaves every other message to the default dialog handling.
    if (msg != WM_INITDIALOG)
        return FALSE;
    for (int i = 0; i < 30; ++i) {
        SetDlgItemInt(dlg, 1000 + i, static_cast<UINT>(i * 7), TRUE);
        for (const char* s : {"Blunt", "Axe", "Long Blade", "Short Blade", "Spear", "Bow"})
            SendDlgItemMessageA(dlg, 2000 + i, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // The index counts in sorted order, not in the order added: 0 selects "Axe" although
        // "Blunt" went in first. With six strings, i % 6 is always a valid row.
        SendDlgItemMessageA(dlg, 2000 + i, CB_SETCURSEL, static_cast<WPARAM>(i % 6), 0);
    }
    return TRUE;
}

void BM_CreateFillDestroyLargeDialog(benchmark::State& state) {
    App();
    AddLargeTemplate();
    for (auto _ : state) {
        // WM_INITDIALOG is sent before this returns, so the filling is part of the measured time.
        // The number 980 must match the script's.
        HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(980), nullptr, &FillingDlgProc, 0);
        benchmark::DoNotOptimize(dlg);
        DestroyWindow(dlg);
        // Handles events still queued after the destruction within the same iteration, so they do
        // not pile up over the run.
        platform::ui::test::ProcessEvents();
    }
}
BENCHMARK(BM_CreateFillDestroyLargeDialog)->Unit(benchmark::kMillisecond);

void BM_SortedComboAdd1000(benchmark::State& state) {
    App();
    HWND top = CreateWindowExA(0, "#32770", "combo", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 150, 200, top,
                                 reinterpret_cast<HMENU>(1), nullptr, nullptr);
    // 7919 and 1000 share no factor, so the products modulo 1000 give each number from 0 to 999
    // once, in a scattered order: 0, 919, 838 and so on. The sorted combo thus gets no duplicates
    // and has to insert at varying places.
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back("Object" + std::to_string((i * 7919) % 1000));
    for (auto _ : state) {
        // Without the reset the list would grow by 1,000 rows per iteration and each round would
        // cost more than the last.
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        for (const std::string& n : names)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    }
    // Destroying the parent destroys the child combo too.
    DestroyWindow(top);
}
BENCHMARK(BM_SortedComboAdd1000)->Unit(benchmark::kMillisecond);

// The edit control's own procedure, which PassOn forwards to. It is a global because a window
// procedure has no parameter for it, so it serves one subclassed control at a time.
WNDPROC previous = nullptr;
LRESULT PassOn(HWND h, UINT m, WPARAM w, LPARAM l) { return CallWindowProcA(previous, h, m, w, l); }

void BM_GetTextThroughSubclassedEdit(benchmark::State& state) {
    App();
    HWND top = CreateWindowExA(0, "#32770", "edit", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(0, "Edit", "12345.67", WS_CHILD, 0, 0, 150, 20, top, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    // From here each message to the edit passes through PassOn first, including the one
    // GetDlgItemTextA sends to fetch the text.
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PassOn)));
    char text[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(GetDlgItemTextA(top, 1, text, sizeof text));
    DestroyWindow(top);
}
BENCHMARK(BM_GetTextThroughSubclassedEdit);

void BM_Post1000AndDrain(benchmark::State& state) {
    App();
    HWND top = CreateWindowExA(0, "#32770", "post", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    MSG m;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            PostMessageA(top, WM_USER + 7, static_cast<WPARAM>(i), 0);
        // PeekMessageA returns zero once the queue is empty, which ends the drain; GetMessageA
        // would wait there for another message. The null window takes messages of any window of
        // this thread.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
    }
    DestroyWindow(top);
}
BENCHMARK(BM_Post1000AndDrain)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

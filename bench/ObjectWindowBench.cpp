// The Object Window over a generated master of 100,000 statics, the largest
// tab a designer meets: showing the tab (its columns, its items and the sort
// by ID), sorting it by a column header, and drawing one screen after a page
// of scrolling.
#include "BenchApplication.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3ObjectSTAT.h"
#include "platform/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/internal/WindowObject.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "shell/ObjectWindow.h"

#include <QPixmap>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace win;

namespace {

namespace fs = std::filesystem;

// The number of rows the benchmarks count on, both for the items processed and for wrapping the
// scroll position.
constexpr std::uint32_t kObjects = 100000;
constexpr int kStatics = 14;
constexpr const char* kDataFolder = "Data Files\\";

QApplication& App() {
    return BenchApplication("ObjectWindowBench");
}

// Writes the master: statics in a scattered order of their IDs, with models
// shared by a few hundred of them each.
bool WriteMaster() {
    // A handler of its own, cleared at the end, so the session later reads the master back from
    // disk instead of reusing these records.
    DataHandler writer;
    writer.buildFileList(kDataFolder);
    auto* file = new VRK3File(kDataFolder, "Quenlith.qvm", 1);
    file->SetMaster(true);
    file->SetSelected(true);
    file->SetActive(true);
    writer.GetFileList()->Append(file);
    // saveActiveData writes for the active file, so the new file is listed and made active before
    // any object is added.
    writer.SetActiveFile(file);
    char id[32], model[32];
    for (std::uint32_t i = 0; i < kObjects; ++i) {
        // 48271 shares no factor with 100000, so every n from 0 to 99999 comes up exactly once and
        // no ID repeats: 0, 48271, 96542, 44813 and so on. The product passes 4.8 billion, beyond
        // 32 bits, hence the 64-bit step.
        const std::uint32_t n =
            static_cast<std::uint32_t>((static_cast<std::uint64_t>(i) * 48271) % kObjects);
        std::snprintf(id, sizeof id, "bench_static_%06u", n);
        // 7 and 300 share no factor, so all 300 models are used, by about 333 statics each. That
        // gives the sort by model many equal keys.
        std::snprintf(model, sizeof model, "x\\bench\\mesh_%04u.nif", (n * 7) % 300);
        auto* object = new VRK3ObjectSTAT();
        object->SetID(id);
        object->SetModel(model);
        if (!writer.AddNewObject(object)) return false;
    }
    const bool saved = writer.saveActiveData("Quenlith.qvm", false);
    writer.ClearData();
    return saved;
}

// What FrameProc answers with; null until the session has loaded the master, which it does before
// any window is made.
DataHandler* loaded = nullptr;

// Plays the editor's main window: it hands the data handler to whoever asks by message and leaves
// the rest to the default handling.
LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EditorMessage::GetDataHandler) return reinterpret_cast<LRESULT>(loaded);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The loaded master and the open window, made once for every benchmark.
struct Session {
    fs::path folder;
    std::unique_ptr<DataHandler> handler;
    HWND list = nullptr;

    Session() {
        App();
        RegisterObjectKinds();
        WarningsQuiet = true;
        // The process number keeps runs at the same time out of each other's folders.
        folder = fs::temp_directory_path() / ("kostrel-object-window-bench-" + std::to_string(getpid()));
        fs::create_directories(folder / "Data Files");
        // Must come before the master is written, as kDataFolder is relative.
        fs::current_path(folder);
        // Settings go to a file inside the temporary folder, so they are removed with it at the
        // end.
        platform::SetRegistryFile((folder / "registry.reg").string());
        // A failed write is reported but does not stop the run; the "items" counter then shows how
        // many rows the tab really had.
        if (!WriteMaster()) std::fprintf(stderr, "ObjectWindowBench: the master was not written\n");
        handler = std::make_unique<DataHandler>();
        handler->buildFileList(kDataFolder);
        if (VRK3File* master = handler->FindFile("Quenlith.qvm")) master->SetSelected(true);
        handler->LoadSelectedFiles();
        loaded = handler.get();
        WNDCLASSA wc;
        wc.lpfnWndProc = &FrameProc;
        wc.lpszClassName = "ObjectWindowBenchFrame";
        RegisterClassA(&wc);
        // The frame has to stand before the dialog, which is created with it as parent.
        MainWindow = CreateWindowExA(0, "ObjectWindowBenchFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 1000,
                                     800, nullptr, nullptr, nullptr, nullptr);
        HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kObjectWindowTemplate), MainWindow,
                                         &ObjectWindowDlgProc, 0);
        // A fixed size keeps the number of rows on a screen, and so the drawing work, the same
        // from run to run.
        MoveWindow(window, 0, 0, 900, 700, TRUE);
        list = GetDlgItem(window, ObjectWindowControl::List);
        // Handles what creating the windows queued, so it does not fall into the first timed pass.
        QApplication::processEvents();
    }
    ~Session() {
        // The windows are destroyed before the records they show are cleared, and the dialog
        // before its parent.
        if (ObjectWindow) DestroyWindow(ObjectWindow);
        DestroyWindow(MainWindow);
        handler->ClearData();
        std::error_code error;
        // Steps out of the folder before removing it. The forms taking an error code are used so
        // that a failure does not throw from the destructor.
        fs::current_path(fs::temp_directory_path(), error);
        fs::remove_all(folder, error);
    }
    int Items() const { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }
};

Session& TheSession() {
    static Session session;
    return session;
}

void BM_ShowTheLargestTab(benchmark::State& state) {
    Session& s = TheSession();
    for (auto _ : state) {
        state.PauseTiming();
        // Leaves the statics tab untimed, so every timed call has to fill it afresh.
        ShowObjectWindowType(0);
        state.ResumeTiming();
        ShowObjectWindowType(kStatics);
    }
    state.counters["items"] = s.Items();
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ShowTheLargestTab)->Unit(benchmark::kMillisecond);

void BM_SortTheLargestTabByItsModelColumn(benchmark::State& state) {
    Session& s = TheSession();
    ShowObjectWindowType(kStatics);
    // A column click made by hand and sent straight to the window's procedure, so no mouse
    // handling is timed. Columns count from 0.
    NMLISTVIEW click;
    click.hdr.hwndFrom = s.list;
    click.hdr.idFrom = ObjectWindowControl::List;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iSubItem = 2; // "Model": ascending, then descending, and so on
    // The direction turns with each pass, so the mean covers both orders.
    for (auto _ : state)
        SendMessageA(ObjectWindow, WM_NOTIFY, ObjectWindowControl::List, reinterpret_cast<LPARAM>(&click));
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SortTheLargestTabByItsModelColumn)->Unit(benchmark::kMillisecond);

void BM_DrawOneScreenAfterAPageOfScrolling(benchmark::State& state) {
    Session& s = TheSession();
    ShowObjectWindowType(kStatics);
    QWidget* widget = platform::ui::detail::WidgetOf(s.list);
    const int page = static_cast<int>(SendMessageA(s.list, LVM_GETCOUNTPERPAGE, 0, 0));
    int row = 0;
    for (auto _ : state) {
        // Moves on by one page and wraps at the end: with 30 rows a page, 99990 is followed by 20.
        // Since the list scrolls just far enough to show the row, a full page's step brings in a
        // new screen.
        row = (row + page) % kObjects;
        SendMessageA(s.list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        // Grabbing draws the widget at once into a pixmap, so the pass does not wait for a paint
        // event.
        QPixmap shown = widget->grab();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["rows_per_page"] = page;
}
BENCHMARK(BM_DrawOneScreenAfterAPageOfScrolling)->Unit(benchmark::kMillisecond);

} // namespace

// The editor's start-up and its load path, as a designer meets them: the time
// from the start of WinMain to an idle main window over the sample folder,
// and the load of a generated master of about 100 MB through the path that
// File > Data Files... takes after OK, with the longest pause between two
// progress reports of the status bar (a report at least once a second keeps
// the user informed).
#include "BenchFolder.h"
#include "SampleRecords.h"
#include "platform/ModalHook.h"
#include "platform/Registry.h"
#include "platform/SystemTime.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/StatusHooks.h"
#include "shell/MainBars.h"
#include "shell/ShellState.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// About 100 MB of records of the kinds the editor has.
constexpr std::uint32_t kLargeRecords = 1200000;

void EnsureApplication() {
    static QApplication* app = [] {
        if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        InstallEditorServices();
        // Unattended: every question takes its default answer.
        platform::SetModalHandler([](const platform::ModalRequest& request) {
            platform::ModalAnswer answer;
            answer.result = request.defaultResult;
            return answer;
        });
        return made;
    }();
    (void)app;
}

struct GameFolder {
    BenchFolder folder{"startbench"};
    explicit GameFolder(bool large) {
        platform::SetRegistryFile((folder.path / "registry.reg").string());
        if (!(large ? WriteLargeRecords(folder.path, kLargeRecords, false) : WriteSampleRecords(folder.path)))
            std::abort();
        folder.Enter();
    }
};

// Runs the editor; `driver` acts once the main loop runs and closes it.
void RunEditor(const std::function<void()>& driver) {
    bool driven = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!MainLoopRunning || driven) return;
        driven = true;
        poll.stop();
        driver();
        win::SendMessageA(MainWindow, win::WM_CLOSE, 0, 0);
    });
    poll.start();
    ::WinMain(win::GetModuleHandleA(nullptr), nullptr, "", win::SW_SHOWNORMAL);
}

void BM_StartToIdleMainWindow(benchmark::State& state) {
    EnsureApplication();
    GameFolder game(false);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        double idle = 0;
        RunEditor([&] { idle = std::chrono::duration<double>(Clock::now() - start).count(); });
        state.SetIterationTime(idle);
    }
}
BENCHMARK(BM_StartToIdleMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

Clock::time_point lastReport;
double longestGap = 0;
int reports = 0;
StatusTextHandler shellStatus = nullptr;

// The status bar's own handler, timed: each text the loader reports (a phase
// or percentage in part 3, the record being read or resolved in part 2) is
// one report.
void TimedStatus(int part, const char* text) {
    shellStatus(part, text);
    if (part != 2 && part != 3) return;
    const Clock::time_point now = Clock::now();
    longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastReport).count());
    lastReport = now;
    ++reports;
}

void BM_LoadLargeMasterThroughTheDataFilesPath(benchmark::State& state) {
    EnsureApplication();
    GameFolder game(true);
    const double fileMB =
        static_cast<double>(fs::file_size(game.folder.path / "Data Files" / "Quenlith.qvm")) /
        (1024.0 * 1024.0);
    std::uint32_t objects = 0;
    for (auto _ : state) {
        double seconds = 0;
        RunEditor([&] {
            shellStatus = SetStatusTextHandler(&TimedStatus);
            longestGap = 0;
            reports = 0;
            const Clock::time_point start = Clock::now();
            lastReport = start;
            win::SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0,
                              reinterpret_cast<win::LPARAM>("Quenlith.qvm"));
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            objects = TheDataHandler->GetObjects()->GetCount();
            SetStatusTextHandler(shellStatus);
        });
        state.SetIterationTime(seconds);
    }
    state.counters["file MB"] = fileMB;
    state.counters["objects"] = objects;
    state.counters["progress reports"] = reports;
    state.counters["longest gap s"] = longestGap;
}
BENCHMARK(BM_LoadLargeMasterThroughTheDataFilesPath)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

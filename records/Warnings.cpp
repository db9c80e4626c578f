#include "records/Warnings.h"

#include "engine/EngineMessage.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/SystemTime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

using namespace win;

std::uint32_t WarningCount = 0;
bool WarningsQuiet = false;
bool WarningsYesToAll = false;

namespace {

constexpr const char* kWarningsLog = "Warnings.txt";
constexpr const char* kFlowLog = "ProgramFlow.txt";
constexpr const char* kProgrammerLog = "ProgrammerOutput.txt";
constexpr const char* kIniFile = ".\\Quenlith.ini";
constexpr const char* kQuestion = "Continue running executable?";
constexpr const char* kYesToAllNote = " Cancel is \"Yes To All\".";
// A warnings log of exactly this size holds nothing worth keeping.
constexpr off_t kEmptyLookingLogSize = 70;
// The usual size of one report. Longer texts grow the buffer instead of being
// cut or running past it.
constexpr std::size_t kReportBufferSize = 1300;

WarningWorldQuery gWorldQuery = nullptr;

// The text of a report: in `buffer` when it fits, else in `overflow`.
std::string_view FormatInto(char (&buffer)[kReportBufferSize], std::string& overflow, const char* format,
                            va_list args) {
    if (!format) return {};
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0) return {};
    if (std::size_t(n) < sizeof buffer) return std::string_view(buffer, std::size_t(n));
    overflow.assign(std::size_t(n) + 1, '\0');
    std::vsnprintf(overflow.data(), overflow.size(), format, args);
    overflow.resize(std::size_t(n));
    return overflow;
}

std::string FormatV(const char* format, va_list args) {
    char buffer[kReportBufferSize];
    std::string overflow;
    return std::string(FormatInto(buffer, overflow, format, args));
}

// Opens (creating if missing), appends, closes. The text is with the system
// once this returns, so it survives the program ending right after. A log
// that cannot be opened loses this entry silently.
void AppendToLog(const char* name, const std::string& text) {
    const std::string host = platform::HostPath(name);
    const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    ::close(fd);
}

// The warnings of batch work (a load) are gathered and appended in large
// pieces: at most this much text, or this long after the first line waits.
// Before any box and before the program ends on purpose, everything waiting
// is written.
constexpr std::size_t kBatchFlushSize = 256 * 1024;
constexpr auto kBatchFlushDelay = std::chrono::milliseconds(100);

struct WarningBatch {
    std::mutex mutex;
    int depth = 0;
    std::string pending;
    std::chrono::steady_clock::time_point firstPending;
    unsigned linesSinceClock = 0; // the clock is read every few lines only
};

WarningBatch& Batch() {
    static WarningBatch batch;
    return batch;
}

void FlushBatchLocked(WarningBatch& batch) {
    if (batch.pending.empty()) return;
    AppendToLog(kWarningsLog, batch.pending);
    batch.pending.clear();
}

void FlushBatch() {
    WarningBatch& batch = Batch();
    std::lock_guard lock(batch.mutex);
    FlushBatchLocked(batch);
}

void AppendWarningLine(const std::string& text) {
    WarningBatch& batch = Batch();
    std::lock_guard lock(batch.mutex);
    if (batch.depth == 0) {
        AppendToLog(kWarningsLog, text);
        return;
    }
    if (batch.pending.empty()) {
        batch.firstPending = std::chrono::steady_clock::now();
        batch.linesSinceClock = 0;
    }
    batch.pending += text;
    if (batch.pending.size() >= kBatchFlushSize ||
        (++batch.linesSinceClock % 64 == 0 &&
         std::chrono::steady_clock::now() - batch.firstPending >= kBatchFlushDelay))
        FlushBatchLocked(batch);
}

// The reports of a thread that captures them (see WarningCapture).
thread_local CapturedWarnings* tCapture = nullptr;

bool YesToAllOffered() {
    const WarningWorldState world = gWorldQuery ? gWorldQuery() : WarningWorldState{};
    if (!world.worldExists || world.cellTestRunning) return true;
    return GetPrivateProfileIntA("General", "AllowYesToAll", 0, kIniFile) == 1;
}

void ReportText(std::string_view report) {
    ++WarningCount;
    // The line as logged, in a buffer each thread keeps for it.
    thread_local std::string text;
    text.assign(report);
    if (text.size() < 2 || text[text.size() - 2] != '\r' || text.back() != '\n') text += "\r\n";
    AppendWarningLine(text);
    OutputDebugStringA(text.c_str());
    if (WarningsQuiet || WarningsYesToAll) return;

    FlushBatch();
    const bool offerYesToAll = YesToAllOffered();
    std::string box = text + "\r\n" + kQuestion;
    if (offerYesToAll) box += kYesToAllNote;
    const UINT style = MB_SYSTEMMODAL | MB_ICONEXCLAMATION | (offerYesToAll ? MB_YESNOCANCEL : MB_YESNO);
    const int answer = MessageBoxA(nullptr, box.c_str(), "Warning", style);
    if (answer == IDNO) ExitProcess(0);
    if (answer == IDCANCEL) WarningsYesToAll = true;
}

} // namespace

void ReportWarning(const char* format, ...) {
    char buffer[kReportBufferSize];
    std::string overflow;
    va_list args;
    va_start(args, format);
    const std::string_view text = FormatInto(buffer, overflow, format, args);
    va_end(args);
    ReportWarningText(text);
}

void ReportWarningText(std::string_view text) {
    // Captured where the thread captures, held reports given again too.
    if (tCapture) {
        tCapture->Add(text);
        return;
    }
    ReportText(text);
}

std::size_t CapturedWarningCount() {
    return tCapture ? tCapture->Count() : 0;
}

WarningCapture::WarningCapture(CapturedWarnings* reports) : previous_(tCapture) {
    tCapture = reports;
}

WarningCapture::~WarningCapture() {
    tCapture = previous_;
}

WarningLogBatch::WarningLogBatch() {
    WarningBatch& batch = Batch();
    std::lock_guard lock(batch.mutex);
    ++batch.depth;
}

WarningLogBatch::~WarningLogBatch() {
    WarningBatch& batch = Batch();
    std::lock_guard lock(batch.mutex);
    if (--batch.depth == 0) FlushBatchLocked(batch);
}

void FatalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    FlushBatch();
    AppendToLog(kWarningsLog, text);
    MessageBoxA(nullptr, text.c_str(), "Error", MB_SYSTEMMODAL | MB_ICONSTOP | MB_OK);
    ExitProcess(0);
}

std::string ProgramFlowPrefix(std::uint32_t milliseconds) {
    const std::uint32_t seconds = milliseconds / 1000;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%02u%02u%02u: ", unsigned((seconds / 60) % 60),
                  unsigned(seconds % 60), unsigned((milliseconds / 500) % 100));
    return prefix;
}

void LogProgramFlow(const char* format, ...) {
    const auto now = std::uint32_t(platform::MillisecondsSinceStart() & 0xFFFFFFFF);
    va_list args;
    va_start(args, format);
    std::string line = ProgramFlowPrefix(now) + FormatV(format, args) + "\r\n";
    va_end(args);
    AppendToLog(kFlowLog, line);
}

void DebugTrace(const char*, ...) {}

void InitLogFiles() {
    NiSetMessageFunction(&EngineMessageToWarning);
    FlushBatch();
    DeleteFileA(kWarningsLog);
    DeleteFileA(kFlowLog);
    DeleteFileA(kProgrammerLog);
}

void CleanUpWarningsLog() {
    const std::string host = platform::HostPath(kWarningsLog);
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    const bool emptyLooking =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == kEmptyLookingLogSize;
    ::close(fd);
    if (emptyLooking) DeleteFileA(kWarningsLog);
}

void EngineMessageToWarning(const char* text, const char* caption) {
    if (caption)
        ReportWarning("%s: %s", caption, text ? text : "");
    else
        ReportWarning("%s", text ? text : "");
}

void SetWarningWorldQuery(WarningWorldQuery query) {
    gWorldQuery = query;
}

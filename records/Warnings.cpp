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
#include <cstdarg>
#include <cstdio>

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

std::string FormatV(const char* format, va_list args) {
    std::string text(kReportBufferSize, '\0');
    if (!format)
        return {};
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (std::size_t(n) >= text.size()) {
        text.assign(std::size_t(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
    }
    text.resize(std::size_t(n));
    return text;
}

// Opens (creating if missing), appends, optionally flushes to disk, closes.
// A log that cannot be opened loses this entry silently.
void AppendToLog(const char* name, const std::string& text, bool flush) {
    const std::string host = platform::HostPath(name);
    const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    if (flush)
        ::fsync(fd);
    ::close(fd);
}

bool YesToAllOffered() {
    const WarningWorldState world = gWorldQuery ? gWorldQuery() : WarningWorldState{};
    if (!world.worldExists || world.cellTestRunning)
        return true;
    return GetPrivateProfileIntA("General", "AllowYesToAll", 0, kIniFile) == 1;
}

void ReportText(std::string text) {
    if (text.size() < 2 || text[text.size() - 2] != '\r' || text.back() != '\n')
        text += "\r\n";
    AppendToLog(kWarningsLog, text, false);
    OutputDebugStringA(text.c_str());

    const bool offerYesToAll = YesToAllOffered();
    text += "\r\n";
    text += kQuestion;
    if (offerYesToAll)
        text += kYesToAllNote;
    if (WarningsQuiet || WarningsYesToAll)
        return;
    const UINT style = MB_SYSTEMMODAL | MB_ICONEXCLAMATION | (offerYesToAll ? MB_YESNOCANCEL : MB_YESNO);
    const int answer = MessageBoxA(nullptr, text.c_str(), "Warning", style);
    if (answer == IDNO)
        ExitProcess(0);
    if (answer == IDCANCEL)
        WarningsYesToAll = true;
}

} // namespace

void ReportWarning(const char* format, ...) {
    ++WarningCount;
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    ReportText(std::move(text));
}

void FatalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    AppendToLog(kWarningsLog, text, false);
    MessageBoxA(nullptr, text.c_str(), "Error", MB_SYSTEMMODAL | MB_ICONSTOP | MB_OK);
    ExitProcess(0);
}

std::string ProgramFlowPrefix(std::uint32_t milliseconds) {
    const std::uint32_t seconds = milliseconds / 1000;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%02u%02u%02u: ", unsigned((seconds / 60) % 60), unsigned(seconds % 60),
                  unsigned((milliseconds / 500) % 100));
    return prefix;
}

void LogProgramFlow(const char* format, ...) {
    const auto now = std::uint32_t(platform::MillisecondsSinceStart() & 0xFFFFFFFF);
    va_list args;
    va_start(args, format);
    std::string line = ProgramFlowPrefix(now) + FormatV(format, args) + "\r\n";
    va_end(args);
    AppendToLog(kFlowLog, line, true);
}

void DebugTrace(const char*, ...) {}

void InitLogFiles() {
    NiSetMessageFunction(&EngineMessageToWarning);
    DeleteFileA(kWarningsLog);
    DeleteFileA(kFlowLog);
    DeleteFileA(kProgrammerLog);
}

void CleanUpWarningsLog() {
    const std::string host = platform::HostPath(kWarningsLog);
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    const bool emptyLooking = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == kEmptyLookingLogSize;
    ::close(fd);
    if (emptyLooking)
        DeleteFileA(kWarningsLog);
}

void EngineMessageToWarning(const char* text, const char* caption) {
    if (caption)
        ReportWarning("%s: %s", caption, text ? text : "");
    else
        ReportWarning("%s", text ? text : "");
}

void SetWarningWorldQuery(WarningWorldQuery query) { gWorldQuery = query; }

#pragma once
// The warnings log ("Warnings.txt") with its "Continue running executable?"
// box, fatal errors, and the program-flow log ("ProgramFlow.txt"). Every write
// opens the file, appends and closes it, so the log on disk is complete after
// each message even if the program dies right after.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#define KOSTREL_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Reports since start-up, or since a caller last set it to 0.
extern std::uint32_t WarningCount;
// While set, warnings are logged and counted but no box is shown.
extern bool WarningsQuiet;
// Set once the user answers a warning box with Cancel ("Yes To All").
extern bool WarningsYesToAll;

// Logs the text (with CR LF) and, unless quiet, asks whether to go on:
// No ends the process at once, Cancel (when offered) stops all further boxes.
void ReportWarning(const char* format, ...) KOSTREL_PRINTF(1, 2);
// Reports a text as it stands, with the effects of ReportWarning("%s", text).
void ReportWarningText(std::string_view text);

// Reports gathered by a WarningCapture: their texts one after the other.
class CapturedWarnings {
public:
    void Add(std::string_view text) {
        texts_ += text;
        ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
    }
    std::size_t Count() const { return ends_.size(); }
    std::string_view At(std::size_t index) const {
        const std::uint32_t begin = index ? ends_[index - 1] : 0;
        return std::string_view(texts_).substr(begin, ends_[index] - begin);
    }
    // Reports every text held, in order, on the calling thread.
    void ReportAll() const {
        for (std::size_t i = 0; i < Count(); ++i)
            ReportWarningText(At(i));
    }

private:
    std::string texts_;
    std::vector<std::uint32_t> ends_;
};

// While one lives on a thread, that thread's ReportWarning calls are not
// counted, logged or shown: their texts are added to the given list, for the
// thread that owns the work to report them later, in its own order, with
// ReportWarningText. Work that captures must not end the program or show a box.
class WarningCapture {
public:
    explicit WarningCapture(CapturedWarnings* reports);
    ~WarningCapture();
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

private:
    CapturedWarnings* previous_;
};

// How many reports the thread's capture holds (0 when it captures none): work
// that leaves part of itself for later notes with it where that part stood
// among its reports.
std::size_t CapturedWarningCount();

// Batch work with many warnings (a load): while one lives, "Warnings.txt"
// gets the lines in large pieces rather than one write each. What waits is
// written once 256 KB have gathered or lines keep coming a tenth of a second
// after the first that waits, before any box is shown, before FatalError ends
// the program, and when the last batch ends.
class WarningLogBatch {
public:
    WarningLogBatch();
    ~WarningLogBatch();
    WarningLogBatch(const WarningLogBatch&) = delete;
    WarningLogBatch& operator=(const WarningLogBatch&) = delete;
};

// Logs the text, shows it in an "Error" box and ends the process.
[[noreturn]] void FatalError(const char* format, ...) KOSTREL_PRINTF(1, 2);
// Appends one time-stamped line to "ProgramFlow.txt".
void LogProgramFlow(const char* format, ...) KOSTREL_PRINTF(1, 2);
// Diagnostic traces are accepted and dropped.
void DebugTrace(const char* format, ...) KOSTREL_PRINTF(1, 2);

// Start-up: routes the engine's messages into the warnings and deletes the three logs.
void InitLogFiles();
// Shutdown: deletes "Warnings.txt" when it is exactly 70 bytes long.
void CleanUpWarningsLog();
// The engine's message handler: "caption: text", or the text alone.
void EngineMessageToWarning(const char* text, const char* caption);

// What the warning box needs to know of the world, which lives in a higher
// layer: whether it exists yet and whether its cell test is running. Without
// a query installed there is no world (start-up).
struct WarningWorldState {
    bool worldExists = false;
    bool cellTestRunning = false;
};
using WarningWorldQuery = WarningWorldState (*)();
void SetWarningWorldQuery(WarningWorldQuery query);

// The "MMSSHH: " prefix of a program-flow line for a time since start-up.
std::string ProgramFlowPrefix(std::uint32_t milliseconds);

#pragma once
// The main window's status bar and the progress of long batch work (loading
// the selected files), as the store reports them. The shell installs handlers
// at start-up; without them the texts and figures are dropped.
#include <cstdint>

// Status-bar part 2 names the record being read, part 3 the phase.
void ShowStatusText(int part, const char* text);
using StatusTextHandler = void (*)(int part, const char* text);
// Returns the previous handler; null restores the default.
StatusTextHandler SetStatusTextHandler(StatusTextHandler handler);

// `done` of `total` units of work; total 0 ends the progress display.
void ShowProgress(std::uint64_t done, std::uint64_t total);
using ProgressHandler = void (*)(std::uint64_t done, std::uint64_t total);
ProgressHandler SetProgressHandler(ProgressHandler handler);

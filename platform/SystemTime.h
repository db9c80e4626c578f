#pragma once
// Time, user and process services with Windows names.
#include "platform/WinError.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>

namespace win {

// Milliseconds since the process started (wraps after 49 days, as on Windows).
DWORD timeGetTime();
DWORD GetTickCount();
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);

// The login name. *size is the buffer size in; on success the length plus
// one, on a buffer too small the size needed (ERROR_INSUFFICIENT_BUFFER).
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);
// The host name. On success *size is the length without the zero.
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);

void Sleep(DWORD milliseconds);

// Goes to the debug-output sink: nothing by default, stderr when the
// environment sets KOSTREL_DEBUG_OUTPUT, or what a test installs.
void OutputDebugStringA(LPCSTR text);

// Ends the process at once: no destructors, no shutdown steps. A handler
// installed with platform::SetExitHandler runs first; tests make it throw.
[[noreturn]] void ExitProcess(UINT code);

} // namespace win

namespace platform {

using ExitHandler = std::function<void(win::UINT code)>;
ExitHandler SetExitHandler(ExitHandler handler);

using DebugOutputHandler = std::function<void(const char* text)>;
DebugOutputHandler SetDebugOutputHandler(DebugOutputHandler handler);

// Milliseconds since the process started, without wrapping.
std::uint64_t MillisecondsSinceStart();

} // namespace platform

/*
 * Backs the Windows-named time, user and process calls with POSIX and standard library ones. Dates
 * come from the wall clock, the millisecond counters from a steady clock that wall-clock changes
 * do not disturb. The exit and debug handlers are shared state guarded by gMutex; ExitProcess and
 * OutputDebugStringA copy theirs under the lock and call it after release, so a handler may itself
 * install another without deadlock.
 */
#include "platform/SystemTime.h"

#include "platform/WinError.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace platform {
namespace {

const auto gStart = std::chrono::steady_clock::now();
std::mutex gMutex;
ExitHandler gExitHandler;
DebugOutputHandler gDebugHandler;

void FillSystemTime(win::SYSTEMTIME* out, bool local) {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts;
    if (local)
        ::localtime_r(&now.tv_sec, &parts);
    else
        ::gmtime_r(&now.tv_sec, &parts);
    out->wYear = win::WORD(parts.tm_year + 1900);
    out->wMonth = win::WORD(parts.tm_mon + 1);
    out->wDayOfWeek = win::WORD(parts.tm_wday);
    out->wDay = win::WORD(parts.tm_mday);
    out->wHour = win::WORD(parts.tm_hour);
    out->wMinute = win::WORD(parts.tm_min);
    // A leap second arrives as 60 and is held at 59, the highest second a SYSTEMTIME takes.
    out->wSecond = win::WORD(parts.tm_sec < 60 ? parts.tm_sec : 59);
    out->wMilliseconds = win::WORD(now.tv_nsec / 1000000);
}

std::string LoginName() {
    std::string name;
    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(bufferSize > 0 ? std::size_t(bufferSize) : 16384, '\0');
    passwd entry;
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    // The environment is asked only when the user database yields no name; a variable that is set
    // but empty is passed over.
    if (name.empty())
        for (const char* var : {"USER", "LOGNAME"})
            if (const char* v = std::getenv(var); v && *v) {
                name = v;
                break;
            }
    return name;
}

} // namespace

std::uint64_t MillisecondsSinceStart() {
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gStart).count());
}

ExitHandler SetExitHandler(ExitHandler handler) {
    std::lock_guard lock(gMutex);
    // After the swap the parameter holds the old handler, so the caller can put it back later.
    std::swap(gExitHandler, handler);
    return handler;
}

DebugOutputHandler SetDebugOutputHandler(DebugOutputHandler handler) {
    std::lock_guard lock(gMutex);
    std::swap(gDebugHandler, handler);
    return handler;
}

} // namespace platform

namespace win {

// Keeps the low 32 bits: 4294967301 ms reads as 5. Unsigned subtraction of two readings still
// gives the elapsed time across one wrap.
DWORD timeGetTime() { return DWORD(platform::MillisecondsSinceStart() & 0xFFFFFFFF); }
DWORD GetTickCount() { return timeGetTime(); }
void GetLocalTime(SYSTEMTIME* time) {
    if (time)
        platform::FillSystemTime(time, true);
}
void GetSystemTime(SYSTEMTIME* time) {
    if (time)
        platform::FillSystemTime(time, false);
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string name = platform::LoginName();
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // The closing zero counts: "user" needs 5, so a size of 4 fails with 5 stored.
    if (!buffer || *size < name.size() + 1) {
        *size = DWORD(name.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = DWORD(name.size() + 1);
    return TRUE;
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char host[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte ends even a truncated
    // name.
    if (::gethostname(host, sizeof host - 1) != 0)
        std::strcpy(host, "localhost");
    const std::size_t length = std::strlen(host);
    if (!buffer || *size < length + 1) {
        *size = DWORD(length + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, host, length + 1);
    *size = DWORD(length);
    return TRUE;
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void OutputDebugStringA(LPCSTR text) {
    platform::DebugOutputHandler handler;
    {
        std::lock_guard lock(platform::gMutex);
        handler = platform::gDebugHandler;
    }
    if (handler) {
        handler(text ? text : "");
        return;
    }
    // Read once, on the first call that finds no handler; later changes to the environment have no
    // effect.
    static const bool toStderr = std::getenv("KOSTREL_DEBUG_OUTPUT") != nullptr;
    if (toStderr && text)
        std::fputs(text, stderr);
}

void ExitProcess(UINT code) {
    platform::ExitHandler handler;
    {
        std::lock_guard lock(platform::gMutex);
        handler = platform::gExitHandler;
    }
    if (handler)
        handler(code);
    // Reached when the handler returns or none is set. _exit does not flush stdio buffers, so that
    // is done first.
    std::fflush(nullptr);
    ::_exit(int(code));
}

} // namespace win

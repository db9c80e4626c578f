/*
 * Keeps one last-error code per thread, supplies English texts for such codes and maps errno
 * values onto them. ErrorFromErrno only returns its result, so a caller that wants GetLastError to
 * report it must hand it to SetLastError. FormatMessageA touches the last error only when it
 * refuses its arguments.
 */
#include "platform/WinError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace win {
namespace {
// Starts at 0, which is ERROR_SUCCESS, on each thread. A code must be set on the thread that will
// read it.
thread_local DWORD gLastError = 0;
}

DWORD GetLastError() { return gLastError; }
void SetLastError(DWORD error) { gLastError = error; }

namespace {

// The texts carry no line end, since FormatMessageA adds it. A new text must fit its 128-byte
// buffer together with CR LF and the zero, or the line end is cut off.
const char* SystemText(DWORD code) {
    switch (code) {
    case ERROR_SUCCESS: return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND: return "The system cannot find the path specified.";
    case ERROR_ACCESS_DENIED: return "Access is denied.";
    case ERROR_INVALID_HANDLE: return "The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY: return "Not enough memory resources are available to process this command.";
    case ERROR_NO_MORE_FILES: return "There are no more files.";
    case ERROR_WRITE_FAULT: return "The system cannot write to the specified device.";
    case ERROR_READ_FAULT: return "The system cannot read from the specified device.";
    case ERROR_SHARING_VIOLATION:
        return "The process cannot access the file because it is being used by another process.";
    case ERROR_HANDLE_EOF: return "Reached the end of the file.";
    case ERROR_FILE_EXISTS: return "The file exists.";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case ERROR_INSUFFICIENT_BUFFER: return "The data area passed to a system call is too small.";
    case ERROR_DIR_NOT_EMPTY: return "The directory is not empty.";
    case ERROR_ALREADY_EXISTS: return "Cannot create a file when that file already exists.";
    case ERROR_MORE_DATA: return "More data is available.";
    case ERROR_NO_MORE_ITEMS: return "No more data is available.";
    case ERROR_BADKEY: return "The configuration registry key is invalid.";
    default: return nullptr;
    }
}

} // namespace

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, void*) {
    // A size of 0 has to stop here, because size - 1 below would wrap round to a huge limit.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || size == 0) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return 0;
    }
    char text[128];
    if (const char* known = SystemText(messageId))
        std::snprintf(text, sizeof text, "%s\r\n", known);
    else
        std::snprintf(text, sizeof text, "Unknown error %u.\r\n", static_cast<unsigned>(messageId));
    // The cut may take the CR LF too: "Access is denied." with a size of 10 gives length 9, so
    // "Access is" is copied and the zero lands in buffer[9].
    const std::size_t length = std::min<std::size_t>(std::strlen(text), size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
    return static_cast<DWORD>(length);
}

} // namespace win

namespace platform {

// Several errno values share one code, so the mapping cannot be reversed. An unlisted value
// becomes ERROR_ACCESS_DENIED, so a failure is not mistaken for success.
win::DWORD ErrorFromErrno(int error) {
    switch (error) {
    case 0: return win::ERROR_SUCCESS;
    case ENOENT: return win::ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return win::ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return win::ERROR_ACCESS_DENIED;
    case EEXIST: return win::ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return win::ERROR_DIR_NOT_EMPTY;
    case ENOMEM: return win::ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return win::ERROR_INVALID_HANDLE;
    case EINVAL: return win::ERROR_INVALID_PARAMETER;
    case EBUSY:
    case ETXTBSY: return win::ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EIO: return win::ERROR_WRITE_FAULT;
    default: return win::ERROR_ACCESS_DENIED;
    }
}

} // namespace platform

#include "platform/WinError.h"

#include <cerrno>

namespace win {
namespace {
thread_local DWORD gLastError = 0;
}

DWORD GetLastError() { return gLastError; }
void SetLastError(DWORD error) { gLastError = error; }

} // namespace win

namespace platform {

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

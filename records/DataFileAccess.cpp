#include "records/DataFileAccess.h"

#include "platform/FilePath.h"
#include "records/LooseFileStream.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace {

std::string ToHostPath(const char* path) {
    return path && *path ? platform::HostPath(path) : std::string();
}

} // namespace

std::unique_ptr<DataStream> OpenDataStream(const char* path, bool write) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return nullptr;
    if (!write) {
        struct stat info {};
        if (::stat(host.c_str(), &info) != 0 && errno == ENOENT) return nullptr;
    }
    auto stream = std::make_unique<LooseFileStream>(host, write ? LooseFileStream::WriteMode
                                                                : LooseFileStream::ReadMode);
    stream->Open();
    return stream;
}

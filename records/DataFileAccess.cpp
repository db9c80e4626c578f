/*
 * Opens game files as streams, choosing between archives and loose files. Reading first resolves
 * the path, and an archive hit returns at once; a loose hit and every write go on to a host path
 * and a LooseFileStream. An empty path gives null.
 */
#include "records/DataFileAccess.h"

#include "platform/FilePath.h"
#include "records/ArchiveFileStream.h"
#include "records/ArchiveList.h"
#include "records/Archives.h"
#include "records/DataPath.h"
#include "records/LooseFileStream.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace {

// "\" to "/", and each component matched without regard to letter case.
std::string ToHostPath(const char* path) {
    return path && *path ? platform::HostPath(path) : std::string();
}

} // namespace

std::unique_ptr<DataStream> OpenDataStream(const char* path, bool write) {
    std::string found = path ? path : "";
    if (!write) {
        // Archives first, then loose files below "Data Files\" and the working directory.
        switch (ResolveDataPath(found, &found)) {
        case kDataPathArchive:
            // Archive paths go to the archive list as they are; only loose files need the host's
            // form.
            if (ArchiveList* archives = GetArchiveList()) return archives->OpenFile(found.c_str());
            return nullptr;
        case kDataPathLoose:
            break;
        default:
            return nullptr;
        }
    }
    const std::string host = ToHostPath(found.c_str());
    if (host.empty()) return nullptr;
    auto stream = std::make_unique<LooseFileStream>(host, write ? LooseFileStream::WriteMode
                                                                : LooseFileStream::ReadMode);
    // The result of Open is not tested here: the caller gets the stream even on failure and asks
    // it.
    stream->Open();
    return stream;
}

std::unique_ptr<DataStream> OpenDataStreamForWriting(const char* path, std::size_t bufferSize,
                                                     bool writeBehind) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return nullptr;
    auto stream = std::make_unique<LooseFileStream>(host, LooseFileStream::WriteMode, bufferSize);
    // Set before Open, so the choice is in force from the first buffer on.
    stream->SetWriteBehind(writeBehind);
    stream->Open();
    return stream;
}

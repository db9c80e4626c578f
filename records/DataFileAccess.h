#pragma once
// The one place where game files are opened. Paths are in Windows form
// ("Data Files\x.qvp") or host form, relative to the working directory.
#include "records/DataStream.h"

#include <cstddef>
#include <memory>

// Opens path for reading (write false) or for writing (write true).
// Reading: found like ResolveDataPath finds it (archives first, then loose files
// below "Data Files\" and in the working directory); null when the file is
// found nowhere; otherwise a stream, which may
// fail to open (IsOpen false, Error the system's reason, e.g. EACCES).
// Writing: a stream on a loose file, created when missing and never truncated;
// IsOpen tells whether that worked.
std::unique_ptr<DataStream> OpenDataStream(const char* path, bool write);

// A loose file opened for writing with a buffer of `bufferSize` bytes; with
// writeBehind the system is asked to start putting each full buffer on disk
// at once, so that the sync that makes the finished file durable has little
// left to wait for.
std::unique_ptr<DataStream> OpenDataStreamForWriting(const char* path, std::size_t bufferSize,
                                                     bool writeBehind);

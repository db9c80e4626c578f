#pragma once
// The byte stream that data files, models and other game files are read and
// written through. Loose files and archive entries both appear as one of these,
// so the data-file class and the engine's loaders do not care where bytes live.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class DataStream {
public:
    virtual ~DataStream();

    // True while the stream has a file behind it; reads and writes on a stream
    // that is not open transfer nothing.
    virtual bool IsOpen() const = 0;
    // Both return the number of bytes transferred; short counts mean an error or
    // the end of the data.
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual size_t Write(const void* data, size_t count);
    // Writes all of `bytes` at the current position as Write does, and may
    // keep the vector's memory for it instead of copying: `bytes` comes back
    // empty, its memory an earlier one's or none.
    virtual size_t WriteTaking(std::vector<unsigned char>& bytes);
    // origin is SEEK_SET, SEEK_CUR or SEEK_END. A position before the start is refused.
    virtual bool Seek(int64_t offset, int origin) = 0;
    // The current position, -1 when not open.
    virtual int64_t Tell() const = 0;
    // The size of the data in bytes (pending writes included), -1 when not open.
    virtual int64_t Size() const = 0;
    // Hand buffered writes to the system; Sync also waits until they are on disk.
    virtual bool Flush();
    virtual bool Sync();
    // Cut (or extend) the data to size bytes. Streams that cannot do so refuse.
    virtual bool Truncate(int64_t size);
    // The system error (errno value) of the last failed open or transfer, 0 for none.
    virtual int Error() const;
};

#pragma once
// A file the engine reads or writes through: what the file-open function
// returns. Loose files, archive entries and test buffers all appear as one.

#include <cstddef>
#include <cstdint>

class NiFile {
public:
    virtual ~NiFile() = default;
    virtual bool IsGood() const = 0;
    // Bytes transferred; a short count means an error or the end of the data.
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual size_t Write(const void* data, size_t count) = 0;
    // whence: 0 from the start, 1 from the current position, 2 from the end.
    virtual bool Seek(int64_t offset, int whence) = 0;
    virtual int64_t GetPosition() const = 0;
    virtual int64_t GetFileSize() const = 0;
};

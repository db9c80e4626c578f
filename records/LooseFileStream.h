#pragma once
// A file of the host file system as a DataStream, buffered with one block.
// Opening for writing creates a missing file but never truncates an existing
// one: writers that want a fresh file call Truncate(0).
#include "records/DataStream.h"

#include <string>
#include <vector>

class LooseFileStream : public DataStream {
public:
    enum Mode { ReadMode = 0, WriteMode = 1 };
    static constexpr size_t DefaultBufferSize = 10240;

    // path is a host path (see platform::HostPath); the file is opened by Open.
    LooseFileStream(std::string path, int mode, size_t bufferSize = DefaultBufferSize);
    ~LooseFileStream() override;
    LooseFileStream(const LooseFileStream&) = delete;
    LooseFileStream& operator=(const LooseFileStream&) = delete;

    // Opens the file if it is not open yet; true when open.
    bool Open();
    bool IsOpen() const override { return fd_ >= 0; }
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* data, size_t count) override;
    bool Seek(int64_t offset, int origin) override;
    int64_t Tell() const override;
    int64_t Size() const override;
    bool Flush() override;
    bool Sync() override;
    bool Truncate(int64_t size) override;
    int Error() const override { return error_; }

    const std::string& GetPath() const { return path_; }
    // Asks the system to start writing each buffer to disk as soon as it is
    // handed over (for files synced when finished).
    void SetWriteBehind(bool on) { writeBehind_ = on; }
    bool IsReadMode() const { return mode_ == ReadMode; }

private:
    // The buffer holds either bytes read from [bufferStart_, bufferStart_ + bufferFill_)
    // or bytes waiting to be written there (dirty_); never both.
    bool FlushBuffer();
    bool FillBuffer(int64_t at);

    std::string path_;
    int mode_;
    int fd_ = -1;
    int error_ = 0;
    std::vector<unsigned char> buffer_;
    size_t bufferSize_;
    int64_t bufferStart_ = 0;
    size_t bufferFill_ = 0;
    bool dirty_ = false;
    bool writeBehind_ = false;
    int64_t position_ = 0;
    int64_t fileSize_ = 0;
};

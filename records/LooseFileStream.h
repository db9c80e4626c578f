#pragma once
// A file of the host file system as a DataStream, buffered with one block.
// Opening for writing creates a missing file but never truncates an existing
// one: writers that want a fresh file call Truncate(0).
#include "records/DataStream.h"

#include <memory>
#include <string>
#include <vector>

class BlockWriter;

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
    size_t WriteTaking(std::vector<unsigned char>& bytes) override;
    bool Seek(int64_t offset, int origin) override;
    int64_t Tell() const override;
    int64_t Size() const override;
    bool Flush() override;
    bool Sync() override;
    bool Truncate(int64_t size) override;
    int Error() const override { return error_; }

    const std::string& GetPath() const { return path_; }
    // For a file written front to back and synced when finished: each full
    // buffer is written on a thread of its own while the next one fills, and
    // the system is asked to start writing it to disk as soon as it holds it.
    // A failed write is reported by a later Write, Flush or Sync. Set it
    // before the first write.
    void SetWriteBehind(bool on) { writeBehind_ = on; }
    bool IsReadMode() const { return mode_ == ReadMode; }

private:
    // The buffer holds either bytes read from [bufferStart_, bufferStart_ + bufferFill_)
    // or bytes waiting to be written there (dirty_); never both.
    bool FlushBuffer();
    // The buffer flushed and every write handed to the system.
    bool Settle();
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
    std::unique_ptr<BlockWriter> writer_; // while writing behind, from the first full buffer
};

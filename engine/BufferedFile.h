#pragma once
// The engine's own buffered file on a host path (Windows form accepted; case
// of each component found as the file layer does). Modes: 0 read ("rb"),
// 1 write ("wb"), any other append ("ab"). The destructor flushes and closes.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/NiFile.h"

class BufferedFile : public NiFile {
public:
    BufferedFile(const char* path, int mode, size_t bufferSize = 10240);
    ~BufferedFile() override;
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    bool IsGood() const override { return m_file != nullptr && m_good; }
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* data, size_t count) override;
    bool Seek(int64_t offset, int whence) override;
    int64_t GetPosition() const override;
    int64_t GetFileSize() const override;
    bool Flush();
    int GetMode() const { return m_mode; }

private:
    std::FILE* m_file = nullptr;
    std::unique_ptr<char[]> m_buffer;
    int m_mode = 0;
    bool m_good = false;
};

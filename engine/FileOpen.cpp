/*
 * Opens files through a replaceable function and implements the default, a stdio file with its own
 * buffer. NiOpenFile calls the function held in gOpen, where null stands for NiDefaultFileOpen,
 * and turns a file that is not good into null. NiReadWholeFile is built on it, so it reads through
 * whatever function is installed.
 */
#include "engine/FileOpen.h"

#include <cerrno>
#include <cstring>

#include "engine/BufferedFile.h"
#include "platform/FilePath.h"

namespace {
NiFileOpenFunction gOpen = nullptr;
}

BufferedFile::BufferedFile(const char* path, int mode, size_t bufferSize) : m_mode(mode) {
    const char* how = mode == 0 ? "rb" : (mode == 1 ? "wb" : "ab");
    std::string host = platform::HostPath(path ? path : "");
    if (host.empty()) return;
    m_file = std::fopen(host.c_str(), how);
    if (!m_file) return;
    // setvbuf must come before the first read or write on the stream. With bufferSize 0 the C
    // library keeps its own buffering.
    if (bufferSize > 0) {
        m_buffer.reset(new char[bufferSize]);
        std::setvbuf(m_file, m_buffer.get(), _IOFBF, bufferSize);
    }
    m_good = true;
}

BufferedFile::~BufferedFile() {
    // Closing flushes what is left in m_buffer, which is still alive here: members are destroyed
    // after this body has run.
    if (m_file) std::fclose(m_file);
}

size_t BufferedFile::Read(void* buffer, size_t count) {
    if (!m_file || m_mode != 0 || count == 0) return 0;
    size_t n = std::fread(buffer, 1, count, m_file);
    // A short read at the end of the file is no error and leaves the file good.
    if (n < count && std::ferror(m_file)) m_good = false;
    return n;
}

size_t BufferedFile::Write(const void* data, size_t count) {
    if (!m_file || m_mode == 0 || count == 0) return 0;
    size_t n = std::fwrite(data, 1, count, m_file);
    if (n < count) m_good = false;
    return n;
}

bool BufferedFile::Seek(int64_t offset, int whence) {
    if (!m_file) return false;
    int origin = whence == 0 ? SEEK_SET : (whence == 1 ? SEEK_CUR : SEEK_END);
    return fseeko(m_file, off_t(offset), origin) == 0;
}

int64_t BufferedFile::GetPosition() const { return m_file ? int64_t(ftello(m_file)) : -1; }

int64_t BufferedFile::GetFileSize() const {
    if (!m_file) return -1;
    // The size is found by seeking to the end, so the position is saved and put back for the
    // caller's next read.
    off_t here = ftello(m_file);
    if (fseeko(m_file, 0, SEEK_END) != 0) return -1;
    off_t size = ftello(m_file);
    fseeko(m_file, here, SEEK_SET);
    return int64_t(size);
}

bool BufferedFile::Flush() { return m_file && std::fflush(m_file) == 0; }

std::unique_ptr<NiFile> NiDefaultFileOpen(const char* path, int mode, size_t bufferSize) {
    return std::make_unique<BufferedFile>(path, mode, bufferSize);
}

std::unique_ptr<NiFile> NiOpenFile(const char* path, int mode, size_t bufferSize) {
    std::unique_ptr<NiFile> file = (gOpen ? gOpen : NiDefaultFileOpen)(path, mode, bufferSize);
    if (file && !file->IsGood()) file.reset();
    return file;
}

NiFileOpenFunction NiSetFileOpenFunction(NiFileOpenFunction fn) {
    NiFileOpenFunction old = gOpen ? gOpen : NiDefaultFileOpen;
    gOpen = fn == NiDefaultFileOpen ? nullptr : fn;
    return old;
}

NiFileOpenFunction NiGetFileOpenFunction() { return gOpen ? gOpen : NiDefaultFileOpen; }

bool NiReadWholeFile(const char* path, std::vector<uint8_t>& bytes, std::string& error, size_t maxSize) {
    bytes.clear();
    std::unique_ptr<NiFile> file = NiOpenFile(path, 0);
    if (!file) {
        error = "cannot open file";
        return false;
    }
    int64_t size = file->GetFileSize();
    if (size < 0) {
        error = "cannot tell the file's size";
        return false;
    }
    // Checked before the resize, so that an oversized file costs no memory.
    if (uint64_t(size) > maxSize) {
        error = "file is too large";
        return false;
    }
    bytes.resize(size_t(size));
    // An empty file skips the read and succeeds with no bytes.
    if (size > 0 && (!file->Seek(0, 0) || file->Read(bytes.data(), bytes.size()) != bytes.size())) {
        bytes.clear();
        error = "cannot read file";
        return false;
    }
    return true;
}

#pragma once
// Lets the engine read and write through the editor's data streams, so its
// model loader and writer find files in the archives like everything else.
#include "engine/NiFile.h"
#include "records/DataStream.h"

#include <cstddef>
#include <memory>

class DataStreamFile : public NiFile {
public:
    explicit DataStreamFile(std::unique_ptr<DataStream> stream);
    ~DataStreamFile() override;

    bool IsGood() const override { return stream_ && stream_->IsOpen(); }
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* data, size_t count) override;
    bool Seek(int64_t offset, int whence) override;
    int64_t GetPosition() const override;
    int64_t GetFileSize() const override;

private:
    std::unique_ptr<DataStream> stream_;
};

// The engine's file-open function while the archives are up: mode 1 writes the
// path as given, any other mode reads it wherever OpenDataStream finds it.
std::unique_ptr<NiFile> OpenEngineFile(const char* path, int mode, size_t bufferSize);

/*
 * Passes the engine's file calls on to a data stream that the object owns. Each call checks IsGood
 * first, so a null or closed stream transfers nothing and refuses to seek.
 */
#include "records/DataStreamFile.h"

#include "records/DataFileAccess.h"

#include <cstdio>

DataStreamFile::DataStreamFile(std::unique_ptr<DataStream> stream) : stream_(std::move(stream)) {}

DataStreamFile::~DataStreamFile() = default;

size_t DataStreamFile::Read(void* buffer, size_t count) {
    return IsGood() ? stream_->Read(buffer, count) : 0;
}

size_t DataStreamFile::Write(const void* data, size_t count) {
    return IsGood() ? stream_->Write(data, count) : 0;
}

bool DataStreamFile::Seek(int64_t offset, int whence) {
    if (!IsGood())
        return false;
    // The engine's origin numbers are translated by name, so nothing depends on the values of the
    // SEEK constants.
    switch (whence) {
    case 0:
        return stream_->Seek(offset, SEEK_SET);
    case 1:
        return stream_->Seek(offset, SEEK_CUR);
    case 2:
        return stream_->Seek(offset, SEEK_END);
    default:
        return true; // an unknown origin keeps the position
    }
}

int64_t DataStreamFile::GetPosition() const {
    return IsGood() ? stream_->Tell() : -1;
}

int64_t DataStreamFile::GetFileSize() const {
    // A bad file has size 0 here, while its position is -1.
    return IsGood() ? stream_->Size() : 0;
}

// The buffer size is ignored. A stream that exists but is not open is still wrapped, so callers
// must check IsGood as well as null.
std::unique_ptr<NiFile> OpenEngineFile(const char* path, int mode, size_t) {
    std::unique_ptr<DataStream> stream = OpenDataStream(path, mode == 1);
    if (!stream)
        return nullptr;
    return std::make_unique<DataStreamFile>(std::move(stream));
}

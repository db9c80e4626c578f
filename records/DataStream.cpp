/*
 * Gives streams their default behaviour: writes transfer nothing, truncation is refused, and
 * flushing succeeds because nothing is buffered here.
 */
#include "records/DataStream.h"

DataStream::~DataStream() = default;

size_t DataStream::Write(const void*, size_t) {
    return 0;
}
bool DataStream::Flush() {
    return true;
}
bool DataStream::Sync() {
    return Flush();
}
bool DataStream::Truncate(int64_t) {
    return false;
}
int DataStream::Error() const {
    return 0;
}

size_t DataStream::WriteTaking(std::vector<unsigned char>& bytes) {
    const size_t written = Write(bytes.data(), bytes.size());
    // Emptied even after a short write, so the bytes cannot be retried from this vector.
    bytes.clear();
    return written;
}

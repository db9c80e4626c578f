/*
 * Splits a tab-delimited file into lines and columns for the importers. NextLine pulls bytes
 * through ReadByte, which refills one block from the stream, and leaves in columns_ pointers into
 * lineBytes_; Column, ReadType, ReadID and ReadText then work on that one line. Columns are there
 * to read after NextLine has returned true, and a column pointer holds until the next call, which
 * reuses the same bytes.
 */
#include "records/TextImportFile.h"

#include "records/DataFileAccess.h"
#include "records/TextFraming.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstring>

namespace {
constexpr size_t ReadBlockSize = 10240;
}

TextImportFile::TextImportFile(const char* path) {
    if (!path || !*path) return;
    std::unique_ptr<DataStream> stream = OpenDataStream(path, false);
    if (stream && stream->IsOpen()) stream_ = std::move(stream);
    buffer_.resize(ReadBlockSize);
}

// Reads go through one block, so the byte-at-a-time scan costs no call per byte.
bool TextImportFile::ReadByte(char* byte) {
    if (bufferPos_ == bufferFill_) {
        if (ended_ || !stream_) return false;
        bufferFill_ = stream_->Read(buffer_.data(), buffer_.size());
        bufferPos_ = 0;
        // An empty read sets ended_ for good, so later calls return false without asking the
        // stream again.
        if (bufferFill_ == 0) {
            ended_ = true;
            return false;
        }
    }
    *byte = buffer_[bufferPos_++];
    return true;
}

bool TextImportFile::NextLine() {
    columns_.clear();
    if (!stream_) return false;
    lineBytes_.clear();
    bool cut = false;
    char c = 0;
    for (;;) {
        if (!ReadByte(&c)) return false; // an unfinished last line is dropped
        // Bytes past the limit are still read up to the CR, so the next line starts at the right
        // place. The CR itself may be among those dropped, which is why the loop ends on c and not
        // on the buffer's last byte.
        if (lineBytes_.size() < LineBufferSize - 1)
            lineBytes_.push_back(c);
        else
            cut = true;
        if (c == '\r') break;
    }
    ++line_;
    if (!ReadByte(&c) || c != '\n') {
        ReportWarning("CR/LF not found on line %d.\r\n", line_);
        // Without the stream IsOpen turns false and further NextLine calls fail at once. A file
        // that ends right after a CR comes here too.
        stream_.reset();
        return false;
    }
    if (cut)
        ReportWarning("Line %d is longer than %d characters. Data will be truncated.\r\n", line_,
                      static_cast<int>(LineBufferSize - 1));
    while (!lineBytes_.empty() && (lineBytes_.back() == '\r' || lineBytes_.back() == '\n'))
        lineBytes_.pop_back();
    // The zero goes in before pointers are taken, because push_back may move the buffer.
    lineBytes_.push_back(0);
    char* text = lineBytes_.data();
    columns_.push_back(text);
    // Each TAB becomes the zero that ends the column before it: "a\tb" gives "a" at offset 0 and
    // "b" at offset 2.
    for (char* at = text; *at; ++at)
        if (*at == '\t') {
            *at = 0;
            columns_.push_back(at + 1);
        }
    // "a\tb\t" ends in an empty column after its last TAB: the writer's
    // closing TAB, not a column.
    if (columns_.size() > 1 && *columns_.back() == 0) columns_.pop_back();
    return true;
}

char* TextImportFile::Column(size_t number) {
    if (number == 0 || number > columns_.size()) return nullptr;
    return columns_[number - 1];
}

uint32_t TextImportFile::ReadType() {
    char* type = Column(1);
    if (!type) type = const_cast<char*>("");
    // A type of exactly four characters is taken as it stands, quotes included.
    if (std::strlen(type) > 4) StripFieldQuotes(&type);
    if (std::strlen(type) != 4) {
        ReportWarning("Invalid type '%s' found on line %d. Skipping object.\r\n", type, line_);
        return 0;
    }
    return MakeTag({type[0], type[1], type[2], type[3], 0});
}

const char* TextImportFile::ReadID() {
    char* id = Column(2);
    if (!id) {
        ReportWarning("No ID found on line %d. Skipping object.\r\n", line_);
        return nullptr;
    }
    StripFieldQuotes(&id);
    return id;
}

bool TextImportFile::ReadText(size_t number, std::string* text, size_t maxLength) {
    const char* field = Column(number);
    if (!field) return false;
    std::string value = UnquoteText(field);
    // A maxLength of 0 turns the limit off. With the default 31, a value of 40 bytes keeps its
    // first 31 and the message says 32.
    if (maxLength && value.size() > maxLength) {
        ReportWarning("Import string %d on line %d exceeds maximum length of %d. Data will be truncated.",
                      static_cast<int>(number), line_, static_cast<int>(maxLength + 1));
        value.resize(maxLength);
    }
    if (text) *text = std::move(value);
    return true;
}

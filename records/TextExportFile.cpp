/*
 * Writes export text to a stream that the constructor opens and empties. The column writers all
 * end in Write, which notes a short write in good_ and carries on, so a caller can write
 * everything and ask once at Close.
 */
#include "records/TextExportFile.h"

#include "records/DataFileAccess.h"
#include "records/TextFraming.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

TextExportFile::TextExportFile(const char* path) {
    if (!path || !*path) return;
    std::unique_ptr<DataStream> stream = OpenDataStream(path, true);
    // Write streams keep an existing file's bytes: empty it first.
    if (stream && stream->IsOpen() && stream->Truncate(0) && stream->Seek(0, SEEK_SET))
        stream_ = std::move(stream);
}

TextExportFile::~TextExportFile() {
    Close();
}

// May be called again: without a stream it only repeats the result, as when the destructor follows
// an explicit Close.
bool TextExportFile::Close() {
    if (stream_) {
        if (!stream_->Flush()) good_ = false;
        stream_.reset();
    }
    return good_;
}

void TextExportFile::Write(const char* text) {
    if (!stream_ || !text) return;
    const size_t length = std::strlen(text);
    if (stream_->Write(text, length) != length) good_ = false;
}

void TextExportFile::Print(const char* format, ...) {
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0) {
        va_end(again);
        return;
    }
    // The count leaves out the closing zero: 255 characters still fit in small, 256 go to the
    // vector.
    if (static_cast<size_t>(needed) < sizeof small) {
        va_end(again);
        Write(small);
        return;
    }
    std::vector<char> large(static_cast<size_t>(needed) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    va_end(again);
    Write(large.data());
}

void TextExportFile::WriteQuoted(const char* text) {
    Write("\"");
    Write(text ? text : "");
    Write("\"\t");
}

void TextExportFile::WriteText(const char* text) {
    if (!text || !*text) {
        Write("\t");
        return;
    }
    Write(QuoteText(text));
}

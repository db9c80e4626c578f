#pragma once
// A tab-delimited text file being written by an export: always a new file (a
// re-export of a shorter text keeps no tail of the old one), with the column
// forms the exports share.
#include "records/DataStream.h"

#include <memory>
#include <string>

class TextExportFile {
public:
    // Creates the file or empties the existing one; IsOpen tells whether it worked.
    explicit TextExportFile(const char* path);
    ~TextExportFile();
    TextExportFile(const TextExportFile&) = delete;
    TextExportFile& operator=(const TextExportFile&) = delete;

    bool IsOpen() const { return stream_ != nullptr; }
    // False once any write failed.
    bool IsGood() const { return good_; }
    // Flushes and closes; false when a write failed.
    bool Close();

    void Write(const char* text);
    void Write(const std::string& text) { Write(text.c_str()); }
    // printf-style, any length.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "\"%s\"\t", unescaped (type and ID columns).
    void WriteQuoted(const char* text);
    // The escaped text column, or a lone TAB for an empty text.
    void WriteText(const char* text);
    void WriteInt(int value) { Print("\"%i\"\t", value); }
    void WriteFloat(float value) { Print("\"%.2f\"\t", static_cast<double>(value)); }
    void EndLine() { Write("\r\n"); }

private:
    std::unique_ptr<DataStream> stream_;
    bool good_ = true;
};

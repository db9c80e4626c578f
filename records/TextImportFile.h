#pragma once
// The line reader every text import shares: reads a tab-delimited file one
// byte at a time, line by line, checks each line's type and ID columns and
// reports a bad line through ReportWarning, so that the kinds' importers only
// apply their own columns.
#include "records/DataStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TextImportFile {
public:
    // Longest line kept, with its zero; longer lines are cut and reported.
    static constexpr size_t LineBufferSize = 512000;
    static constexpr size_t MaxTextLength = 31;

    // Opens the file for reading; an import of a file that does not open ends
    // without a message.
    explicit TextImportFile(const char* path);
    bool IsOpen() const { return stream_ != nullptr; }

    // Reads the next line and splits it at its TABs. False at the end of the
    // file (a last line without CR LF is dropped quietly) and after a CR that
    // is not followed by LF ("CR/LF not found on line %d."), which ends the import.
    bool NextLine();
    int LineNumber() const { return line_; }

    // Column 1 is the type, 2 the ID; null for a column the line does not have.
    char* Column(size_t number);
    size_t ColumnCount() const { return columns_.size(); }

    // The line's tag from its type column (quotes around a longer type are
    // removed); 0 after "Invalid type '%s' found on line %d. Skipping object.".
    uint32_t ReadType();
    // The ID without its quotes; null after "No ID found on line %d. Skipping object.".
    const char* ReadID();
    // Column `number` unquoted, cut to 31 characters with "Import string %d on
    // line %d exceeds maximum length of %d. Data will be truncated."; false
    // when the line has no such column.
    bool ReadText(size_t number, std::string* text, size_t maxLength = MaxTextLength);

private:
    std::unique_ptr<DataStream> stream_;
    std::vector<char> buffer_;
    std::vector<char> lineBytes_;
    size_t bufferFill_ = 0;
    size_t bufferPos_ = 0;
    bool ended_ = false;
    int line_ = 0;
    std::vector<char*> columns_;

    bool ReadByte(char* byte);
};

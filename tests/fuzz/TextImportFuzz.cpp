// fuzz: kostrel_records seeds=tests/data/fuzz/textimport
// Reads arbitrary bytes as a tab-delimited import file: every line through the
// line reader, its type and ID checks, and every column unquoted. The file is
// the user's, so nothing in it may crash an import.
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/Warnings.h"
#include "tests/fuzz/FuzzScratchFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& TextPath() {
    return FuzzScratchFile("kostrel-fuzz-text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WarningsQuiet = true;
    const std::string& path = TextPath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TextImportFile file(path.c_str());
    while (file.NextLine()) {
        for (size_t column = 1; column <= file.ColumnCount(); ++column) {
            const std::string field = file.Column(column);
            const std::string text = UnquoteText(field.c_str());
            const std::string again = QuoteText(text.c_str());
            if (static_cast<int>(again.size()) != GetQuotedFieldSize(text.c_str())) std::abort();
            std::string parsed = field;
            ParseIntField(parsed.data());
            parsed = field;
            ParseBoolField(parsed.data());
            CheckTextCharacters(field.c_str());
            ContainsBreakTag(field.c_str());
        }
        std::string name;
        file.ReadText(3, &name);
        if (name.size() > TextImportFile::MaxTextLength) std::abort();
        if (file.ReadType()) file.ReadID();
    }
    return 0;
}

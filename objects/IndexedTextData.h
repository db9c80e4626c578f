#pragma once
// The text export and import of the kinds held in place by index (skills and
// magic effects): every record of the kind by index, keyed by the index in
// column 2 instead of an ID; the status texts and the reports of a bad line.
// A kind supplies its own columns.
#include <cstdint>

class TextExportFile;
class TextImportFile;
class VRK3Form;

struct IndexedTextKind {
    std::uint32_t tag = 0;
    std::int32_t count = 0;
    // Status text when an export ends ("Skill Data Export Complete.").
    const char* exportComplete = "";
    // The store's record of an index 0 to count - 1 (null without one).
    VRK3Form* (*get)(std::int32_t index) = nullptr;
    // Writes the columns after the type column, each followed by a TAB.
    void (*exportFields)(VRK3Form* record, TextExportFile& file) = nullptr;
    // Applies the kind's columns 4 on of the current line.
    void (*importColumns)(VRK3Form* record, TextImportFile& file) = nullptr;
};

// Every record (or only the modified ones) into a new file at path.
void ExportIndexedData(const char* path, bool modifiedOnly, const IndexedTextKind& kind);
// Updates the records named by index in the file.
void ImportIndexedData(const char* path, const IndexedTextKind& kind);

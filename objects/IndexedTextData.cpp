/*
 * Writes and reads tab-delimited lines for records that are found by index, leaving all that
 * differs between kinds to the callbacks in IndexedTextKind. Export walks the indexes in order and
 * lets exportFields write everything after the type. Import checks type and index itself, then
 * passes the record and the current line to importColumns.
 */
#include "objects/IndexedTextData.h"

#include "records/ScratchBuffers.h"
#include "records/StatusHooks.h"
#include "records/TextExportFile.h"
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/Warnings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr int StatusPart = 2;

void ShowStatus(const char* format, const char* text) {
    std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, format, text);
    ShowStatusText(StatusPart, ScratchBuffers::Buffer1());
}
} // namespace

void ExportIndexedData(const char* path, bool modifiedOnly, const IndexedTextKind& kind) {
    TextExportFile file(path);
    if (!file.IsOpen() || !kind.get) return;
    for (std::int32_t index = 0; index < kind.count; ++index) {
        VRK3Form* record = kind.get(index);
        // An index without a record is passed over, so the kind may have gaps.
        if (!record || (modifiedOnly && !record->IsModified())) continue;
        ShowStatus("Exporting '%s'", record->GetID());
        file.WriteQuoted(TagText(kind.tag).data());
        if (kind.exportFields) kind.exportFields(record, file);
        file.EndLine();
    }
    ShowStatusText(StatusPart, kind.exportComplete);
    file.Close();
}

void ImportIndexedData(const char* path, const IndexedTextKind& kind) {
    TextImportFile file(path);
    if (!file.IsOpen() || !kind.get) return;
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true; // batch work: each bad line goes to the log
    while (file.NextLine()) {
        const std::string type = file.Column(1) ? file.Column(1) : "";
        const std::uint32_t tag = file.ReadType();
        // A line whose type reads as 0 is dropped without a report; a valid tag of another kind is
        // reported.
        if (!tag) continue;
        if (tag != kind.tag) {
            ReportWarning("Invalid type '%s' found on line %d. Skipping object.\r\n", type.c_str(),
                          file.LineNumber());
            continue;
        }
        char* indexColumn = file.Column(2);
        if (!indexColumn) {
            ReportWarning("No Index found on line %d. Skipping line.\r\n", file.LineNumber());
            continue;
        }
        const int index = ParseIntField(indexColumn);
        // The range is tested before the callback runs, so get sees just 0 to count - 1; with a
        // count of 27, index 27 is rejected here.
        VRK3Form* record = index >= 0 && index < kind.count ? kind.get(index) : nullptr;
        if (!record) {
            ReportWarning("Invalid index found on line %d. Skipping line.\r\n", file.LineNumber());
            continue;
        }
        std::string name;
        // The name in column 3 serves the status text alone; it is neither checked against the
        // record nor stored by this function.
        file.ReadText(3, &name, 0);
        ShowStatus("Importing '%s' data.", name.c_str());
        if (kind.importColumns) kind.importColumns(record, file);
        record->SetModified(true);
    }
    WarningsQuiet = quiet;
}

/*
 * Exports records of one kind to a text file, a line each, and imports such lines back into
 * records that already exist. A kind description supplies the tag, the list and the callbacks for
 * its own columns. Objects and the records of the handler's other lists have separate entry
 * points, but both imports run through ImportLines, which checks a line before any callback
 * changes a record. Import creates no records: a line whose ID is not found is skipped.
 */
#include "objects/ObjectTextData.h"

#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/RecordKinds.h"
#include "records/ScratchBuffers.h"
#include "records/StatusHooks.h"
#include "records/TextExportFile.h"
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <cstdio>
#include <string>

namespace {

constexpr int StatusPart = 2;

// status: the text shown with the record's ID; null: "Exporting '%s'".
void ShowExporting(const char* status, const char* id) {
    // The status is itself the format string, so it must take exactly one string argument, the ID.
    // Longer results are cut to the buffer.
    std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, status ? status : "Exporting '%s'", id);
    ShowStatusText(StatusPart, ScratchBuffers::Buffer1());
}

// The import loop of every kind: each line's type and ID are checked, the
// record found (find gives null for none), and apply gets it with the line.
template <class Record, class Find, class Apply>
void ImportLines(const char* path, uint32_t kindTag, Find find, Apply apply) {
    TextImportFile file(path);
    if (!file.IsOpen()) return;
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true; // batch work: problems go to the log, not one box each
    while (file.NextLine()) {
        const char* type = file.Column(1) ? file.Column(1) : "";
        // Copied before ReadType runs, because type points into the line's own storage and the
        // warning below quotes the text as it was read.
        const std::string typeText = type;
        const uint32_t tag = file.ReadType();
        // A line without a usable type is passed over here with no further message, as is one
        // without an ID below.
        if (!tag) continue;
        if (tag != kindTag) {
            ReportWarning("Invalid type '%s' found on line %d. Skipping object.\r\n", typeText.c_str(),
                          file.LineNumber());
            continue;
        }
        const char* id = file.ReadID();
        if (!id) continue;
        Record* record = find(id);
        if (!record) {
            ReportWarning("Unable to find Object '%s' on line %d. Skipping object.\r\n", id,
                          file.LineNumber());
            continue;
        }
        // The lookup goes by ID alone, so it can find a record of another kind. This check keeps
        // the kind's callbacks to records of their own tag: a MISC line naming a WEAP object is
        // skipped.
        if (record->GetTag() != kindTag) {
            ReportWarning(
                "Object '%s' on line %d is incorrect type (is '%s', should be '%s'). Skipping object.\r\n",
                id, file.LineNumber(), TagText(kindTag).data(), TagText(record->GetTag()).data());
            continue;
        }
        std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, "Importing '%s' data.", id);
        ShowStatusText(StatusPart, ScratchBuffers::Buffer1());
        apply(record, file);
        // Set for every applied line, even when its columns equal what the record already held, so
        // a later export with modifiedOnly can pick it up.
        record->SetModified(true);
    }
    // Restores the caller's value instead of false, so an import started within quiet work leaves
    // it quiet. The early return above comes before the flag is changed.
    WarningsQuiet = quiet;
}

} // namespace

bool ExportObjectData(DataHandler* handler, const char* path, bool modifiedOnly, const ObjectTextKind& kind) {
    TextExportFile file(path);
    // A kind with its own list function replaces the handler's general object list; with a null
    // handler neither is asked and the export returns false.
    ObjectList* list = !handler ? nullptr : kind.list ? kind.list(handler) : handler->GetObjects();
    if (!file.IsOpen() || !list) return false;
    for (VRK3Object* object = list->First(); object; object = object->GetNext()) {
        if (object->GetTag() != kind.tag) continue;
        if (modifiedOnly && !object->IsModified()) continue;
        ShowExporting(kind.exportStatus, object->GetID());
        file.WriteQuoted(TagText(kind.tag).data());
        // The type just written is column 1. The callback must go on with the ID and then, for
        // kinds with a name column, the name, since the import takes the name from column 3.
        if (kind.exportFields) kind.exportFields(object, file);
        file.EndLine();
    }
    ShowStatusText(StatusPart, kind.exportComplete);
    return file.Close();
}

void ImportObjectData(DataHandler* handler, const char* path, const ObjectTextKind& kind) {
    if (!handler) return;
    ImportLines<VRK3Object>(
        path, kind.tag, [handler](const char* id) { return handler->FindObject(id); },
        [&kind](VRK3Object* object, TextImportFile& file) {
            std::string name;
            // When the name cannot be read from column 3, the object keeps its present name, and
            // the kind's other columns are still imported.
            if (kind.nameColumn && file.ReadText(3, &name)) {
                // Object kinds with 32-byte text fields ignore SetName, so a kind can supply
                // storeName to have the imported name really stored.
                if (kind.storeName)
                    kind.storeName(object, name.c_str());
                else
                    object->SetName(name.c_str());
            }
            if (kind.importColumns) kind.importColumns(object, file);
        });
}

bool ExportRecordListData(DataHandler* handler, const char* path, bool modifiedOnly,
                          const RecordListTextKind& kind) {
    TextExportFile file(path);
    LinkList* records = handler ? handler->GetRecordList(kind.list) : nullptr;
    if (!file.IsOpen() || !records) return false;
    for (LinkListNode* node = records->Head(); node; node = node->next) {
        VRK3Form* record = node->As<VRK3Form>();
        if (!record || record->GetTag() != kind.tag) continue;
        if (modifiedOnly && !record->IsModified()) continue;
        // Uses the lookup ID because GetID gives the display name for races, classes and factions.
        ShowExporting(nullptr, RecordLookupID(record));
        file.WriteQuoted(TagText(kind.tag).data());
        if (kind.exportFields) kind.exportFields(record, file);
        file.EndLine();
    }
    ShowStatusText(StatusPart, kind.exportComplete);
    return file.Close();
}

void ImportRecordListData(DataHandler* handler, const char* path, const RecordListTextKind& kind) {
    LinkList* records = handler ? handler->GetRecordList(kind.list) : nullptr;
    if (!records) return;
    // Searches only this kind's list, so an ID held solely by a record elsewhere counts as not
    // found.
    ImportLines<VRK3Form>(
        path, kind.tag, [records](const char* id) { return DataHandler::FindInList(records, id); },
        [&kind](VRK3Form* record, TextImportFile& file) {
            std::string name;
            if (file.ReadText(3, &name) && kind.setName) kind.setName(record, name.c_str());
            if (kind.importColumns) kind.importColumns(record, file);
        });
}

// Writes columns 2 and 3 of a line whose type is already written.
void WriteIDAndName(TextExportFile& file, VRK3Object* object) {
    file.WriteQuoted(object->GetID());
    file.WriteText(object->GetName());
}

namespace ObjectTextColumns {

// A missing column returns false and leaves the value untouched, so the caller can pass in the
// present value and keep it. ReadInt and ReadBool work the same way.
bool ReadFloat(TextImportFile& file, size_t column, float* value) {
    char* field = file.Column(column);
    if (!field) return false;
    *value = ParseFloatField(field);
    return true;
}

bool ReadInt(TextImportFile& file, size_t column, int32_t* value) {
    char* field = file.Column(column);
    if (!field) return false;
    *value = ParseIntField(field);
    return true;
}

bool ReadBool(TextImportFile& file, size_t column, bool* value) {
    char* field = file.Column(column);
    if (!field) return false;
    *value = ParseBoolField(field);
    return true;
}

// Only reports; the caller does the cutting and storing. A value of 300 with 255 stored reads "is
// 300, which does not fit; 255 is stored".
void ReportCut(TextImportFile& file, const char* what, const char* id, int32_t value, int32_t stored) {
    ReportWarning("%s of '%s' on line %d is %d, which does not fit; %d is stored.", what, id,
                  file.LineNumber(), value, stored);
}

} // namespace ObjectTextColumns

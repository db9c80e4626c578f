#pragma once
// The text export and import that every record kind with one shares: the walk
// over the store's records of one tag, the type and ID columns, the name
// column, the status texts and the reports of a bad line. A kind supplies its
// own columns after the name. Object kinds live in the store's object list;
// definition kinds (factions) in a record list of their own.
#include "records/DataHandler.h"

#include <cstddef>
#include <cstdint>

class TextExportFile;
class TextImportFile;
class VRK3Form;
class VRK3Object;

struct ObjectTextKind {
    uint32_t tag = 0;
    // Status text when an export ends ("Activator Data Export Complete.").
    const char* exportComplete = "";
    // Writes the ID, the name and the kind's columns, each followed by a TAB.
    void (*exportFields)(VRK3Object* object, TextExportFile& file) = nullptr;
    // Applies the kind's own columns (4 on) of the current line; may be null.
    void (*importColumns)(VRK3Object* object, TextImportFile& file) = nullptr;
    // Whether column 3 is the name (a kind without a name has its own
    // columns from 3 on).
    bool nameColumn = true;
    // The list the export walks; null: the store's object list.
    ObjectList* (*list)(DataHandler* handler) = nullptr;
    // Status text while a record is exported, with its ID; null: "Exporting '%s'".
    const char* exportStatus = nullptr;
    // Stores an imported name; null: the record's SetName.
    void (*storeName)(VRK3Object* object, const char* name) = nullptr;
};

// The text kind of a record class: its ExportFields, its ImportColumns when it
// has any, and its StoreName when it has one.
template <class Record>
ObjectTextKind MakeObjectTextKind(uint32_t tag, const char* exportComplete,
                                  const char* exportStatus = nullptr) {
    ObjectTextKind kind;
    kind.tag = tag;
    kind.exportComplete = exportComplete;
    kind.exportStatus = exportStatus;
    kind.exportFields = [](VRK3Object* object, TextExportFile& file) {
        static_cast<Record*>(object)->ExportFields(file);
    };
    if constexpr (requires(Record * record, TextImportFile & file) { record->ImportColumns(file); })
        kind.importColumns = [](VRK3Object* object, TextImportFile& file) {
            static_cast<Record*>(object)->ImportColumns(file);
        };
    if constexpr (requires(Record * record) { record->StoreName(""); })
        kind.storeName = [](VRK3Object* object, const char* name) {
            static_cast<Record*>(object)->StoreName(name);
        };
    return kind;
}

// Writes every record of the kind (with modifiedOnly, those marked modified),
// deleted ones included, into a new file at path. False when the file cannot
// be written (nothing is reported: the caller chose the path).
bool ExportObjectData(DataHandler* handler, const char* path, bool modifiedOnly, const ObjectTextKind& kind);
// Updates the existing records named in the file; creates none.
void ImportObjectData(DataHandler* handler, const char* path, const ObjectTextKind& kind);

// The same for a kind of one of the store's record lists, found by its lookup ID.
struct RecordListTextKind {
    uint32_t tag = 0;
    DataHandler::RecordListKind list = DataHandler::RecordListCount;
    const char* exportComplete = "";
    void (*exportFields)(VRK3Form* record, TextExportFile& file) = nullptr;
    // Stores the name of column 3 (at most 31 characters).
    void (*setName)(VRK3Form* record, const char* name) = nullptr;
    void (*importColumns)(VRK3Form* record, TextImportFile& file) = nullptr;
};
bool ExportRecordListData(DataHandler* handler, const char* path, bool modifiedOnly,
                          const RecordListTextKind& kind);
void ImportRecordListData(DataHandler* handler, const char* path, const RecordListTextKind& kind);

// The ID ("\"%s\"\t") and the name (escaped, or a lone TAB) columns that
// begin every kind's line after its type.
void WriteIDAndName(TextExportFile& file, VRK3Object* object);

// The kinds' own columns of an import line, each applied only when the line
// has it: false (and the value untouched) for a missing column.
namespace ObjectTextColumns {
bool ReadFloat(TextImportFile& file, size_t column, float* value);
bool ReadInt(TextImportFile& file, size_t column, int32_t* value);
bool ReadBool(TextImportFile& file, size_t column, bool* value);
// An integer for a field narrower than 32 bits: the field keeps the low bits
// of the number, as the file layout does, and a number that does not fit is
// reported ("%s of '%s' on line %d is %d, which does not fit; %d is stored.").
template <class Field>
bool ReadNarrow(TextImportFile& file, size_t column, Field* field, const char* what, const char* id);
void ReportCut(TextImportFile& file, const char* what, const char* id, int32_t value, int32_t stored);
} // namespace ObjectTextColumns

template <class Field>
bool ObjectTextColumns::ReadNarrow(TextImportFile& file, size_t column, Field* field, const char* what,
                                   const char* id) {
    int32_t value = 0;
    if (!ReadInt(file, column, &value)) return false;
    *field = static_cast<Field>(value);
    if (static_cast<int32_t>(*field) != value) ReportCut(file, what, id, value, static_cast<int32_t>(*field));
    return true;
}

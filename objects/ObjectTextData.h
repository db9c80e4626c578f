#pragma once
// The text export and import that every record kind with one shares: the walk
// over the store's records of one tag, the type and ID columns, the name
// column, the status texts and the reports of a bad line. A kind supplies its
// own columns after the name. Object kinds live in the store's object list;
// definition kinds (factions) in a record list of their own.
#include "records/DataHandler.h"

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
};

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

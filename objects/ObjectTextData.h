#pragma once
// The text export and import that every object kind with one shares: the walk
// over the store's objects of one tag, the type and ID columns, the name
// column, the status texts and the reports of a bad line. A kind supplies its
// own columns after the name.
#include <cstdint>

class DataHandler;
class ObjectList;
class TextExportFile;
class TextImportFile;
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

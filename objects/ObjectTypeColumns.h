#pragma once
// The type of an item kind by number and by name: the bounded name lookup
// that the dialogs and GetTypeName share, and the two import columns (type
// number, type name) in which a known name wins over a number that disagrees.
#include <cstddef>
#include <cstdint>

class TextImportFile;

struct ObjectTypeTable {
    const char* const* names = nullptr;
    int count = 0;
    // "apparatus" and "Apparatus": the kind in the import's reports.
    const char* noun = "";
    const char* capitalNoun = "";
    // Where the search after a mismatch of number and name is told.
    enum class Trace { Debug, ProgramFlow } trace = Trace::Debug;

    // The type's name; the empty text for a number outside the table.
    const char* Name(int type) const;
    // The number of the first name equal to the text without regard to case, or -1.
    int Find(const char* name) const;
};

// Applies the type number of column `column` and the type name of the next
// one to type (each only when the line has it); reports a number outside the
// table and a name that names no type, keeping the type as it is.
int ImportTypeColumns(TextImportFile& file, size_t column, const char* id, int type,
                      const ObjectTypeTable& table);

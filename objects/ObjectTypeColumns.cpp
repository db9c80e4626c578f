/*
 * Settles an item's type from two import columns. The number is taken first if it lies inside the
 * table; the name is then checked against it and, on a disagreement, looked up in the whole table.
 * The result is returned, not stored, so the caller has to keep it.
 */
#include "objects/ObjectTypeColumns.h"

#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/Warnings.h"

#include <string>
#include <strings.h>

const char* ObjectTypeTable::Name(int type) const {
    return type >= 0 && type < count ? names[type] : "";
}

int ObjectTypeTable::Find(const char* name) const {
    for (int i = 0; i < count; ++i)
        if (strcasecmp(names[i], name) == 0) return i;
    return -1;
}

int ImportTypeColumns(TextImportFile& file, size_t column, const char* id, int type,
                      const ObjectTypeTable& table) {
    // A rejected number does not end the work: the name column is still read and can change the
    // type.
    if (char* number = file.Column(column)) {
        const int value = ParseIntField(number);
        if (value >= 0 && value < table.count)
            type = value;
        else
            ReportWarning("Invalid %s type for %s '%s'. %s type will remain %i '%s'.", table.noun, table.noun,
                          id, table.capitalNoun, type, table.Name(type));
    }
    char* field = file.Column(column + 1);
    if (!field) return type;
    StripFieldQuotes(&field);
    const std::string name = field;
    // Compared with the number just accepted, not the type passed in. With names A, B, C, a line
    // holding 1 and "C" finds B at 1, searches, and returns 2.
    if (strcasecmp(name.c_str(), table.Name(type)) == 0) return type;
    const auto trace = table.trace == ObjectTypeTable::Trace::ProgramFlow ? &LogProgramFlow : &DebugTrace;
    trace("%s type and type name mismatch for %s type %i in %s '%s'. Expecting '%s', Found '%s'. Attempting "
          "long "
          "search.",
          table.capitalNoun, table.noun, type, table.noun, id, table.Name(type), name.c_str());
    const int found = table.Find(name.c_str());
    if (found < 0) {
        ReportWarning("Could not find type name '%s'. %s '%s' will remain type %i '%s'.", name.c_str(),
                      table.capitalNoun, id, type, table.Name(type));
        return type;
    }
    trace("Found type name. %s '%s' is now type %i '%s'.", table.capitalNoun, id, found, name.c_str());
    return found;
}

/*
 * Writes cells to a text file, one line per cell, and applies such lines to cells that are already
 * loaded. Export walks the handler's cell list, picks interiors or exteriors and lets a callback
 * write the columns after the type; Import checks each line's type and passes the line to a
 * function that finds its cell by ID or by grid. Import creates no cells: a line whose cell is not
 * found is skipped with a warning. The column order of each export callback and its import
 * function must stay the same.
 */
#include "world/CellText.h"

#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "records/ScratchBuffers.h"
#include "records/StatusHooks.h"
#include "records/TextExportFile.h"
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/VRK3Cell.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int StatusPart = 2;
constexpr uint32_t TagCELL = MakeTag("CELL");

// Declared apart from its definition because GCC takes the format attribute on a declaration only;
// with it the arguments are checked against the format. The text goes through the shared Buffer1,
// so each call overwrites what that buffer held, and longer text is cut at kSize.
void Status(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Status(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, format, args);
    va_end(args);
    ShowStatusText(StatusPart, ScratchBuffers::Buffer1());
}

// `write` adds the columns from the second on, between the type and the line's end. Without a
// handler or an open file nothing is written and the completion text is not shown.
template <class Write>
void Export(const char* path, bool modifiedOnly, bool interiors, const char* complete, Write write) {
    DataHandler* handler = DataHandler::Current();
    if (!handler) return;
    TextExportFile file(path);
    if (!file.IsOpen()) return;
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next) {
        auto* cell = node->As<VRK3Cell>();
        if (cell->IsInterior() != interiors || (modifiedOnly && !cell->IsModified())) continue;
        file.WriteQuoted("CELL");
        write(cell, file);
        file.EndLine();
    }
    file.Close();
    ShowStatusText(StatusPart, complete);
}

// Gives 1 or 0 and not the masked bit itself: a flag of 4 that is set is written as 1.
int Flag(const VRK3Cell* cell, uint8_t flag) {
    return (cell->GetCellFlags() & flag) ? 1 : 0;
}

// The line's type must be CELL, with or without its quotes.
bool ReadCellType(TextImportFile& file) {
    const char* column = file.Column(1);
    if (!column || !*column) {
        ReportWarning("No Type found on line %d. Skipping object.\r\n", file.LineNumber());
        return false;
    }
    // Copied before ReadType handles the column, so that the warning below shows the text as it
    // stood in the line.
    const std::string type = column;
    const uint32_t tag = file.ReadType();
    if (!tag) return false;
    if (tag != TagCELL) {
        ReportWarning("Invalid type '%s' found on line %d. Skipping object.\r\n", type.c_str(),
                      file.LineNumber());
        return false;
    }
    return true;
}

// A line without this column leaves the flag as it is; a column that is present sets or clears it.
void SetFlagFrom(TextImportFile& file, size_t column, VRK3Cell* cell, uint8_t flag) {
    if (char* field = file.Column(column)) cell->SetCellFlag(flag, ParseBoolField(field));
}

template <class Apply> void Import(const char* path, Apply apply) {
    DataHandler* handler = DataHandler::Current();
    if (!handler) return;
    TextImportFile file(path);
    if (!file.IsOpen()) return;
    // The former value is put back at the end, so a caller that had already silenced warnings
    // keeps them silent.
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true; // batch work: problems go to the log, not one box each
    while (file.NextLine())
        if (ReadCellType(file)) apply(handler, file);
    WarningsQuiet = quiet;
}

// The checks that skip a line all come before the first change, so a skipped line leaves its cell
// untouched and unmarked.
void ImportInteriorLine(DataHandler* handler, TextImportFile& file) {
    char* key = file.Column(2);
    if (!key) {
        ReportWarning("No ID found on line %d. Skipping cell.\r\n", file.LineNumber());
        return;
    }
    const std::string id = UnquoteText(key);
    auto* cell = static_cast<VRK3Cell*>(handler->FindCell(id.c_str()));
    if (!cell) {
        ReportWarning("Unable to find Cell '%s' on line %d. Skipping cell.\r\n", id.c_str(),
                      file.LineNumber());
        return;
    }
    if (!cell->IsInterior()) {
        ReportWarning("Cell '%s' on line %d is not an Interior Cell. Skipping cell.\r\n", id.c_str(),
                      file.LineNumber());
        return;
    }
    Status("Importing '%s' data.", id.c_str());
    std::string name;
    const std::string asRead = file.Column(3) ? file.Column(3) : "";
    if (file.ReadText(3, &name, VRK3Cell::MaxNameLength)) {
        // Kept as a copy because the rename changes the ID, which is also what found the cell. A
        // failed rename is only reported: the flags below are still applied.
        const std::string former = cell->GetID();
        if (!cell->RenameInterior(name.c_str()))
            ReportWarning("Interior Cell '%s' could not be renamed to '%s'.", former.c_str(), asRead.c_str());
    }
    SetFlagFrom(file, 4, cell, VRK3Cell::NoSleeping);
    SetFlagFrom(file, 5, cell, VRK3Cell::HasWater);
    // Set even when the line held the values the cell already had, so a later export of modified
    // cells includes it.
    cell->SetModified(true);
}

void ImportExteriorLine(DataHandler* handler, TextImportFile& file) {
    char* xField = file.Column(2);
    char* yField = file.Column(3);
    if (!xField || !yField) {
        ReportWarning("No coordinates found on line %d. Skipping cell.\r\n", file.LineNumber());
        return;
    }
    const int x = ParseIntField(xField);
    const int y = ParseIntField(yField);
    auto* cell = static_cast<VRK3Cell*>(handler->FindExteriorCell(x, y));
    if (!cell) {
        ReportWarning("Unable to find Cell (%i, %i) on line %d. Skipping cell.\r\n", x, y, file.LineNumber());
        return;
    }
    if (cell->IsInterior()) {
        ReportWarning("Cell (%i, %i) on line %d is not an Exterior Cell. Skipping cell.\r\n", x, y,
                      file.LineNumber());
        return;
    }
    Status("Importing Cell (%i, %i) data.", x, y);
    std::string name;
    // The cell was found by its grid, so the name is set directly, without the rename an interior
    // needs. The two coordinates put the name and flags one column further right than in an
    // interior's line.
    if (file.ReadText(4, &name, VRK3Cell::MaxNameLength)) cell->SetName(name.c_str());
    SetFlagFrom(file, 5, cell, VRK3Cell::NoSleeping);
    SetFlagFrom(file, 6, cell, VRK3Cell::MapColorSet);
    char* red = file.Column(7);
    char* green = file.Column(8);
    char* blue = file.Column(9);
    // The colour changes only when all three parts are present; a line with fewer keeps the cell's
    // colour.
    if (red && green && blue) {
        const uint32_t r = static_cast<uint32_t>(ParseIntField(red)) & 0xFF;
        const uint32_t g = static_cast<uint32_t>(ParseIntField(green)) & 0xFF;
        const uint32_t b = static_cast<uint32_t>(ParseIntField(blue)) & 0xFF;
        // Red is the lowest byte: 255, 128, 64 gives 0x4080FF. The masks above wrap values out of
        // range instead of limiting them, so 256 becomes 0 and -1 becomes 255.
        cell->SetMapColor(r | g << 8 | b << 16);
    }
    cell->SetModified(true);
}

} // namespace

// The ID in column 2 finds the cell again on import, and the name in column 3 is what it is then
// renamed to.
void ExportInteriorCellData(const char* path, bool modifiedOnly) {
    Export(path, modifiedOnly, true, "Interior Cell Data Export Complete.",
           [](VRK3Cell* cell, TextExportFile& file) {
               Status("Exporting '%s'", cell->GetID());
               file.Write(QuoteText(cell->GetID()));
               file.WriteText(cell->GetName());
               file.WriteInt(Flag(cell, VRK3Cell::NoSleeping));
               file.WriteInt(Flag(cell, VRK3Cell::HasWater));
           });
}

void ExportExteriorCellData(const char* path, bool modifiedOnly) {
    Export(path, modifiedOnly, false, "Exterior Cell Data Export Complete.",
           [](VRK3Cell* cell, TextExportFile& file) {
               Status("Exporting (%i, %i)", cell->GetGridX(), cell->GetGridY());
               file.WriteInt(cell->GetGridX());
               file.WriteInt(cell->GetGridY());
               file.WriteText(cell->GetName());
               file.WriteInt(Flag(cell, VRK3Cell::NoSleeping));
               file.WriteInt(Flag(cell, VRK3Cell::MapColorSet));
               // Split in the order the import packs it, red from the lowest byte, so the colour
               // survives an export and import unchanged.
               const uint32_t color = cell->GetMapColor();
               file.WriteInt(static_cast<int>(color & 0xFF));
               file.WriteInt(static_cast<int>((color >> 8) & 0xFF));
               file.WriteInt(static_cast<int>((color >> 16) & 0xFF));
           });
}

void ImportInteriorCellData(const char* path) {
    Import(path, &ImportInteriorLine);
}

void ImportExteriorCellData(const char* path) {
    Import(path, &ImportExteriorLine);
}

#pragma once
// The descriptive data of cells as tab-delimited text: names, the sleep and
// water flags and the map colour, one line per cell. Interiors are found by
// their name (field 2, which the export writes escaped like the name field so
// that a tab or line break in a name cannot break its line), exteriors by
// their grid position.
//
// Interior line: "CELL", name (the key), name, no sleeping (0x04), has water (0x02).
// Exterior line: "CELL", grid X, grid Y, name, no sleeping (0x04), map colour
// set (0x40), map colour red, green, blue.

// Every interior (exterior) cell of the store, in list order; with
// modifiedOnly those marked modified. Nothing happens when the file cannot
// be written.
void ExportInteriorCellData(const char* path, bool modifiedOnly);
void ExportExteriorCellData(const char* path, bool modifiedOnly);
// Updates the cells the lines name; every bad line is reported and skipped.
void ImportInteriorCellData(const char* path);
void ImportExteriorCellData(const char* path);

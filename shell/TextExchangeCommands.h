#pragma once
// The File menu's import and export commands of tab-delimited text: each kind
// of data registers its row (its three command ids, the word its file pickers
// name and its two functions). Import asks for a file to open, then imports
// it; "All" and "New" ask for a file to write, then export every record or
// only the new and changed ones. A cancelled picker does nothing.
#include "platform/WinTypes.h"

struct TextExchange {
    int importCommand = 0;
    int exportAllCommand = 0;
    int exportNewCommand = 0;
    const char* dialogWord = ""; // "Select <word> Import File", "Select <word> Export File"
    void (*importFile)(const char* path) = nullptr;
    void (*exportFile)(const char* path, bool newOnly) = nullptr;
};

// Registers the row's three main window commands (they go on to the default
// frame procedure afterwards).
void RegisterTextExchange(const TextExchange& row);
// The registered row of the import command, or null.
const TextExchange* FindTextExchange(int importCommand);

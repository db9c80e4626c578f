/*
 * Runs the import and export commands through a table of rows. RegisterTextExchange stores a row
 * and ties its command ids to one shared handler, which finds the row again by id, asks for a file
 * and calls the row's function.
 */
#include "shell/TextExchangeCommands.h"

#include "dialogs/FilePickers.h"
#include "platform/ui/WinUser.h"
#include "records/ScratchBuffers.h"
#include "shell/MainCommands.h"

#include <string>
#include <vector>

namespace {

std::vector<TextExchange>& Rows() {
    // Built on first use, so a row can be registered however early the call comes.
    static std::vector<TextExchange> rows;
    return rows;
}

const TextExchange* RowOf(int command) {
    for (const TextExchange& row : Rows())
        if (row.importCommand == command || row.exportAllCommand == command ||
            row.exportNewCommand == command)
            return &row;
    return nullptr;
}

bool TextExchangeCommand(win::HWND frame, win::WPARAM wParam, win::LPARAM) {
    const int command = win::LOWORD(wParam);
    const TextExchange* row = RowOf(command);
    if (!row) return true;
    const bool import = command == row->importCommand;
    const std::string title =
        std::string("Select ") + row->dialogWord + (import ? " Import File" : " Export File");
    if (!SelectTextFile(frame, ".", title.c_str(), import)) return true;
    // The picker's result lives in a scratch buffer the work may use again.
    const std::string path = ScratchBuffers::Buffer1();
    if (import) {
        // A row without the function needed still shows the picker, then does nothing.
        if (row->importFile) row->importFile(path.c_str());
    } else if (row->exportFile) {
        row->exportFile(path.c_str(), command == row->exportNewCommand);
    }
    return true;
}

} // namespace

// The pointer leads into the vector, so a later registration that makes it grow leaves the pointer
// invalid.
const TextExchange* FindTextExchange(int importCommand) {
    for (const TextExchange& row : Rows())
        if (row.importCommand == importCommand) return &row;
    return nullptr;
}

void RegisterTextExchange(const TextExchange& row) {
    bool replaced = false;
    // Registering the same import and export-all pair again replaces the row instead of adding a
    // second one.
    for (TextExchange& known : Rows())
        if (known.importCommand == row.importCommand && known.exportAllCommand == row.exportAllCommand) {
            known = row;
            replaced = true;
        }
    if (!replaced) Rows().push_back(row);
    // An id of 0 means the row has no such command.
    for (int command : {row.importCommand, row.exportAllCommand, row.exportNewCommand})
        if (command) RegisterMainCommand(command, &TextExchangeCommand);
}

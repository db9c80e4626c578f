/*
 * Keeps one query shared by all dialogs; setting it returns the previous one so a caller can
 * restore it, and null makes every control count as present again.
 */
#include "records/DialogControlPresence.h"

namespace {
DialogControlQuery controlQuery = nullptr;
}

bool DialogHasControl(win::HWND dialog, int id) {
    return !controlQuery || controlQuery(dialog, id);
}

DialogControlQuery SetDialogControlQuery(DialogControlQuery query) {
    const DialogControlQuery previous = controlQuery;
    controlQuery = query;
    return previous;
}

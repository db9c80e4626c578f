/*
 * Holds one shared table of hooks, replaced whole; the former one is returned.
 */
#include "dialogs/DialogHooks.h"

namespace {
DialogHooks hooks;
}

DialogHooks SetDialogHooks(const DialogHooks& next) {
    const DialogHooks previous = hooks;
    hooks = next;
    return previous;
}

const DialogHooks& GetDialogHooks() {
    return hooks;
}

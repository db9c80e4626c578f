/*
 * Keeps one program-wide set of callbacks, null at first; setting returns the replaced set for
 * restoring.
 */
#include "dialogs/ObjectDialogHooks.h"

namespace {
ObjectDialogHooks hooks;
}

ObjectDialogHooks SetObjectDialogHooks(const ObjectDialogHooks& next) {
    const ObjectDialogHooks previous = hooks;
    hooks = next;
    return previous;
}

const ObjectDialogHooks& GetObjectDialogHooks() {
    return hooks;
}

/*
 * Holds one replaceable function pointer to which open requests are forwarded; while it is null, a
 * request gives a null window.
 */
#include "records/EditDialogHooks.h"

namespace {
EditDialogOpener opener = nullptr;
}

EditDialogOpener SetEditDialogOpener(EditDialogOpener next) {
    const EditDialogOpener previous = opener;
    opener = next;
    return previous;
}

win::HWND OpenEditDialog(win::HWND owner, std::uint32_t tag, VRK3Object* object, VRK3Object* reference,
                         void* placement) {
    return opener ? opener(owner, tag, object, reference, placement) : nullptr;
}

/*
 * Moves the persistent and blocked flags between a record and its edit dialog, with the blocked
 * flag also deciding which controls can be used.
 */
#include "objects/ObjectDialogFlags.h"

#include "records/DialogControls.h"
#include "records/VRK3Object.h"

namespace ObjectDialogFlags {

void Fill(VRK3Object* record, win::HWND dialog) {
    DialogSetChecked(dialog, DialogControl::Persistent, record->IsPersistent());
    FillBlocked(record, dialog);
}

void FillBlocked(VRK3Object* record, win::HWND dialog) {
    DialogSetChecked(dialog, DialogControl::Blocked, record->IsBlocked());
    if (record->IsBlocked()) {
        // This must come first: it disables the child controls, and the calls below turn three
        // back on.
        EnableChildControls(dialog, false);
        DialogEnableControl(dialog, DialogControl::Blocked, true);
        DialogSetChecked(dialog, DialogControl::Blocked, true);
        DialogEnableControl(dialog, DialogControl::Cancel, true);
        DialogEnableControl(dialog, DialogControl::OK, true);
    }
}

void Read(VRK3Object* record, win::HWND dialog) {
    const bool persistent = DialogIsChecked(dialog, DialogControl::Persistent);
    // Compares with the record's old value, so it must run before SetPersistent. A box that was
    // already ticked gives no warning.
    if (persistent && !record->IsPersistent()) WarnPersistentMaster(record);
    record->SetPersistent(persistent);
    ReadBlocked(record, dialog);
}

void ReadBlocked(VRK3Object* record, win::HWND dialog) {
    record->SetBlocked(DialogIsChecked(dialog, DialogControl::Blocked));
}

} // namespace ObjectDialogFlags

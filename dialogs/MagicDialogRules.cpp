/*
 * Checks and commits what a dialog for magic records holds. Number fields are clamped, and a row
 * whose effect has no range is put back to its first entry. CheckID decides from the typed ID
 * whether the dialog stays open, writes the edited record or makes a new one; StoreNewRecord
 * registers a new record, and SwitchReferenceTo points a placed reference at one.
 */
#include "dialogs/MagicDialogRules.h"

#include "dialogs/DialogHooks.h"
#include "dialogs/DialogUtilities.h"
#include "dialogs/ObjectIDCheck.h"
#include "objects/EffectRows.h"
#include "objects/MagicEffectTables.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "records/BoundObject.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/ObjectIDMap.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "world/VRK3Reference.h"

#include <cstdio>
#include <strings.h>

using namespace win;

namespace MagicDialog {

namespace {
constexpr int RowCount = 8;
// This is 2 to the power 31, which a float holds exactly; 2147483647 would round up to the same
// value.
constexpr float WholeMax = 2147483648.0f;
constexpr std::uint32_t AnyRange = EffectAllowsSelf | EffectAllowsTouch | EffectAllowsTarget;
} // namespace

void ClampWhole(HWND dialog, int id) {
    if (HWND edit = GetDlgItem(dialog, id)) ClampEditField(edit, 0, WholeMax, true);
}

// Control IDs run on by row, so row 3's duration is EffectRow::Duration + 3. Potion rows use one
// magnitude field in place of area, minimum and maximum.
void ClampRowFields(HWND dialog, bool potion) {
    for (int row = 0; row < RowCount; ++row) {
        ClampWhole(dialog, EffectRow::Duration + row);
        if (potion) {
            ClampWhole(dialog, EffectRow::PotionMagnitude + row);
            continue;
        }
        ClampWhole(dialog, EffectRow::Area + row);
        ClampWhole(dialog, EffectRow::MagnitudeMin + row);
        ClampWhole(dialog, EffectRow::MagnitudeMax + row);
    }
}

bool RefuseRangelessEffect(HWND dialog, int row, std::int32_t effect) {
    // A negative effect is not refused, and one of the three range flags is enough to pass.
    if (effect < 0 || (GetMagicEffectFlags(effect) & AnyRange) != 0) return false;
    MessageBoxA(
        dialog,
        "The effect you selected has no range defined.\nDefine a range for this effect before using it.",
        "Range Error", MB_OK);
    DialogSelectEntry(dialog, EffectRow::Effect + row, 0);
    return true;
}

std::string TypedID(HWND dialog) {
    char id[512] = {};
    GetDlgItemTextA(dialog, DialogControl::ID, id, sizeof id);
    return id;
}

IDOutcome CheckID(HWND dialog, VRK3Object* edited, const std::string& id) {
    if (id.empty()) {
        MessageBoxA(dialog, "All Objects must have an ID!", "No ID!", MB_OK);
        return IDOutcome::Stay;
    }
    if (!edited) return IDOutcome::CreateNew;
    // Case is ignored, so retyping "Fire" as "fire" is no rename and skips the test for a free ID.
    if (strcasecmp(edited->GetID(), id.c_str()) == 0) return IDOutcome::WriteEdited;
    if (!IsObjectIDFree(dialog, id.c_str())) return IDOutcome::Stay;
    char question[1200];
    std::snprintf(question, sizeof question,
                  "Old ID: %s New ID: %s\nYou have changed the object ID.\n\nCreate a new object?",
                  edited->GetID(), id.c_str());
    if (MessageBoxA(dialog, question, "Create New Object?", MB_YESNO | MB_ICONQUESTION) == IDYES)
        return IDOutcome::CreateNew;
    DataHandler* handler = DataHandler::Current();
    if (handler) {
        // Rename is given the record's present ID as the old key, so it has to run before the
        // record takes the new one.
        handler->MarkObjectUsersModified(edited);
        handler->GetObjectIDMap()->Rename(edited->GetID(), id.c_str());
    }
    return IDOutcome::WriteEdited;
}

bool StoreNewRecord(HWND dialog, VRK3Object* record) {
    DataHandler* handler = DataHandler::Current();
    // The ID is tested before anything is registered, so after a false result the record has
    // joined nothing and is still the caller's.
    if (!handler || !IsObjectIDFree(dialog, record->GetID())) return false;
    record->SetFlag8(true);
    record->SetModified(true);
    handler->StoreObject(record);
    if (GetDialogHooks().addObjectToObjectWindow) GetDialogHooks().addObjectToObjectWindow(record);
    if (ObjectWindowOpen) SendMessageA(ObjectWindow, EditorMessage::RedrawObjectList, 0, 0);
    return true;
}

void SwitchReferenceTo(VRK3Reference* reference, VRK3Object* created) {
    auto* base = dynamic_cast<BoundObject*>(created);
    if (!reference || !base) return;
    // Copying the whole placement keeps its other fields as they were; only the base object
    // differs.
    VRK3Reference::Placement block = *reference->GetPlacement();
    block.baseObject = base;
    // Releases the reference's scene node (built again with the new model)
    // and moves its use to the new record.
    reference->SetBaseObject(&block);
    // The reference now names another record: it, its cell and its new base
    // are to be saved.
    reference->MarkModified();
    if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
    if (CellViewOpen) SendMessageA(CellViewWindow, EditorMessage::RefillReferenceList, 0, 0);
}

} // namespace MagicDialog

// OK and Cancel of the object edit dialog: the ID rules (an ID is required
// and unique; a changed ID either renames the record or makes a new one),
// writing the fields into the record, and the notices to the other windows.
#include "dialogs/DialogHooks.h"
#include "dialogs/ObjectDialogState.h"
#include "dialogs/ObjectIDCheck.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "objects/VRK3Race.h"
#include "records/AnimatedObject.h"
#include "records/BoundObject.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/ObjectIDMap.h"
#include "records/VRK3Object.h"
#include "world/VRK3Reference.h"

#include <cstdio>
#include <string>
#include <strings.h>

using namespace win;

namespace {

constexpr int IDLength = 511;

std::string DialogID(HWND dialog) {
    char id[IDLength + 1] = {};
    GetDlgItemTextA(dialog, DialogControl::ID, id, sizeof id);
    return id;
}

bool SameID(const char* a, const char* b) {
    return strcasecmp(a ? a : "", b ? b : "") == 0;
}

void NotifyObjectWindow(UINT message) {
    if (ObjectWindowOpen) SendMessageA(ObjectWindow, message, 0, 0);
}

// "Create a new object?": Yes makes a copy under the new ID, No renames.
bool AskCreateNew(HWND dialog, const char* oldID, const std::string& newID) {
    char question[1200];
    std::snprintf(question, sizeof question,
                  "Old ID: %s New ID: %s\nYou have changed the object ID.\n\nCreate a new object?", oldID,
                  newID.c_str());
    return MessageBoxA(dialog, question, "Create New Object?", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The record takes the new ID everywhere it is known by ID, and every record
// that uses it is marked to be saved.
void Rename(VRK3Object* object, const std::string& id) {
    DataHandler* handler = DataHandler::Current();
    const std::string old = object->GetID();
    if (handler) handler->GetObjectIDMap()->Rename(old.c_str(), id.c_str());
    object->SetID(id.c_str());
    object->SetModified(true);
    if (handler) handler->MarkObjectUsersModified(object);
}

// Steps 2 and 3: a changed ID. False while the dialog stays open.
bool HandleChangedID(HWND dialog, ObjectDialogState* state, const std::string& id) {
    const bool container = state->source && state->tagToCreate == 0 && state->IsContainerCopy();
    VRK3Object* stored = container ? state->source : state->edited;
    if (!stored || state->tagToCreate != 0 || SameID(stored->GetID(), id.c_str())) return true;
    if (container && !IsObjectIDFree(dialog, id.c_str())) return false;
    if (AskCreateNew(dialog, stored->GetID(), id)) {
        // The working copy becomes a new container; any other kind makes a
        // new record from the fields, the edited one staying as it was.
        state->tagToCreate = stored->GetTag();
        if (!container) state->source = stored;
        return true;
    }
    if (!container && !IsObjectIDFree(dialog, id.c_str())) return false;
    Rename(stored, id);
    return true;
}

bool ModelDiffers(VRK3Object* a, const char* model) {
    return !SameID(a->GetModel(), model);
}

// The stored record takes the model the working copy loaded.
void TakeModel(VRK3Object* stored, VRK3Object* copy) {
    if (!stored || !copy || !ModelDiffers(stored, copy->GetModel())) return;
    const std::string model = copy->GetModel();
    if (stored->IsAnimatedObject()) static_cast<AnimatedObject*>(stored)->ReleaseModel();
    stored->SetModel(model.c_str());
    if (stored->IsBoundObject()) static_cast<BoundObject*>(stored)->Rebuild3D(model.c_str());
}

// Step 4: editing in place.
void WriteInPlace(HWND dialog, ObjectDialogState* state) {
    if (state->IsContainerCopy() && state->source) {
        VRK3Object* stored = state->source;
        TakeModel(stored, state->modelCopy.get());
        state->edited->ReadDialog(dialog);
        if (GetDialogHooks().adjustContentUseCounts)
            GetDialogHooks().adjustContentUseCounts(stored, state->edited);
        stored->CopyFrom(state->edited, false);
        stored->SetModified(true);
        SendMessageA(ObjectWindow, EditorMessage::RedrawObjectList, 0, 0);
        return;
    }
    if (state->modelCopy) {
        TakeModel(state->edited, state->modelCopy.get());
        return;
    }
    char caption[IDLength + 1] = {};
    GetDlgItemTextA(dialog, DialogControl::ArtFile, caption, sizeof caption);
    if (!caption[0] || std::string(caption) == kNoModelCaption || !ModelDiffers(state->edited, caption))
        return;
    state->edited->SetModel(caption);
    if (state->edited->IsBoundObject()) static_cast<BoundObject*>(state->edited)->Rebuild3D(caption);
}

// Step 6: the new record, stored and shown in the Object Window. False while
// the dialog stays open.
bool CreateRecord(HWND dialog, ObjectDialogState* state, const std::string& id) {
    if (!IsObjectIDFree(dialog, id.c_str())) return false;
    DataHandler* handler = DataHandler::Current();
    VRK3Object* created = state->tagToCreate == ObjectTag::CONT && state->edited && state->IsContainerCopy()
                              ? state->edited
                              : MakeObjectOfKind(state->tagToCreate);
    if (!created || !handler) {
        if (created != state->edited) delete created;
        MessageBoxA(dialog, "This kind of object cannot be created.", "Object Dialog ERROR!", MB_ICONHAND);
        return false;
    }
    state->edited = created;
    created->ReadDialog(dialog);
    // The object list, the ID map and, for a light, the light list.
    handler->StoreObject(created);
    if (GetDialogHooks().addObjectToObjectWindow) GetDialogHooks().addObjectToObjectWindow(created);
    NotifyObjectWindow(EditorMessage::RedrawObjectList);
    return true;
}

VRK3Reference* ReferenceOf(ObjectDialogState* state) {
    return dynamic_cast<VRK3Reference*>(state->params.reference);
}

// Step 6d: the reference the dialog was opened for shows the new record,
// which takes the reference's use (and its contents' uses) from the old one.
void SwitchReferenceTo(ObjectDialogState* state, VRK3Object* created) {
    VRK3Reference* reference = ReferenceOf(state);
    auto* base = dynamic_cast<BoundObject*>(created);
    if (!reference || !base) return;
    BoundObject* old = reference->GetBase();
    if (created->GetTag() == ObjectTag::CONT && GetDialogHooks().adjustContentUseCounts)
        GetDialogHooks().adjustContentUseCounts(old, created);
    reference->SetModified(true);
    VRK3Reference::Placement block = *reference->GetPlacement();
    block.baseObject = base;
    // Releases the reference's scene node (built again with the new model)
    // and moves its use to the new record.
    reference->SetBaseObject(&block);
    state->params.object = created;
    if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
    if (CellViewOpen) SendMessageA(CellViewWindow, EditorMessage::RefillReferenceList, 0, 0);
}

// OK and Cancel: the placement the panel edited becomes the one a drag starts from.
void ApplyPlacement(ObjectDialogState* state) {
    if (VRK3Reference* reference = ReferenceOf(state)) {
        reference->ApplyPosition();
        reference->ApplyOrientation();
    }
}

void AfterWrite(ObjectDialogState* state) {
    NotifyObjectWindow(EditorMessage::ResortObjectList);
    VRK3Object* edited = state->edited;
    if (edited->GetTag() == ObjectTag::LIGH && edited->IsBoundObject())
        static_cast<BoundObject*>(edited)->Refresh3D();
    // The races' tables of body parts by slot follow the body part's choices.
    if (edited->GetTag() == ObjectTag::BODY) BuildRaceBodyParts(DataHandler::Current());
}

} // namespace

bool OnObjectDialogOK(HWND dialog, ObjectDialogState* state) {
    const std::string id = DialogID(dialog);
    if (id.empty()) {
        MessageBoxA(dialog, "All Objects must have an ID!", "No ID!", MB_OK);
        return false;
    }
    if (!HandleChangedID(dialog, state, id)) return false;
    if (!state->edited && state->tagToCreate == 0) {
        // Nothing to write into (a kind whose records cannot be made).
        DestroyWindow(dialog);
        return true;
    }
    if (state->tagToCreate == 0) WriteInPlace(dialog, state);
    if (state->tagToCreate != 0) {
        if (!CreateRecord(dialog, state, DialogID(dialog))) return false;
        SwitchReferenceTo(state, state->edited);
    } else if (VRK3Reference* reference = ReferenceOf(state)) {
        // The reference, its cell and its base object are to be saved.
        reference->MarkModified();
    }
    // The record reads the fields (a new one a second time); an enchantment
    // it holds counts its use itself.
    state->edited->ReadDialog(dialog);
    AfterWrite(state);
    ApplyPlacement(state);
    // A new container is the store's now, no longer the dialog's.
    if (state->tagToCreate == ObjectTag::CONT) state->edited = nullptr;
    DestroyWindow(dialog);
    return true;
}

void OnObjectDialogCancel(HWND dialog, ObjectDialogState* state) {
    // What the panel wrote to the reference stays.
    ApplyPlacement(state);
    DestroyWindow(dialog);
}

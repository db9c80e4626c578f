/*
 * Keeps the ID combos of record dialogs in step with their records and answers questions that
 * arise while a definition is edited. An entry carries its record's address as item data, so
 * lookup goes by that address while the text, with its state marks, may change at any time. New
 * IDs are checked against the current data handler, and race or class use is found by walking the
 * object store's NPCs. The remaining helpers fill name lists, translate list view requests and
 * keep one modeless window per handle variable.
 */
#include "dialogs/DefinitionDialogs.h"

#include "objects/VRK3Class.h"
#include "objects/VRK3Race.h"
#include "platform/AsciiCase.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/EnterString.h"
#include "records/ObjectList.h"
#include "records/ObjectTypes.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/VRK3Object.h"

#include <cstdio>

using namespace win;

namespace DefinitionDialog {

namespace {
constexpr std::uint32_t TagDIAL = MakeTag("DIAL");
constexpr std::uint32_t MaxIDLength = 31;
constexpr std::uint32_t TagNPC_ = MakeTag("NPC_");

// An NPC refers to its race and class by ID until the store resolves them.
template <typename Uses> bool AnyNPC(Uses uses) {
    DataHandler* handler = DataHandler::Current();
    // Without a data handler or an object list the walk is empty, so the answer is false.
    ObjectList* objects = handler ? handler->GetObjects() : nullptr;
    for (VRK3Object* object = objects ? objects->First() : nullptr; object; object = ObjectList::Next(object))
        if (object->GetTag() == TagNPC_ && uses(object)) return true;
    return false;
}
} // namespace

// A null ID gives empty text and a null record gives the bare ID. A record "Guard" that is both
// modified and deleted reads "Guard * D".
std::string EntryText(const char* id, const VRK3Form* record) {
    std::string text = id ? id : "";
    if (record && record->IsModified()) text += " *";
    if (record && record->IsDeleted()) text += " D";
    return text;
}

int AddEntry(HWND dialog, int combo, const char* id, VRK3Form* record) {
    return DialogAddEntry(dialog, combo, EntryText(id, record).c_str(),
                          reinterpret_cast<std::intptr_t>(record));
}

bool RefreshEntry(HWND dialog, int combo, const char* id, VRK3Form* record) {
    return ReplaceEntryOf(dialog, combo, reinterpret_cast<std::intptr_t>(record), EntryText(id, record));
}

// The first entry with this data is deleted and added anew, so a sorted combo may place it
// elsewhere. The selection is not restored here; a caller that needs it must select again, as
// SwitchEntry does.
bool ReplaceEntryOf(HWND dialog, int combo, std::intptr_t data, const std::string& text) {
    const int count = DialogGetEntryCount(dialog, combo);
    for (int index = 0; index < count; ++index) {
        if (DialogGetEntryData(dialog, combo, index) != data) continue;
        SendDlgItemMessageA(dialog, combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
        DialogAddEntry(dialog, combo, text.c_str(), data);
        return true;
    }
    return false;
}

void ReplaceEntryAt(HWND dialog, int combo, int index, const std::string& text, VRK3Form* record) {
    // CB_INSERTSTRING takes -1 as "append at the end", so a missing position has to stop here.
    if (index < 0) return;
    const LRESULT at = SendDlgItemMessageA(dialog, combo, CB_INSERTSTRING, static_cast<WPARAM>(index),
                                           reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) return;
    SendDlgItemMessageA(dialog, combo, CB_SETITEMDATA, static_cast<WPARAM>(at),
                        reinterpret_cast<LPARAM>(record));
    // The insertion pushed the old entry down by one: new text put at 3 leaves the old entry at 4,
    // which is the one deleted. Inserting by position also bypasses the combo's sorting.
    SendDlgItemMessageA(dialog, combo, CB_DELETESTRING, static_cast<WPARAM>(at + 1), 0);
    SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

bool AskNewID(HWND dialog, const char* caption, bool topicMayShare, std::string* id) {
    EnterStringLimit = MaxIDLength;
    // The answer is read from this shared buffer after the dialog, so text left from an earlier
    // use is cleared first.
    ScratchBuffers::Buffer1()[0] = 0;
    if (!RunEnterStringDialog(dialog, caption)) return false;
    *id = std::string(ScratchBuffers::Buffer1()).substr(0, MaxIDLength);
    // The caller's string is already overwritten here, so after false it may hold an empty or a
    // rejected ID.
    if (id->empty()) return false;
    DataHandler* handler = DataHandler::Current();
    const std::uint32_t tag = handler ? handler->GetTypeOfID(id->c_str()) : 0;
    // A type of 0 counts as a free ID; that is also the result when there is no data handler to
    // ask.
    if (tag == 0 || (topicMayShare && tag == TagDIAL)) return true;
    const char* kind = GetObjectTypeName(tag);
    char text[256];
    if (kind)
        std::snprintf(text, sizeof text, "Objects ID is not unique!\nPrevious object is type %s.", kind);
    else
        std::snprintf(text, sizeof text, "Objects ID is not unique!\nPrevious object type is unknown.");
    MessageBoxA(dialog, text, "Object ID Error", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool IsRaceUsedByNPC(VRK3Race* race) {
    if (!race) return false;
    // A match by address covers a resolved NPC. The ID comparison, which ignores case, covers one
    // that still holds only the name.
    return AnyNPC([race](VRK3Object* npc) {
        const char* id = npc->GetRaceID();
        return npc->GetRace() == race || (id && platform::EqualsNoCase(id, race->GetRecordID()));
    });
}

bool IsClassUsedByNPC(VRK3Class* aClass) {
    if (!aClass) return false;
    return AnyNPC([aClass](VRK3Object* npc) {
        const char* id = npc->GetClassID();
        return npc->GetClass() == aClass || (id && platform::EqualsNoCase(id, aClass->GetRecordID()));
    });
}

void FillNames(HWND dialog, int id, const char* (*name)(std::int32_t), int count, bool withEmpty) {
    DialogResetContent(dialog, id);
    // The value -1 lies outside the index range, so the empty entry cannot be confused with name
    // 0. With a count of 3 the item data are -1, 0, 1 and 2.
    if (withEmpty) DialogAddEntry(dialog, id, "", -1);
    for (int index = 0; index < count; ++index)
        DialogAddEntry(dialog, id, name(index), index);
}

bool SwitchEntry(HWND dialog, int combo, int deleteButton, const std::function<void()>& applyShown,
                 std::intptr_t* chosen) {
    const int index = DialogGetSelectedEntry(dialog, combo);
    DialogEnableControl(dialog, deleteButton, index >= 0);
    // Without a selection `chosen` stays unwritten and `applyShown` does not run.
    if (index < 0) return false;
    *chosen = DialogGetEntryData(dialog, combo, index);
    applyShown();
    // Selecting by data is needed because the index read above may be stale: an entry chosen at 4
    // can stand at 5 once the shown record's entry has moved.
    DialogSelectEntryByData(dialog, combo, *chosen);
    return true;
}

DialogListItemRequest RequestOf(NMLVDISPINFOA* info) {
    DialogListItemRequest request;
    request.data = info->item.lParam;
    request.column = info->item.iSubItem;
    // Text counts as wanted only if there is a buffer with room. The request points at the list
    // view's own buffer, so text written there needs no copying back and Answer passes on just the
    // image.
    request.wantsText = (info->item.mask & LVIF_TEXT) != 0 && info->item.pszText && info->item.cchTextMax > 0;
    request.text = info->item.pszText;
    request.textSize = info->item.cchTextMax;
    request.wantsImage = (info->item.mask & LVIF_IMAGE) != 0;
    return request;
}

void Answer(NMLVDISPINFOA* info, const DialogListItemRequest& request) {
    // A negative image index means no picture was chosen, and the item's field is left as it was.
    if (request.wantsImage && request.image >= 0) info->item.iImage = request.image;
}

HWND OpenSingle(HWND& window, int templateId, DLGPROC procedure, HWND owner) {
    if (window && IsWindow(window)) {
        ShowWindow(window, SW_SHOW);
        SetActiveWindow(window);
        return window;
    }
    // A handle of a window that is gone is dropped before the creation, so a failed attempt does
    // not return it.
    window = nullptr;
    HWND opened = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(templateId), owner, procedure, 0);
    // The dialog procedure already runs during creation and may destroy the window, hence the
    // second check.
    if (opened && IsWindow(opened)) {
        window = opened;
        ShowWindow(opened, SW_SHOW);
    }
    return window;
}

} // namespace DefinitionDialog

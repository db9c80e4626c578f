/*
 * Runs the one modeless dialog that edits region records: ID, name, map colour, weather chances,
 * sleep creature and sounds. Edits go into the region as they are made; no later step applies or
 * cancels them. SelectionChanged loads the chosen region into the controls, the handlers write
 * changes back, and MarkRegionEdited flags the region and refreshes its entry. The busy flag tells
 * the dialog's own control updates from the user's edits. Sounds arrive in two steps: a hook
 * stores the dragged records, then the drop message adds them. InstallRegionsDialog registers the
 * command and the hook.
 */
#include "shell/RegionsDialog.h"

#include "dialogs/DialogHooks.h"
#include "dialogs/ListRows.h"
#include "dialogs/ObjectIDCheck.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/EnterString.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/RecordKinds.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "shell/CellDialogControls.h"
#include "shell/MainCommands.h"
#include "shell/RegionPainter.h"
#include "shell/ShellState.h"
#include "world/VRK3Region.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace win;
namespace C = RegionsControl;

namespace {

constexpr CellColorGroup kMapColor{
    {C::Red, C::Green, C::Blue}, {C::RedSpin, C::GreenSpin, C::BlueSpin}, C::SelectColor, C::Swatch};
constexpr std::uint32_t kTagLEVC = MakeTag("LEVC");
constexpr std::uint32_t kTagSOUN = MakeTag("SOUN");
// A sound dropped onto the list starts at an even chance.
constexpr int kDroppedSoundChance = 50;
// Region IDs and names fit 32 bytes with their terminator.
constexpr std::uint32_t kTextLimit = VRK3Region::IDSize - 1;

// What is disabled while the store has no region, until "New" makes one.
constexpr int kRegionControls[] = {C::Red,       C::Green,    C::Blue,        C::RedSpin,
                                   C::GreenSpin, C::BlueSpin, C::SelectColor, C::RegionPaint,
                                   C::ChangeID,  C::Delete,   C::Name,        C::Sounds};

struct RegionsDlgState {
    // Borrowed from the region list. Null while no region is selected, which is checked before an
    // edit handler runs.
    VRK3Region* current = nullptr;
    // Set while the dialog fills its own controls: their change
    // notifications are not edits.
    bool busy = false;
};

// Null while no dialog is open. OpenRegionsDialog uses it to bring an open dialog forward instead
// of making a second one.
HWND regionsWindow = nullptr;
// The sounds of the last drag out of the Sounds dialog, taken by a drop.
std::vector<VRK3Form*> draggedRecords;

RegionsDlgState* StateOf(HWND dialog) {
    return reinterpret_cast<RegionsDlgState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

DataHandler* Handler() {
    return TheDataHandler ? TheDataHandler : DataHandler::Current();
}

LinkList* RegionList(DataHandler* handler) {
    return handler ? handler->GetRecordList(DataHandler::Regions) : nullptr;
}

// A region "Coast" that is both modified and deleted reads "Coast * DELETED".
std::string EntryText(VRK3Region* region) {
    std::string text = region->GetID();
    if (region->IsModified()) text += " *";
    if (region->IsDeleted()) text += " DELETED";
    return text;
}

HWND SoundList(HWND dialog) {
    return GetDlgItem(dialog, C::Sounds);
}

void ShowChanceCaption(HWND dialog, const VRK3Region& region) {
    SetDlgItemTextA(dialog, C::ChanceGroup, WeatherChanceCaption(region.GetChanceShortfall()).c_str());
}

// The rows follow the region's own list, whose order is the priority. They carry pointers to the
// sound entries, and SoundListText supplies the text, so the list has to be refilled after an
// entry is deleted or moved.
void FillSoundList(HWND list, VRK3Region& region) {
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    LinkList& sounds = region.GetSounds();
    for (LinkListNode* node = sounds.Head(); node; node = node->next)
        ListRows::Append(list, reinterpret_cast<LPARAM>(node->item));
}

// Setting these fields sends EN_CHANGE back to OnCommand. The caller must have set busy, or
// loading a region would count as editing it.
void FillDialog(HWND dialog, VRK3Region& region) {
    SetDlgItemTextA(dialog, C::Name, region.GetName());
    for (int i = 0; i < VRK3Region::WeatherCount; ++i)
        SetDlgItemInt(dialog, C::FirstChance + i, region.GetWeatherChance(i), FALSE);
    VRK3Form* creature = region.GetSleepCreature();
    SelectCellDialogEntry(dialog, C::SleepCreature, creature ? creature->GetID() : nullptr);
    ShowChanceCaption(dialog, region);
    SetCellColorFields(dialog, kMapColor, region.GetMapColor());
    SendMessageA(dialog, EditorMessage::PaintSwatch, C::Swatch, static_cast<LPARAM>(region.GetMapColor()));
    FillSoundList(SoundList(dialog), region);
}

// Busy ends up false whatever it was before, so a caller with more controls to fill has to set it
// again. With nothing selected, current becomes null and the controls keep their old contents.
void SelectionChanged(HWND dialog, RegionsDlgState& s) {
    s.busy = true;
    s.current = static_cast<VRK3Region*>(SelectedCellDialogRecord(dialog, C::RegionList));
    if (s.current) FillDialog(dialog, *s.current);
    s.busy = false;
}

// The region marked modified and its entry written again; unless forced,
// only the first edit of an unmodified region touches the list.
void MarkRegionEdited(HWND dialog, RegionsDlgState& s, VRK3Region* region, bool force) {
    // After the first edit the entry already carries its " *", and most edits change nothing else
    // in it. A new ID or a changed deleted flag does alter the text of a modified region, which is
    // what force is for.
    if (!region || (region->IsModified() && !force)) return;
    region->SetModified(true);
    const auto index = SendDlgItemMessageA(dialog, C::RegionList, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    const std::string text = EntryText(region);
    // A combo box has no message to change an entry's text, so the entry is deleted and inserted
    // again at the same index. Its record pointer goes with the old entry and must be attached
    // again before SelectionChanged reads it.
    SendDlgItemMessageA(dialog, C::RegionList, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendDlgItemMessageA(dialog, C::RegionList, CB_INSERTSTRING, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text.c_str()));
    SendDlgItemMessageA(dialog, C::RegionList, CB_SETITEMDATA, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(region));
    SendDlgItemMessageA(dialog, C::RegionList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the region is loaded by a direct call. This refills
    // the controls, the sound list included.
    SelectionChanged(dialog, s);
}

void EnableRegionControls(HWND dialog, bool enable) {
    for (int id : kRegionControls)
        EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
    for (int i = 0; i < VRK3Region::WeatherCount; ++i)
        EnableWindow(GetDlgItem(dialog, C::FirstChance + i), enable ? TRUE : FALSE);
}

BOOL OnInit(HWND dialog) {
    auto* s = new RegionsDlgState();
    // Stored before any control is touched, because their notifications reach RegionsDlgProc while
    // this function still runs.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
    regionsWindow = dialog;
    DataHandler* handler = Handler();
    s->busy = true;
    // The limit does not count the terminator: a 32-byte field takes 31 typed characters.
    SendDlgItemMessageA(dialog, C::Name, EM_LIMITTEXT, kTextLimit, 0);
    HWND sounds = SoundList(dialog);
    SendMessageA(sounds, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    ListRows::AddColumn(sounds, "Chance", 50, LVCFMT_LEFT);
    ListRows::AddColumn(sounds, "Priority", 50, LVCFMT_LEFT);
    ListRows::AddColumn(sounds, "Sound ID", 250, LVCFMT_LEFT);
    // The empty entry with a null record stands for no sleep creature. Choosing it later passes
    // null to SetSleepCreature.
    AddCellDialogEntry(dialog, C::SleepCreature, "", nullptr);
    if (ObjectList* objects = handler ? handler->GetObjects() : nullptr)
        for (VRK3Object* object = objects->First(); object; object = ObjectList::Next(object))
            if (object->GetTag() == kTagLEVC)
                AddCellDialogEntry(dialog, C::SleepCreature, object->GetID(), object);
    SendDlgItemMessageA(dialog, C::SleepCreature, CB_SETCURSEL, 0, 0);
    LinkList* regions = RegionList(handler);
    // With no regions current stays null, so the edit handlers have nothing to write to, and the
    // chance fields are set to 0.
    if (!regions || regions->Count() == 0) {
        EnableRegionControls(dialog, false);
        for (int i = 0; i < VRK3Region::WeatherCount; ++i)
            SetDlgItemInt(dialog, C::FirstChance + i, 0, FALSE);
    } else {
        for (LinkListNode* node = regions->Head(); node; node = node->next)
            if (auto* region = node->As<VRK3Region>())
                AddCellDialogEntry(dialog, C::RegionList, EntryText(region).c_str(), region);
        SendDlgItemMessageA(dialog, C::RegionList, CB_SETCURSEL, 0, 0);
        SelectionChanged(dialog, *s);
    }
    s->busy = false;
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
}

// Runs when the name field loses the focus rather than at each keystroke. A click on the region
// list takes the focus first, so the name still goes to the region it was typed for.
void OnNameDone(HWND dialog, RegionsDlgState& s) {
    char name[VRK3Region::IDSize + 1] = {};
    GetDlgItemTextA(dialog, C::Name, name, sizeof name);
    // Leaving the field without changing the name must not mark the region modified.
    if (std::string(name) == s.current->GetName()) return;
    s.current->SetName(name);
    MarkRegionEdited(dialog, s, s.current, false);
}

void OnChanceChanged(HWND dialog, RegionsDlgState& s, int index) {
    BOOL number = FALSE;
    const UINT typed = GetDlgItemInt(dialog, C::FirstChance + index, &number, FALSE);
    // An empty field or text that is no number counts as 0, and a larger number is cut to
    // MaxChance: typing 150 keeps 100.
    const int value = !number ? 0 : typed > UINT(VRK3Region::MaxChance) ? VRK3Region::MaxChance : int(typed);
    const bool changed = s.current->SetWeatherChance(index, value);
    // A chance above 100 shows what is kept.
    if (number && typed != s.current->GetWeatherChance(index)) {
        // Writing the field sends another EN_CHANGE; busy keeps it from coming back here as an
        // edit.
        s.busy = true;
        SetDlgItemInt(dialog, C::FirstChance + index, s.current->GetWeatherChance(index), FALSE);
        s.busy = false;
    }
    // The caption depends on all the chances together, so it is renewed even when the region was
    // marked modified long ago and MarkRegionEdited reloads nothing.
    ShowChanceCaption(dialog, *s.current);
    if (changed) MarkRegionEdited(dialog, s, s.current, false);
}

void OnColorChanged(HWND dialog, RegionsDlgState& s) {
    ClampCellColorFields(dialog, kMapColor);
    const std::uint32_t color = PackCellColor(dialog, kMapColor);
    // Fields rewritten with the same colour end here and leave the region unmarked.
    if (color == s.current->GetMapColor()) return;
    s.current->SetMapColor(color);
    MarkRegionEdited(dialog, s, s.current, false);
}

void OnNew(HWND dialog, RegionsDlgState& s) {
    DataHandler* handler = Handler();
    LinkList* regions = RegionList(handler);
    if (!regions) return;
    // The shared buffer carries text into the dialog and its answer out again. Emptied here, it
    // gives a new region no ID to start from.
    ScratchBuffers::Buffer1()[0] = '\0';
    EnterStringLimit = kTextLimit;
    if (!RunEnterStringDialog(dialog, "New Region")) return;
    // Copied at once, since the shared buffer may be written again by whoever uses it next.
    const std::string id = ScratchBuffers::Buffer1();
    if (!IsObjectIDFree(dialog, id.c_str())) return;
    // The paint button stands for the whole group, which is switched together. If it is disabled,
    // the store had no region until now.
    if (!IsWindowEnabled(GetDlgItem(dialog, C::RegionPaint))) EnableRegionControls(dialog, true);
    auto* region = new VRK3Region();
    region->SetID(id.c_str());
    // Marked before the entry text is built, so the new entry shows its " *" from the start.
    region->SetModified(true);
    regions->Append(region);
    const int index = AddCellDialogEntry(dialog, C::RegionList, EntryText(region).c_str(), region);
    SendDlgItemMessageA(dialog, C::RegionList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SelectionChanged(dialog, s);
}

void OnChangeID(HWND dialog, RegionsDlgState& s) {
    DataHandler* handler = Handler();
    if (!handler) return;
    // The dialog starts from the present ID, unlike in OnNew, where it starts empty.
    std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, "%s", s.current->GetID());
    EnterStringLimit = kTextLimit;
    if (!RunEnterStringDialog(dialog, "New Region Name")) return;
    const std::string id = ScratchBuffers::Buffer1();
    // A taken ID is refused before anything changes, so neither the region nor its cells are
    // marked.
    if (handler->FindRegion(id.c_str())) {
        char text[128];
        std::snprintf(text, sizeof text, "Region '%s' already exists.", id.c_str());
        MessageBoxA(dialog, text, "Region Naming Error", MB_OK);
        return;
    }
    s.current->SetID(id.c_str());
    s.current->SetModified(true);
    // The cells write their region's ID.
    s.current->MarkCellsModified(handler);
    // Forced, because the region is modified by now and an unforced call would return with the old
    // ID still in the list.
    MarkRegionEdited(dialog, s, s.current, true);
}

// Left and Right move the focused sound up or down the priorities.
void MoveSound(HWND dialog, RegionsDlgState& s, int step) {
    HWND list = SoundList(dialog);
    const auto row =
        static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    // Left on row 2 gives 1, and the two sounds trade places. Left on row 0 gives -1 and Right on
    // the last row gives the row count; both change nothing.
    const int other = row + step;
    if (row < 0 || other < 0 || other >= ListRows::Count(list)) return;
    // The entries are swapped by pointer, read from the rows before the refill below replaces
    // them.
    s.current->GetSounds().SwapItems(reinterpret_cast<void*>(ListRows::DataOf(list, row)),
                                     reinterpret_cast<void*>(ListRows::DataOf(list, other)));
    FillSoundList(list, *s.current);
    ListRows::SelectOnly(list, other);
    MarkRegionEdited(dialog, s, s.current, false);
}

void DeleteSelectedSounds(HWND dialog, RegionsDlgState& s) {
    HWND list = SoundList(dialog);
    std::vector<VRK3RegionSound*> doomed;
    for (int row = ListRows::NextSelected(list, -1); row >= 0; row = ListRows::NextSelected(list, row))
        doomed.push_back(reinterpret_cast<VRK3RegionSound*>(ListRows::DataOf(list, row)));
    bool removed = false;
    for (VRK3RegionSound* entry : doomed) {
        // An entry that is not in the region's list is skipped, so only what the region holds is
        // removed and deleted.
        if (!entry || !s.current->GetSounds().Contains(entry)) continue;
        s.current->GetSounds().Remove(entry);
        delete entry;
        removed = true;
    }
    // The rows still point at the deleted entries. They are replaced before the list can ask for
    // their text.
    FillSoundList(list, *s.current);
    if (removed) MarkRegionEdited(dialog, s, s.current, false);
}

void SoundListText(RegionsDlgState& s, NMLVDISPINFOA* info) {
    auto* entry = reinterpret_cast<VRK3RegionSound*>(info->item.lParam);
    if (!entry || !s.current || !(info->item.mask & LVIF_TEXT)) return;
    switch (info->item.iSubItem) {
    case 0:
        ListRows::AnswerText(info, std::to_string(entry->chance));
        break;
    case 1:
        // The priority is not stored in the entry: it is the position in the region's list,
        // counted from 1, so the first sound shows 1.
        ListRows::AnswerText(info, std::to_string(s.current->GetSounds().IndexOf(entry) + 1));
        break;
    case 2:
        ListRows::AnswerText(info, entry->sound ? RecordLookupID(entry->sound) : "");
        break;
    default:
        break;
    }
}

void OnChanceTyped(HWND dialog, RegionsDlgState& s, const NMLVDISPINFOA* info) {
    HWND list = SoundList(dialog);
    auto* entry = reinterpret_cast<VRK3RegionSound*>(ListRows::DataOf(list, info->item.iItem));
    // The text is null when the user cancels the edit, and the chance then stays as it was.
    if (!info->item.pszText || !entry) return;
    // Text without a leading number reads as 0, and ClampChance brings other values into range.
    entry->chance = VRK3Region::ClampChance(std::atoi(info->item.pszText));
    ListRows::Redraw(list, info->item.iItem);
    MarkRegionEdited(dialog, s, s.current, false);
}

INT_PTR OnSoundListNotify(HWND dialog, RegionsDlgState& s, NMHDR* header) {
    switch (header->code) {
    case LVN_GETDISPINFOA:
        SoundListText(s, reinterpret_cast<NMLVDISPINFOA*>(header));
        return TRUE;
    case LVN_ENDLABELEDITA:
        if (s.current) OnChanceTyped(dialog, s, reinterpret_cast<const NMLVDISPINFOA*>(header));
        // The chance column's text is asked for again.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, FALSE);
        return TRUE;
    case LVN_KEYDOWN: {
        if (!s.current) return FALSE;
        const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
        HWND list = SoundList(dialog);
        if (key == VK_LEFT) MoveSound(dialog, s, -1);
        if (key == VK_RIGHT) MoveSound(dialog, s, 1);
        if (key == VK_DELETE) DeleteSelectedSounds(dialog, s);
        if (key == VK_F2) {
            // Label editing works on the first column, which here is the chance.
            const auto row = SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
            if (row >= 0) SendMessageA(list, LVM_EDITLABELA, static_cast<WPARAM>(row), 0);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Sounds dragged out of the Sounds dialog: each one the region lacks joins
// it at the lowest priority.
void OnSoundsDropped(HWND dialog, RegionsDlgState& s) {
    // Taken out of the shared list before anything else, so a second drop without a new drag adds
    // nothing, even if no region was selected the first time.
    const std::vector<VRK3Form*> records = std::move(draggedRecords);
    draggedRecords.clear();
    if (!s.current) return;
    bool added = false;
    // FindSound also sees the sounds added earlier in this loop, so a record dragged twice joins
    // the region once.
    for (VRK3Form* record : records)
        if (record && record->GetTag() == kTagSOUN && !s.current->FindSound(record)) {
            s.current->AddSound(record, kDroppedSoundChance);
            added = true;
        }
    if (added) MarkRegionEdited(dialog, s, s.current, false);
    // MarkRegionEdited reloads the list only on a region's first edit; later drops need this
    // refill to show the new sounds.
    FillSoundList(SoundList(dialog), *s.current);
}

bool OnCommand(HWND dialog, RegionsDlgState& s, int id, int code) {
    // The chance fields have consecutive IDs, so FirstChance + 2 belongs to weather index 2.
    if (id >= C::FirstChance && id < C::FirstChance + VRK3Region::WeatherCount) {
        if (code == EN_CHANGE && !s.busy && s.current) OnChanceChanged(dialog, s, id - C::FirstChance);
        return true;
    }
    if (IsCellColorField(kMapColor, id)) {
        if (code == EN_CHANGE && !s.busy && s.current) OnColorChanged(dialog, s);
        return true;
    }
    switch (id) {
    case C::RegionList:
        if (code == CBN_SELCHANGE) SelectionChanged(dialog, s);
        return true;
    case C::Name:
        if (code == EN_KILLFOCUS && !s.busy && s.current) OnNameDone(dialog, s);
        return true;
    case C::SleepCreature:
        if (code == CBN_SELCHANGE && !s.busy && s.current) {
            auto* creature = static_cast<VRK3Form*>(SelectedCellDialogRecord(dialog, C::SleepCreature));
            // Choosing the same creature again leaves the region unmarked.
            if (creature == s.current->GetSleepCreature()) return true;
            s.current->SetSleepCreature(creature);
            MarkRegionEdited(dialog, s, s.current, false);
        }
        return true;
    case C::SelectColor:
        if (s.current) ChooseCellColor(dialog, kMapColor);
        return true;
    case C::New:
        OnNew(dialog, s);
        return true;
    case C::ChangeID:
        if (s.current) OnChangeID(dialog, s);
        return true;
    case C::Delete:
        if (s.current) {
            // The button works as a switch: a second press takes the deletion back. The region
            // stays in the list, and the forced call adds or drops " DELETED" in its entry.
            s.current->SetDeleted(!s.current->IsDeleted());
            MarkRegionEdited(dialog, s, s.current, true);
        }
        return true;
    case C::RegionPaint:
        if (s.current) OpenRegionPainter(dialog);
        return true;
    case IDOK:
    case IDCANCEL:
        DestroyWindow(dialog);
        return true;
    default:
        return false;
    }
}

} // namespace

// A shortfall of 10 gives "Weather Chances - INVALID (+10) -" and one of -5 gives "(-5)". The plus
// sign is written in the format because %i adds none, while the minus comes with the number.
std::string WeatherChanceCaption(int shortfall) {
    char text[64];
    if (shortfall == 0) return "Weather Chances";
    std::snprintf(text, sizeof text,
                  shortfall < 0 ? "Weather Chances - INVALID (%i) -" : "Weather Chances - INVALID (+%i) -",
                  shortfall);
    return text;
}

HWND OpenRegionsDialog(HWND owner) {
    if (regionsWindow && IsWindow(regionsWindow)) {
        SetForegroundWindow(regionsWindow);
        return regionsWindow;
    }
    // Of the program, so that closing the editor closes it with the other windows.
    return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kRegionsTemplate), owner,
                              &RegionsDlgProc, 0);
}

HWND GetRegionsDialog() {
    return regionsWindow;
}

VRK3Region* GetRegionsDialogRegion(HWND dialog) {
    RegionsDlgState* s = dialog ? StateOf(dialog) : nullptr;
    return s ? s->current : nullptr;
}

INT_PTR RegionsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return OnInit(dialog);
    RegionsDlgState* s = StateOf(dialog);
    // Messages that arrive before WM_INITDIALOG or after WM_DESTROY find no state and get the
    // default handling.
    if (!s) return FALSE;
    switch (msg) {
    case WM_COMMAND:
        return OnCommand(dialog, *s, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header) return FALSE;
        if (header->code == UDN_DELTAPOS) {
            if (!s->busy)
                StepCellColorField(dialog, kMapColor, static_cast<int>(header->idFrom),
                                   reinterpret_cast<const NMUPDOWN*>(header)->iDelta);
            return TRUE;
        }
        return header->idFrom == C::Sounds ? OnSoundListNotify(dialog, *s, header) : FALSE;
    }
    case EditorMessage::DropObjects:
        OnSoundsDropped(dialog, *s);
        return TRUE;
    case WM_PAINT:
        // Painted from the region rather than from the colour fields; without a region the swatch
        // is black.
        FillCellColorSwatch(dialog, C::Swatch, s->current ? s->current->GetMapColor() : 0);
        return FALSE;
    case EditorMessage::PaintSwatch:
        // A dialog procedure's return value only says that the message was handled. The sender's
        // result travels in DWLP_MSGRESULT.
        SetWindowLongPtrA(
            dialog, DWLP_MSGRESULT,
            FillCellColorSwatch(dialog, static_cast<int>(wParam), static_cast<std::uint32_t>(lParam)));
        return TRUE;
    case WM_DESTROY:
        // Cleared before the delete, so that a message arriving while the window is torn down
        // finds no state instead of a dangling pointer.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete s;
        // Cleared only for the window it names, so OpenRegionsDialog makes a new dialog next time.
        if (regionsWindow == dialog) regionsWindow = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

void InstallRegionsDialog() {
    RegisterMainCommand(kCmdRegions, [](HWND frame, WPARAM, LPARAM) {
        OpenRegionsDialog(frame);
        return false;
    });
    // The present hooks are read, one is replaced and all are set again, which keeps those
    // installed by others.
    DialogHooks hooks = GetDialogHooks();
    // The records are copied and wait for the DropObjects message. A new drag replaces the ones
    // before it.
    hooks.selectRecords = [](const std::vector<VRK3Form*>& records) { draggedRecords = records; };
    SetDialogHooks(hooks);
}

// The Dialogue window's response controls: what the combos offer, how a
// response is shown in them and read back, and which speakers share it.
#include "objects/VRK3Faction.h"
#include "objects/VRK3ObjectLIGH.h"
#include "platform/AsciiCase.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "scripting/DialogueCondition.h"
#include "scripting/Script.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "scripting/ui/DialogueWindowState.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace win;
namespace dc = DialogueControl;

// Off until the dialogue window opens, when Initialize overwrites it from the ini file. While it
// is off, MovesRefused blocks adding and reordering responses as long as an actor filter is set.
bool CanMoveInfosWhileFiltered = false;

namespace {

constexpr std::uint32_t TagCREA = MakeTag("CREA");
constexpr std::uint32_t TagNPC_ = MakeTag("NPC_");
constexpr std::uint32_t TagLIGH = MakeTag("LIGH");
const LPARAM NoFactionEntry = -1;

DataHandler* Store() {
    return DataHandler::Current();
}

// The data is attached at the index CB_ADDSTRING returns, because a sorted combo may place the
// text anywhere. A negative index means the string was not added, so there is no entry to carry
// the data.
void Add(HWND window, int combo, const char* text, LPARAM data) {
    const LRESULT at = SendDlgItemMessageA(window, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0) SendDlgItemMessageA(window, combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

void Reset(HWND window, int combo) {
    SendDlgItemMessageA(window, combo, CB_RESETCONTENT, 0, 0);
}

LPARAM Data(const void* record) {
    return reinterpret_cast<LPARAM>(record);
}

// Visits creatures and NPCs in the order of the object list and passes over objects with other
// tags. A null handler or object list ends the loop before the first visit, so callers need no
// test of their own.
template <class Visit> void ForEachActor(Visit visit) {
    DataHandler* handler = Store();
    ObjectList* objects = handler ? handler->GetObjects() : nullptr;
    for (VRK3Object* object = objects ? objects->First() : nullptr; object; object = ObjectList::Next(object))
        if (object->GetTag() == TagCREA || object->GetTag() == TagNPC_) visit(object);
}

// Walks one of the handler's record lists from its head. Missing handlers, missing lists and nodes
// without a record are skipped quietly, so the visitor receives a record that is not null.
template <class Visit> void ForEachInList(DataHandler::RecordListKind kind, Visit visit) {
    DataHandler* handler = Store();
    LinkList* list = handler ? handler->GetRecordList(kind) : nullptr;
    for (LinkListNode* node = list ? list->Head() : nullptr; node; node = node->next)
        if (auto* record = node->As<VRK3Form>()) visit(record);
}

// Several cells can carry the same name, so a lower-case copy of each name is kept in a set and
// the first cell stands for all of them. With "Cave" followed by "CAVE", both give the key "cave":
// the first is visited under its own spelling, the second is dropped. Cells without a name are
// left out.
template <class Visit> void ForEachCellName(Visit visit) {
    DataHandler* handler = Store();
    PtrList* cells = handler ? handler->GetCells() : nullptr;
    std::set<std::string> seen;
    for (PtrListNode* node = cells ? cells->Head() : nullptr; node; node = cells->Next(node)) {
        auto* cell = node->As<VRK3Form>();
        const char* id = cell ? RecordLookupID(cell) : "";
        if (!*id) continue;
        std::string key = id;
        for (char& c : key)
            c = platform::ToLowerAscii(c);
        if (seen.insert(key).second) visit(cell, id);
    }
}

// The blank entry carries 0, so choosing it reads back as a null record pointer, meaning no
// restriction. The other entries carry the record's address as their data, which is how
// SelectComboData finds them again.
void FillRecordCombo(HWND window, int combo, DataHandler::RecordListKind kind) {
    Reset(window, combo);
    Add(window, combo, "", 0);
    ForEachInList(kind, [&](VRK3Form* record) { Add(window, combo, RecordLookupID(record), Data(record)); });
}

// Ranks 0 to 9 follow a blank entry, which puts rank n at index n + 1. FillInfoDialog relies on
// that offset when it selects a rank by position.
void FillRankNumbers(HWND window, int combo) {
    Reset(window, combo);
    Add(window, combo, "", -1);
    for (int rank = 0; rank < 10; ++rank) {
        char text[16];
        std::snprintf(text, sizeof text, "Rank %d", rank);
        Add(window, combo, text, rank);
    }
}

// A null faction, or a record that is not a VRK3Faction, makes the cast give null, and the plain
// numbered ranks are listed instead of the faction's own.
void FillRanks(HWND window, int combo, VRK3Form* faction) {
    if (auto* named = dynamic_cast<VRK3Faction*>(faction))
        named->FillRankCombo(window, combo, true);
    else
        FillRankNumbers(window, combo);
}

int ComboIndex(HWND window, int combo) {
    return static_cast<int>(SendDlgItemMessageA(window, combo, CB_GETCURSEL, 0, 0));
}

// Reads the text of the selected list entry and gives an empty string when nothing is selected.
// CB_GETLBTEXTLEN does not count the terminating zero, hence the extra byte in the buffer.
std::string ComboText(HWND window, int combo) {
    const int at = ComboIndex(window, combo);
    if (at < 0) return {};
    std::vector<char> text(static_cast<std::size_t>(SendDlgItemMessageA(window, combo, CB_GETLBTEXTLEN,
                                                                        static_cast<WPARAM>(at), 0)) +
                               1,
                           0);
    SendDlgItemMessageA(window, combo, CB_GETLBTEXT, static_cast<WPARAM>(at),
                        reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

// The buffer is one byte longer than the reported length, because GetWindowTextA counts the
// terminating zero in the size it is given and would otherwise cut off the last character.
std::string ControlText(HWND window, int id) {
    const HWND control = GetDlgItem(window, id);
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, 0);
    GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    return text.data();
}

// Starting the search at -1 covers the whole list. The match must be of the full text but ignores
// letter case. When the text is absent the first entry is selected, unlike SelectComboData, which
// clears the selection.
void SelectText(HWND window, int combo, const char* text) {
    const LRESULT at = SendDlgItemMessageA(window, combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageA(window, combo, CB_SETCURSEL, static_cast<WPARAM>(at >= 0 ? at : 0), 0);
}

void Enable(HWND window, int id, bool on) {
    EnableWindow(GetDlgItem(window, id), on ? TRUE : FALSE);
}

// The controls of a row are reached by adding the row number to the first control's ID, so those
// IDs must stay consecutive. The kind combo is left out on purpose of this call: a row with no
// condition must still let the user pick a kind.
void EnableConditionRow(HWND window, int row, bool on) {
    Enable(window, dc::ConditionTarget + row, on);
    Enable(window, dc::ConditionComparison + row, on);
    Enable(window, dc::ConditionValue + row, on);
}

// The combos that restrict who says a response. EnableInfoControls switches them as a group, so a
// new filter combo has to be added here to be blanked and disabled when no response is selected.
const int kFilterCombos[] = {dc::Speaker, dc::Race, dc::Class,     dc::Faction, dc::Rank,
                             dc::Cell,    dc::Sex,  dc::PCFaction, dc::PCRank};

// Leaves the target combo without entries and therefore without a selection, which ReadInfoDialog
// takes as a row with no condition. Setting the value text raises EN_CHANGE in the window, so a
// caller that must not trigger a write has to hold it back first.
void ResetConditionRow(HWND window, int row) {
    SendDlgItemMessageA(window, dc::ConditionKind + row, CB_SETCURSEL, 0, 0);
    Reset(window, dc::ConditionTarget + row);
    SelectText(window, dc::ConditionComparison + row, "=");
    SetDlgItemTextA(window, dc::ConditionValue + row, "");
}

// Gives the text under which FillConditionTargets lists the condition's target, so the two must
// agree for each kind. Text is used rather than item data because globals are all listed with data
// 0 and variable names carry just their type letter.
const char* TargetText(const DialogueCondition& condition) {
    if (condition.kind == ConditionFunction) return ConditionFunctionName(condition.function);
    if (condition.IsNamedVariable()) return condition.name.c_str();
    return condition.record ? RecordLookupID(condition.record) : "";
}

} // namespace

// Scans the entries for the first one with this item data. If none has it, the selection is
// cleared, so a value that the combo does not offer is shown as nothing rather than as some other
// entry.
void SelectComboData(HWND window, int combo, LPARAM data) {
    const int count = static_cast<int>(SendDlgItemMessageA(window, combo, CB_GETCOUNT, 0, 0));
    for (int at = 0; at < count; ++at)
        if (SendDlgItemMessageA(window, combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0) == data) {
            SendDlgItemMessageA(window, combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
            return;
        }
    SendDlgItemMessageA(window, combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

LPARAM ComboData(HWND window, int combo) {
    const int at = ComboIndex(window, combo);
    // No selection gives 0, the same value the blank entry of a record combo holds, so callers see
    // a null record in both cases.
    if (at < 0) return 0;
    const LRESULT data = SendDlgItemMessageA(window, combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    return data == CB_ERR ? 0 : data;
}

// Fills the choices that do not depend on the selected response. It has to run before the first
// FillInfoDialog, which merely selects among these entries; the condition targets and the faction
// rank names are refilled later as responses are shown.
void FillDialogueCombos(HWND window, VRK3Object* filter) {
    for (int combo : {dc::Filter, dc::Speaker}) {
        Reset(window, combo);
        Add(window, combo, "", 0);
        ForEachActor([&](VRK3Object* actor) { Add(window, combo, RecordLookupID(actor), Data(actor)); });
    }
    SelectComboData(window, dc::Filter, Data(filter));
    FillRecordCombo(window, dc::Race, DataHandler::Races);
    FillRecordCombo(window, dc::Class, DataHandler::Classes);
    FillRecordCombo(window, dc::Faction, DataHandler::Factions);
    // Comes after FillRecordCombo, which empties the combo first. The entry exists for the
    // speaker's faction and not for the player's, and its data is a marker, not the address of a
    // record.
    Add(window, dc::Faction, "_NO FACTION_", NoFactionEntry);
    FillRecordCombo(window, dc::PCFaction, DataHandler::Factions);
    FillRankNumbers(window, dc::Rank);
    FillRankNumbers(window, dc::PCRank);
    Reset(window, dc::Cell);
    Add(window, dc::Cell, "", 0);
    ForEachCellName([&](VRK3Form* cell, const char* id) { Add(window, dc::Cell, id, Data(cell)); });
    Reset(window, dc::Sex);
    Add(window, dc::Sex, "", -1);
    Add(window, dc::Sex, "Male", 0);
    Add(window, dc::Sex, "Female", 1);
    // Kinds and comparisons are the same in all rows and stay for the life of the window. Targets
    // depend on the chosen kind, so that combo is left empty here and filled by
    // FillConditionTargets.
    for (int row = 0; row < ConditionSlotCount; ++row) {
        Reset(window, dc::ConditionKind + row);
        Add(window, dc::ConditionKind + row, "", 0);
        for (int kind = ConditionFunction; kind <= ConditionNotLocal; ++kind)
            Add(window, dc::ConditionKind + row, ConditionKindName(kind), kind);
        Reset(window, dc::ConditionComparison + row);
        for (int comparison = 0; comparison < ConditionComparisonCount; ++comparison)
            Add(window, dc::ConditionComparison + row, ConditionComparisonText(comparison), comparison);
        Reset(window, dc::ConditionTarget + row);
    }
}

// Rebuilds the target choices of one row for a condition kind. What an entry's data means changes
// with the kind: a function number, a variable's type letter, a record address, or 0 for globals.
// ReadInfoDialog decodes it by the same kind, so both switches must change together.
void FillConditionTargets(HWND window, int row, int kind) {
    const int combo = dc::ConditionTarget + row;
    Reset(window, combo);
    DataHandler* handler = Store();
    switch (kind) {
    case ConditionFunction:
        for (int f = 0; f < ConditionFunctionCount; ++f)
            Add(window, combo, ConditionFunctionName(f), f);
        break;
    case ConditionGlobal:
        // Globals are stored with data 0 and are identified by name; ReadInfoDialog looks the
        // record up again from the entry's text.
        ForEachInList(DataHandler::Globals,
                      [&](VRK3Form* global) { Add(window, combo, global->GetID(), 0); });
        break;
    case ConditionLocal:
    case ConditionNotLocal: {
        // Variable names are collected over all scripts and listed once each. The first occurrence
        // decides the letter: if one script has a short "state" and a later one a float "state",
        // the single entry carries 's'. Here the comparison respects letter case, unlike the one
        // for cell names.
        std::set<std::string> seen;
        ForEachInList(DataHandler::Scripts, [&](VRK3Form* record) {
            auto* script = dynamic_cast<Script*>(record);
            if (!script) return;
            const ScriptHeader& header = script->GetHeader();
            const auto addNames = [&](std::uint32_t count, auto name, char letter) {
                for (std::uint32_t i = 0; i < count; ++i) {
                    const char* text = name(i);
                    if (text && *text && seen.insert(text).second) Add(window, combo, text, letter);
                }
            };
            addNames(
                header.shortCount, [&](std::uint32_t i) { return script->GetShortName(i); }, 's');
            addNames(
                header.longCount, [&](std::uint32_t i) { return script->GetLongName(i); }, 'l');
            addNames(
                header.floatCount, [&](std::uint32_t i) { return script->GetFloatName(i); }, 'f');
        });
        break;
    }
    case ConditionJournal:
        // Topics of the other types share this record list, so the type is tested to offer
        // journals alone.
        ForEachInList(DataHandler::Dialogues, [&](VRK3Form* record) {
            auto* topic = dynamic_cast<VRK3Dialogue*>(record);
            if (topic && topic->GetType() == DialogueJournal) Add(window, combo, topic->GetID(), Data(topic));
        });
        break;
    case ConditionItem: {
        static const std::uint32_t items[] = {MakeTag("LOCK"), MakeTag("WEAP"), MakeTag("INGR"),
                                              MakeTag("CLOT"), MakeTag("BOOK"), MakeTag("ARMO"),
                                              MakeTag("MISC"), MakeTag("REPA"), MakeTag("APPA"),
                                              MakeTag("PROB"), MakeTag("ALCH")};
        ObjectList* objects = handler ? handler->GetObjects() : nullptr;
        for (VRK3Object* object = objects ? objects->First() : nullptr; object;
             object = ObjectList::Next(object)) {
            // An object counts as an item when its tag is in the table. Lights are not in it,
            // because they qualify one by one through their Carried flag.
            bool item = false;
            for (std::uint32_t tag : items)
                item = item || object->GetTag() == tag;
            if (object->GetTag() == TagLIGH)
                if (auto* light = dynamic_cast<VRK3ObjectLIGH*>(object))
                    item = light->GetLightData().flags & LightFlag::Carried;
            if (item) Add(window, combo, RecordLookupID(object), Data(object));
        }
        break;
    }
    case ConditionDead:
        ForEachActor([&](VRK3Object* actor) { Add(window, combo, RecordLookupID(actor), Data(actor)); });
        break;
    case ConditionNotID:
        // Narrower than the list for ConditionDead: creatures are left out and NPCs remain.
        ForEachActor([&](VRK3Object* actor) {
            if (actor->GetTag() == TagNPC_) Add(window, combo, RecordLookupID(actor), Data(actor));
        });
        break;
    case ConditionNotFaction:
    case ConditionNotClass:
    case ConditionNotRace: {
        const auto kindList = kind == ConditionNotFaction ? DataHandler::Factions
                              : kind == ConditionNotClass ? DataHandler::Classes
                                                          : DataHandler::Races;
        ForEachInList(kindList,
                      [&](VRK3Form* record) { Add(window, combo, RecordLookupID(record), Data(record)); });
        break;
    }
    case ConditionNotCell:
        ForEachCellName([&](VRK3Form* cell, const char* id) { Add(window, combo, id, Data(cell)); });
        break;
    default:
        break;
    }
    // A kind with nothing to choose from, or the blank kind, leaves the list empty, and the row is
    // then disabled and its value cleared. Otherwise the first target is preselected, so the row
    // holds a complete condition as soon as its kind is picked.
    const bool any = SendDlgItemMessageA(window, combo, CB_GETCOUNT, 0, 0) > 0;
    SendDlgItemMessageA(window, combo, CB_SETCURSEL, 0, 0);
    SelectText(window, dc::ConditionComparison + row, "=");
    if (!any) SetDlgItemTextA(window, dc::ConditionValue + row, "");
    EnableConditionRow(window, row, any);
}

// Prepares the controls before FillInfoDialog puts a response into them. Without a response
// everything is blanked and disabled; with one the controls are enabled, and FillInfoDialog
// afterwards disables those that this response does not use.
void EnableInfoControls(HWND window, bool hasInfo, bool isJournal) {
    if (hasInfo) {
        Enable(window, dc::Disposition, true);
        // A journal entry gets no more than its index and text enabled here. The remaining
        // controls keep their state, so the caller must have disabled them earlier through a call
        // without a response, as Refill and SelectTopicRow do.
        if (!isJournal) {
            Enable(window, dc::Result, true);
            SendDlgItemMessageA(window, dc::SharedBy, LB_RESETCONTENT, 0, 0);
            Enable(window, dc::SharedBy, true);
            for (int combo : kFilterCombos)
                Enable(window, combo, true);
            for (int row = 0; row < ConditionSlotCount; ++row) {
                Enable(window, dc::ConditionKind + row, true);
                Enable(window, dc::ConditionTarget + row, true);
            }
        }
        Enable(window, dc::Text, true);
    } else {
        for (int combo : kFilterCombos) {
            SendDlgItemMessageA(window, combo, CB_SETCURSEL, 0, 0);
            Enable(window, combo, false);
        }
        // Clearing an edit control raises EN_CHANGE just as typing does. The window sets its hold
        // flag around this call so that the blanks are not stored in a response.
        for (int id : {dc::Disposition, dc::Result, dc::Text}) {
            SetDlgItemTextA(window, id, "");
            Enable(window, id, false);
        }
        SendDlgItemMessageA(window, dc::SharedBy, LB_RESETCONTENT, 0, 0);
        Enable(window, dc::SharedBy, false);
        for (int row = 0; row < ConditionSlotCount; ++row) {
            ResetConditionRow(window, row);
            Enable(window, dc::ConditionKind + row, false);
            EnableConditionRow(window, row, false);
        }
    }
    // Cleared in both cases, so no mark is left over from the previous response; FillInfoDialog
    // sets them again for journals.
    for (int box : {dc::QuestName, dc::QuestFinished, dc::QuestRestart})
        CheckDlgButton(window, box, BST_UNCHECKED);
}

void RefillRankCombo(HWND window, int factionCombo, int rankCombo) {
    // The position is read before the refill replaces the entries. Keeping the position instead of
    // the text lets the rank number survive a change of faction: the fourth entry stays selected
    // although its rank name may differ.
    const int position = ComboIndex(window, rankCombo);
    const LPARAM data = ComboData(window, factionCombo);
    FillRanks(window, rankCombo, data == NoFactionEntry ? nullptr : reinterpret_cast<VRK3Form*>(data));
    SendDlgItemMessageA(window, rankCombo, CB_SETCURSEL, static_cast<WPARAM>(position < 0 ? 0 : position), 0);
}

// Copies a response into the controls, and is the counterpart of ReadInfoDialog. Setting texts
// raises EN_CHANGE halfway through, when some controls still show the previous response, which is
// why the callers of ShowInfo hold back writes meanwhile.
void FillInfoDialog(VRK3TopicInfo* info, HWND window) {
    if (!info) return;
    SetDlgItemTextA(window, dc::Text, info->GetText());
    SetDlgItemTextA(window, dc::Result, info->GetResultText());
    const bool journal = info->GetType() == DialogueJournal;
    if (!journal) {
        // With one exact speaker chosen, the broader speaker filters are disabled. Command applies
        // the same rule when the user changes the speaker, so the two lists of combos must match.
        SelectComboData(window, dc::Speaker, Data(info->actor));
        for (int combo : {dc::Race, dc::Class, dc::Faction, dc::Rank, dc::Sex})
            Enable(window, combo, !info->actor);
    } else {
        CheckDlgButton(window, dc::QuestName,
                       info->HasFlag(VRK3TopicInfo::QuestName) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(window, dc::QuestFinished,
                       info->HasFlag(VRK3TopicInfo::QuestFinished) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(window, dc::QuestRestart,
                       info->HasFlag(VRK3TopicInfo::QuestRestart) ? BST_CHECKED : BST_UNCHECKED);
    }
    SelectComboData(window, dc::Race, Data(info->race));
    SelectComboData(window, dc::Class, Data(info->speakerClass));
    // NoFactionFilter is a marker and not a real record, so it is translated to the combo's own
    // entry here and replaced by null before FillRanks could treat it as a faction.
    SelectComboData(window, dc::Faction,
                    info->faction == NoFactionFilter ? NoFactionEntry : Data(info->faction));
    FillRanks(window, dc::Rank, info->faction == NoFactionFilter ? nullptr : info->faction);
    // The blank entry sits at index 0, so rank -1 selects index 0 and rank 3 selects index 4.
    // FillRanks has to come first, since it rebuilds the entries.
    SendDlgItemMessageA(window, dc::Rank, CB_SETCURSEL, static_cast<WPARAM>(info->Data().rank + 1), 0);
    SelectComboData(window, dc::PCFaction, Data(info->pcFaction));
    FillRanks(window, dc::PCRank, info->pcFaction);
    SendDlgItemMessageA(window, dc::PCRank, CB_SETCURSEL, static_cast<WPARAM>(info->Data().pcRank + 1), 0);
    SelectComboData(window, dc::Cell, Data(info->cell));
    SelectComboData(window, dc::Sex, info->Data().gender);
    // The placeholder text stands for no sound, and ReadInfoDialog recognises it by this exact
    // wording, ignoring case.
    SetDlgItemTextA(window, dc::Sound, *info->GetSoundFile() ? info->GetSoundFile() : "Sound Filename");
    char number[16];
    std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(info->Data().disposition));
    SetDlgItemTextA(window, dc::Disposition, number);
    for (int row = 0; row < ConditionSlotCount; ++row) {
        const DialogueCondition& condition = info->Condition(row);
        // An unused slot, recognised by a kind outside the known range, is shown as a blank row
        // with just its kind combo left usable.
        if (condition.kind < ConditionFunction || condition.kind > ConditionNotLocal) {
            ResetConditionRow(window, row);
            EnableConditionRow(window, row, false);
            continue;
        }
        SelectComboData(window, dc::ConditionKind + row, condition.kind);
        // Has to run before the target and comparison are selected, because it empties the target
        // list, preselects the first entry and sets the comparison back to "=".
        FillConditionTargets(window, row, condition.kind);
        SelectText(window, dc::ConditionTarget + row, TargetText(condition));
        SelectComboData(window, dc::ConditionComparison + row, condition.comparison);
        char value[32];
        // Float conditions are shown with four decimals and others as whole numbers, so 5 appears
        // as 5.0000 or as 5.
        if (ConditionLetter(condition) == 'f')
            std::snprintf(value, sizeof value, "%.4f", static_cast<double>(condition.value));
        else
            std::snprintf(value, sizeof value, "%d", static_cast<int>(condition.value));
        SetDlgItemTextA(window, dc::ConditionValue + row, value);
        EnableConditionRow(window, row, true);
    }
}

// Reads the controls into a response whose type must already be set, since the type decides
// whether quest flags and a sound are taken. ID and response text are not read here;
// ApplyInfoDialog supplies them.
void ReadInfoDialog(VRK3TopicInfo* info, HWND window) {
    const std::string result = ControlText(window, dc::Result);
    info->SetResultText(result.empty() ? nullptr : result.c_str());
    const bool journal = info->GetType() == DialogueJournal;
    if (journal) {
        // The quest bits are cleared first and then set from the boxes, which leaves any other
        // flag of the response untouched.
        std::uint32_t flags =
            info->GetFlags() & ~std::uint32_t(VRK3TopicInfo::QuestName | VRK3TopicInfo::QuestFinished |
                                              VRK3TopicInfo::QuestRestart);
        if (IsDlgButtonChecked(window, dc::QuestName) == BST_CHECKED) flags |= VRK3TopicInfo::QuestName;
        if (IsDlgButtonChecked(window, dc::QuestFinished) == BST_CHECKED)
            flags |= VRK3TopicInfo::QuestFinished;
        if (IsDlgButtonChecked(window, dc::QuestRestart) == BST_CHECKED) flags |= VRK3TopicInfo::QuestRestart;
        info->SetFlags(flags);
    }
    info->actor = reinterpret_cast<VRK3Form*>(ComboData(window, dc::Speaker));
    info->race = reinterpret_cast<VRK3Form*>(ComboData(window, dc::Race));
    info->speakerClass = reinterpret_cast<VRK3Form*>(ComboData(window, dc::Class));
    const LPARAM faction = ComboData(window, dc::Faction);
    info->faction = faction == NoFactionEntry ? NoFactionFilter : reinterpret_cast<VRK3Form*>(faction);
    info->pcFaction = reinterpret_cast<VRK3Form*>(ComboData(window, dc::PCFaction));
    info->cell = reinterpret_cast<VRK3Form*>(ComboData(window, dc::Cell));
    const auto rankOf = [&](int combo) {
        return static_cast<std::int8_t>(ComboIndex(window, combo) < 0 ? -1 : ComboData(window, combo));
    };
    info->Data().rank = rankOf(dc::Rank);
    info->Data().pcRank = rankOf(dc::PCRank);
    info->Data().gender =
        static_cast<std::int8_t>(ComboIndex(window, dc::Sex) < 0 ? -1 : ComboData(window, dc::Sex));
    const std::string sound = ControlText(window, dc::Sound);
    const bool voice = info->GetType() == DialogueVoice;
    // A sound name is kept for voice responses alone, and the placeholder counts as none.
    info->SetSoundFile(voice && !platform::EqualsNoCase(sound, "Sound Filename") ? sound.c_str() : nullptr);
    // Text that does not start with a number gives 0, so an emptied field is stored as 0.
    info->Data().disposition =
        static_cast<std::int32_t>(std::strtoul(ControlText(window, dc::Disposition).c_str(), nullptr, 10));
    for (int row = 0; row < ConditionSlotCount; ++row) {
        // Clearing comes first, so a row skipped below for lack of a kind or a target ends up as
        // an empty slot.
        info->ClearCondition(row);
        const int kind = static_cast<int>(ComboData(window, dc::ConditionKind + row));
        if (kind < ConditionFunction || kind > ConditionNotLocal) continue;
        if (ComboIndex(window, dc::ConditionTarget + row) < 0) continue;
        DialogueCondition& condition = info->EditCondition(row);
        condition.kind = static_cast<std::uint8_t>(kind);
        const LPARAM target = ComboData(window, dc::ConditionTarget + row);
        const std::string targetText = ComboText(window, dc::ConditionTarget + row);
        if (kind == ConditionFunction) {
            condition.function = static_cast<std::int32_t>(target);
        } else if (kind == ConditionGlobal) {
            // The list entry for a global holds no address, so the record is found by name. The
            // letter is worked out afterwards because ConditionLetter is given the condition with
            // its kind and record in place.
            DataHandler* handler = Store();
            condition.record = handler ? handler->FindGlobal(targetText.c_str()) : nullptr;
            condition.letter = ConditionLetter(condition);
        } else if (condition.IsNamedVariable()) {
            // For a script variable the name itself is stored, and the type letter comes straight
            // from the entry's data, where FillConditionTargets put it.
            condition.name = targetText;
            condition.letter = static_cast<char>(target);
        } else {
            condition.record = reinterpret_cast<VRK3Form*>(target);
        }
        if (!condition.IsNamedVariable() && kind != ConditionGlobal)
            condition.letter = ConditionLetter(condition);
        condition.comparison = static_cast<std::uint8_t>(ComboData(window, dc::ConditionComparison + row));
        condition.value =
            static_cast<float>(std::atof(ControlText(window, dc::ConditionValue + row).c_str()));
    }
}

// Reads the controls into a scratch response and copies it over only if something differs, so
// looking at a response does not mark it as modified. The result tells WriteBack whether to mark
// the topic and redraw.
bool ApplyInfoDialog(VRK3TopicInfo* info, HWND window) {
    if (!info) return false;
    VRK3TopicInfo scratch;
    // The type goes in before ReadInfoDialog, which branches on it. ID and text are taken from the
    // response itself, as the controls do not supply them and the copy would otherwise carry
    // blanks.
    scratch.SetType(info->GetType());
    ReadInfoDialog(&scratch, window);
    scratch.SetID(info->GetID());
    scratch.SetText(info->GetText());
    if (!info->Differs(&scratch)) return false;
    info->CopyFrom(&scratch, false);
    info->SetModified(true);
    return true;
}

// Tests all actors against the response with the same filter arguments the window uses for its
// lists. This covers the whole object list, so it runs on request and not at each selection; a
// null response leaves the list empty.
void FillSharedByList(HWND window, VRK3TopicInfo* info) {
    SendDlgItemMessageA(window, dc::SharedBy, LB_RESETCONTENT, 0, 0);
    if (!info) return;
    ForEachActor([&](VRK3Object* actor) {
        if (info->MatchesFilter(actor, nullptr, true, nullptr))
            SendDlgItemMessageA(window, dc::SharedBy, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(RecordLookupID(actor)));
    });
}

// "Dialogue": the editor of topics and their responses. The tab picks the
// topic type, the left list its topics, the right list the selected topic's
// responses in the order the game tries them; the controls below show the
// selected response and write every change into it at once.
#include "dialogs/FilePickers.h"
#include "dialogs/ListRows.h"
#include "platform/AsciiCase.h"
#include "objects/SoundPreview.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/RecordKinds.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3Object.h"
#include "scripting/DialogueTopics.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "scripting/ui/DialogueWindowState.h"
#include "scripting/ui/DialogueWindows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace win;
namespace dc = DialogueControl;

namespace {

// The leading ".\" makes the profile functions look in the current directory; a bare file name
// would be looked up in the Windows directory.
constexpr const char* kIniFile = ".\\Quenlith.ini";
// Command IDs of the two popup menus, which Command passes on to the key handlers or to AddInfo.
// They have to match the menu resources.
constexpr int kInfoNew = 40201, kInfoDelete = 40202, kInfoCopy = 40203, kTopicNew = 40204,
              kTopicDelete = 40205;
// Refills the lists once an in-place rename has ended (the list view is still
// inside its editor while it reports the new name).
constexpr UINT kRefillAfterRename = WM_USER + 300;
// Kept in the order of the topic type numbers: Notify uses the index of the selected tab directly
// as the type.
constexpr const char* kTabNames[] = {"Topic", "Voice", "Greeting", "Persuasion", "Journal"};

// Gives null for messages that arrive before Initialize has stored the state and after WM_DESTROY
// has cleared it; the dialog procedure tests for both.
DialogueEditorState* StateOf(HWND window) {
    return reinterpret_cast<DialogueEditorState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

HWND TopicList(HWND window) {
    return GetDlgItem(window, dc::Topics);
}
HWND InfoList(HWND window) {
    return GetDlgItem(window, dc::Infos);
}

// The high bit of GetKeyState tells whether the key was down when the current message was
// generated, which suits modifier checks inside a key handler.
bool KeyDown(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// Topics of the other types can be neither renamed, added nor deleted in this window; label
// editing, the topic keys and the topic menu all ask here.
bool Renameable(int type) {
    return type == DialogueTopic || type == DialogueJournal;
}

LinkList* Topics() {
    DataHandler* handler = DataHandler::Current();
    return handler ? handler->GetRecordList(DataHandler::Dialogues) : nullptr;
}

// Without a filter all responses pass. Otherwise the test takes the same arguments as the one in
// FillSharedByList, so both agree on which actor gets a response.
bool Passes(VRK3TopicInfo* info, VRK3Object* filter) {
    return !filter || info->MatchesFilter(filter, nullptr, true, nullptr);
}

int TopicRowCompare(LPARAM a, LPARAM b, LPARAM) {
    return TopicInfoComparator(reinterpret_cast<VRK3Dialogue*>(a), reinterpret_cast<VRK3Dialogue*>(b));
}

// Writes the current response back; the topic is marked when it changed.
void WriteBack(HWND window, DialogueEditorState* state) {
    // While hold is set the controls are being filled and may mix two responses, so reading them
    // then would store wrong values. With no current response there is nothing to write to.
    if (!state->info || state->hold) return;
    if (ApplyInfoDialog(state->info, window)) {
        if (state->topic) state->topic->SetModified(true);
        // Both rows are redrawn because their texts show a mark for modified records.
        ListRows::Redraw(InfoList(window), state->infoRow);
        ListRows::Redraw(TopicList(window), state->topicRow);
    }
}

// Lists the topics of one type, limited to those with a response for the filter actor, and selects
// one. The result is the selected topic, or null when none is left, and the caller must store it
// in the state.
VRK3Dialogue* FillTopicList(HWND window, int type, VRK3Object* filter, VRK3Dialogue* select) {
    const HWND list = TopicList(window);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    if (LinkList* topics = Topics())
        for (LinkListNode* node = topics->Head(); node; node = node->next) {
            auto* topic = dynamic_cast<VRK3Dialogue*>(node->As<VRK3Form>());
            if (!topic || topic->GetType() != type) continue;
            if (filter && !topic->FindMatchingInfo(filter, nullptr, true)) continue;
            ListRows::Append(list, reinterpret_cast<LPARAM>(topic));
        }
    // Sorting comes before the search for the topic to select, because it changes the row numbers.
    ListRows::Sort(list, &TopicRowCompare, 0);
    if (ListRows::Count(list) == 0) return nullptr;
    // The wanted topic may be missing, for example when the new filter hides it; the first row
    // then takes its place.
    int row = select ? ListRows::Find(list, reinterpret_cast<LPARAM>(select)) : 0;
    if (row < 0) row = 0;
    ListRows::SelectOnly(list, row);
    return reinterpret_cast<VRK3Dialogue*>(ListRows::DataOf(list, row));
}

// Rows follow the order of the topic's own list and are not sorted, since that order is what the
// user edits. A deleted topic shows no responses. With selectFirst off, the result is null and the
// caller selects a row itself.
VRK3TopicInfo* FillInfoList(HWND window, VRK3Dialogue* topic, VRK3Object* filter, bool selectFirst) {
    const HWND list = InfoList(window);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    if (!topic || topic->IsDeleted()) return nullptr;
    for (LinkListNode* node = topic->Infos().Head(); node; node = node->next)
        if (auto* info = node->As<VRK3TopicInfo>(); info && Passes(info, filter))
            ListRows::Append(list, reinterpret_cast<LPARAM>(info));
    if (!selectFirst || ListRows::Count(list) == 0) return nullptr;
    ListRows::SelectOnly(list, 0);
    return reinterpret_cast<VRK3TopicInfo*>(ListRows::DataOf(list, 0));
}

void SetSoundButton(HWND window, DialogueEditorState* state) {
    EnableWindow(GetDlgItem(window, dc::Sound), state->type == DialogueVoice);
    SetDlgItemTextA(window, dc::Sound, "Sound Filename");
}

// Enabling comes first because it also clears leftovers; filling then narrows it for this
// response. The row is looked up again, as a refill may have moved the response. Callers set hold
// around this, since filling the controls raises change notifications.
void ShowInfo(HWND window, DialogueEditorState* state) {
    EnableInfoControls(window, state->info != nullptr, state->type == DialogueJournal);
    FillInfoDialog(state->info, window);
    state->infoRow =
        state->info ? ListRows::Find(InfoList(window), reinterpret_cast<LPARAM>(state->info)) : -1;
}

// Refills both lists for the current type and filter, keeping the topic.
void Refill(HWND window, DialogueEditorState* state, VRK3Dialogue* keep) {
    // Two flags guard the refill: ready keeps Command and the selection notifications from acting
    // on half-built lists, and hold stops WriteBack. Since WriteBack does nothing from here on,
    // pending edits must be written before the call, as the tab and filter changes do.
    state->ready = false;
    state->hold = true;
    // Blanks and disables everything first. ShowInfo relies on it for journals, where it enables
    // just a few controls again.
    EnableInfoControls(window, false, false);
    state->topic = FillTopicList(window, state->type, state->filter, keep);
    state->topicRow =
        state->topic ? ListRows::Find(TopicList(window), reinterpret_cast<LPARAM>(state->topic)) : -1;
    state->info = FillInfoList(window, state->topic, state->filter, true);
    SetSoundButton(window, state);
    ShowInfo(window, state);
    state->hold = false;
    state->ready = true;
}

// Disposition and journal index share one field of the record and one edit control, so the label
// alone changes with the type. The quest boxes and the sex filter take turns being visible.
void ShowType(HWND window, DialogueEditorState* state) {
    const bool journal = state->type == DialogueJournal;
    SetDlgItemTextA(window, dc::DispositionLabel, journal ? "Index" : "Disp");
    ShowWindow(GetDlgItem(window, dc::SexLabel), journal ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(window, dc::Sex), journal ? SW_HIDE : SW_SHOW);
    for (int box : {dc::QuestName, dc::QuestFinished, dc::QuestRestart}) {
        ShowWindow(GetDlgItem(window, box), journal ? SW_SHOW : SW_HIDE);
        EnableWindow(GetDlgItem(window, box), journal);
    }
    if (journal) SendDlgItemMessageA(window, dc::SharedBy, LB_RESETCONTENT, 0, 0);
    EnableWindow(GetDlgItem(window, dc::SharedBy), !journal);
}

// Reached from a user's selection and directly from NewTopic. A repeated notification for the
// current topic returns at once, which keeps the selected response as it is.
void SelectTopicRow(HWND window, DialogueEditorState* state, int row) {
    auto* topic = reinterpret_cast<VRK3Dialogue*>(ListRows::DataOf(TopicList(window), row));
    if (!topic || topic == state->topic) return;
    // Has to come before the topic changes, because WriteBack marks the topic in the state as
    // modified; after the switch it would mark the wrong one.
    WriteBack(window, state);
    state->topic = topic;
    state->topicRow = row;
    state->hold = true;
    EnableInfoControls(window, false, false);
    state->info = FillInfoList(window, topic, state->filter, true);
    SetSoundButton(window, state);
    ShowInfo(window, state);
    state->hold = false;
}

// Writes the previous response back while it is still the current one, then shows the new one
// under hold so that filling the controls does not write into it.
void SelectInfoRow(HWND window, DialogueEditorState* state, int row) {
    auto* info = reinterpret_cast<VRK3TopicInfo*>(ListRows::DataOf(InfoList(window), row));
    if (!info || info == state->info) return;
    WriteBack(window, state);
    state->info = info;
    state->hold = true;
    ShowInfo(window, state);
    state->hold = false;
    // Picking a voice response that has a sound file plays it at once, with the stored name taken
    // as relative to the sound folder.
    if (info->GetType() == DialogueVoice && *info->GetSoundFile())
        PlaySoundFile((std::string("Data Files\\Sound\\") + info->GetSoundFile()).c_str());
}

// Returns true when the action must stop, after telling the user why. Under a filter the list
// shows only part of the topic, so a visible place does not tell the real place among the hidden
// responses; the ini setting allows it all the same.
bool MovesRefused(HWND window, DialogueEditorState* state, const char* text) {
    if (!state->filter || CanMoveInfosWhileFiltered) return false;
    MessageBoxA(window, text, "No.", MB_OK);
    return true;
}

// The list position of a row: the position of the response that row shows.
std::int32_t PositionOfRow(DialogueEditorState* state, HWND list, int row) {
    // Under a filter, row and position differ: if the visible responses are at positions 0, 4 and
    // 7, row 1 gives 4. No selected row or no topic gives -1, which AddInfo passes on to NewInfo.
    if (row < 0 || !state->topic) return -1;
    return state->topic->Infos().IndexOf(reinterpret_cast<void*>(ListRows::DataOf(list, row)));
}

// Needs a current topic, which its callers check. The response is created relative to the selected
// row, then the list is rebuilt and the new response becomes current.
VRK3TopicInfo* AddInfo(HWND window, DialogueEditorState* state, const char* text) {
    const HWND list = InfoList(window);
    // Read before the list is refilled, which would lose the selection.
    const int row = ListRows::NextSelected(list, -1);
    WriteBack(window, state);
    VRK3TopicInfo* info = state->topic->NewInfo(PositionOfRow(state, list, row));
    if (text) info->SetText(text);
    state->topic->SetModified(true);
    state->hold = true;
    FillInfoList(window, state->topic, state->filter, false);
    state->info = info;
    ListRows::SelectOnly(list, ListRows::Find(list, reinterpret_cast<LPARAM>(info)));
    ShowInfo(window, state);
    state->hold = false;
    ListRows::Redraw(TopicList(window), state->topicRow);
    return info;
}

// Deletion is a flag, so the record stays in its list and a second delete brings it back. Either
// way the record counts as modified.
void ToggleDeleted(VRK3Form* record) {
    record->SetDeleted(!record->IsDeleted());
    record->SetModified(true);
}

// Works on the current response, or on the whole topic with Ctrl and Shift held. The modifiers are
// read at the time of the call, so they count for the menu command too.
void DeleteInfo(HWND window, DialogueEditorState* state) {
    if (KeyDown(VK_CONTROL) && KeyDown(VK_SHIFT)) {
        if (MessageBoxA(window, "Are you sure you want to toggle delete on all infos for this topic?",
                        "Confirm action", MB_YESNO) != IDYES)
            return;
        // Each response is flipped by itself, including those hidden by a filter. With three
        // deleted and two live responses, the result is two deleted and three live.
        for (LinkListNode* node = state->topic->Infos().Head(); node; node = node->next)
            ToggleDeleted(node->As<VRK3TopicInfo>());
        state->topic->SetModified(true);
        InvalidateRect(InfoList(window), nullptr, TRUE);
        return;
    }
    if (!state->info) return;
    ToggleDeleted(state->info);
    state->topic->SetModified(true);
    ListRows::Redraw(InfoList(window), state->infoRow);
}

// Ctrl+Left and Ctrl+Right: the selected responses, in their order, to the
// head or the end of the topic.
void MoveSelectedInfos(HWND window, DialogueEditorState* state, bool toEnd) {
    const HWND list = InfoList(window);
    // The selected responses are collected in row order before the list changes, because the rows
    // are rebuilt afterwards.
    std::vector<VRK3TopicInfo*> taken;
    for (int row = ListRows::NextSelected(list, -1); row >= 0; row = ListRows::NextSelected(list, row))
        taken.push_back(reinterpret_cast<VRK3TopicInfo*>(ListRows::DataOf(list, row)));
    if (taken.empty()) return;
    LinkList& infos = state->topic->Infos();
    for (VRK3TopicInfo* info : taken)
        infos.Remove(info);
    state->topic->SetModified(true);
    // Appending in order keeps the order at the end. At the head the loop runs backwards: for A
    // and B, B goes to position 0 first and A then goes before it, giving A, B.
    if (toEnd)
        for (VRK3TopicInfo* info : taken)
            infos.Append(info);
    else
        for (std::size_t i = taken.size(); i-- > 0;)
            infos.InsertAt(taken[i], 0);
    // Positions may shift through the whole topic, so all its responses are marked and not just
    // the moved ones.
    for (LinkListNode* node = infos.Head(); node; node = node->next)
        node->As<VRK3TopicInfo>()->SetModified(true);
    state->hold = true;
    FillInfoList(window, state->topic, state->filter, false);
    // The first of the moved responses becomes the current one; the others lose their selection in
    // the refill.
    state->info = taken.front();
    ListRows::SelectOnly(list, ListRows::Find(list, reinterpret_cast<LPARAM>(state->info)));
    ShowInfo(window, state);
    state->hold = false;
}

// Left and Right: the selected response trades places with its neighbour row.
void MoveInfo(HWND window, DialogueEditorState* state, bool down) {
    const HWND list = InfoList(window);
    const int row = ListRows::NextSelected(list, -1);
    const int other = down ? row + 1 : row - 1;
    // Nothing selected, the first row moving up and the last row moving down all end here without
    // a change.
    if (row < 0 || other < 0 || other >= ListRows::Count(list)) return;
    WriteBack(window, state);
    auto* info = reinterpret_cast<VRK3TopicInfo*>(ListRows::DataOf(list, row));
    auto* neighbour = reinterpret_cast<VRK3TopicInfo*>(ListRows::DataOf(list, other));
    LinkList& infos = state->topic->Infos();
    // Without a filter the neighbouring rows are neighbours in the topic too, so a plain swap will
    // do. The responses just outside the pair are marked as well, since they get a new neighbour.
    if (!state->filter) {
        for (VRK3TopicInfo* moved : {info, neighbour}) {
            LinkListNode* node = state->topic->FindNodeOfInfo(moved);
            if (node && node->prev) node->prev->As<VRK3TopicInfo>()->SetModified(true);
            if (node && node->next) node->next->As<VRK3TopicInfo>()->SetModified(true);
        }
        infos.SwapItems(info, neighbour);
        info->SetModified(true);
        neighbour->SetModified(true);
    } else {
        // Filtered rows next to each other may lie far apart in the topic. A swap would also move
        // the neighbour past the hidden responses, so the selected one alone is moved to the
        // neighbour's position and the stretch between them is marked.
        MarkInfosBetweenModified(state->topic, info, neighbour);
        infos.MoveNode(state->topic->FindNodeOfInfo(info), infos.IndexOf(neighbour));
    }
    state->topic->SetModified(true);
    state->hold = true;
    FillInfoList(window, state->topic, state->filter, false);
    state->info = info;
    // The moved response now stands in the neighbour's row. The controls already show it, so the
    // row number is updated here without a call to ShowInfo.
    ListRows::SelectOnly(list, other);
    state->infoRow = other;
    state->hold = false;
    ListRows::Redraw(TopicList(window), state->topicRow);
}

// Serves the list's keys and the popup menu alike. Without a current topic it does nothing, which
// the functions it calls depend on. Deleting is allowed under a filter, while adding and moving
// are refused first.
void InfoKey(HWND window, DialogueEditorState* state, WORD key) {
    if (!state->topic) return;
    switch (key) {
    case VK_INSERT:
        if (!MovesRefused(window, state, "You cannot add TopicInfos while dialogue is filtered."))
            AddInfo(window, state, nullptr);
        break;
    case VK_DELETE:
        DeleteInfo(window, state);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (MovesRefused(window, state, "You cannot reorder TopicInfos while dialogue is filtered.")) break;
        // Left and Right choose the direction; Ctrl turns a single step into a move of the whole
        // selection to the head or the end.
        if (KeyDown(VK_CONTROL))
            MoveSelectedInfos(window, state, key == VK_RIGHT);
        else
            MoveInfo(window, state, key == VK_RIGHT);
        break;
    default:
        break;
    }
}

// The new topic is appended unsorted and selected, then its label editor opens so that the user
// can name it. RenameTopic later sorts it into place through the posted refill.
void NewTopic(HWND window, DialogueEditorState* state) {
    WriteBack(window, state);
    auto* topic = new VRK3Dialogue(state->type);
    topic->SetModified(true);
    if (DataHandler* handler = DataHandler::Current()) handler->AddDialogue(topic);
    const HWND list = TopicList(window);
    const int row = ListRows::Append(list, reinterpret_cast<LPARAM>(topic));
    ListRows::SelectOnly(list, row);
    // Selecting the row may already have switched to the topic through the list's notification. In
    // that case this call finds it current and returns; otherwise it does the switch.
    SelectTopicRow(window, state, row);
    // The list view must have the focus before it accepts the request to edit a label.
    SetFocus(list);
    SendMessageA(list, LVM_EDITLABELA, static_cast<WPARAM>(row), 0);
}

void TopicKey(HWND window, DialogueEditorState* state, WORD key) {
    if (!Renameable(state->type)) return;
    if (key == VK_INSERT) {
        NewTopic(window, state);
    } else if (key == VK_DELETE && KeyDown(VK_CONTROL) && KeyDown(VK_SHIFT)) {
        if (MessageBoxA(window, "Are you sure you want to toggle delete on all topics and journals?",
                        "Confirm action", MB_YESNO) != IDYES)
            return;
        // Goes over the full record list, not the visible rows, so topics and journals are both
        // flipped whichever of the two tabs is open. Each keeps its own state, reversed.
        if (LinkList* topics = Topics())
            for (LinkListNode* node = topics->Head(); node; node = node->next)
                if (auto* topic = dynamic_cast<VRK3Dialogue*>(node->As<VRK3Form>());
                    topic && Renameable(topic->GetType()))
                    ToggleDeleted(topic);
        InvalidateRect(TopicList(window), nullptr, TRUE);
    } else if (key == VK_DELETE && state->topic) {
        ToggleDeleted(state->topic);
        ListRows::Redraw(TopicList(window), state->topicRow);
    }
}

// A topic's new name. The old name is withdrawn from the files it came from
// by a deleted topic under that name; a change of letter case only keeps the
// same name for the game, so it is taken without one, which would otherwise
// load over the renamed topic and delete it.
void RenameTopic(HWND window, VRK3Dialogue* topic, const char* name) {
    if (!topic || !name) return;
    std::string newID = name;
    const std::string oldID = topic->GetID();
    // An unchanged name leaves the topic unmarked and adds no deleted topic. A change of case
    // passes this exact comparison and is sorted out below.
    if (newID == oldID) return;
    if (newID.size() >= 64) {
        MessageBoxA(
            window,
            "You may have exceeded the maximum length for this field.\nCharacters beyond the 64th will be "
            "truncated.",
            "Truncated Text?", MB_OK);
        newID.resize(64);
    }
    const bool caseOnly = platform::EqualsNoCase(newID, oldID);
    // A topic without an old name, such as one just created, has nothing to withdraw.
    if (!caseOnly && !oldID.empty()) {
        auto* withdrawn = new VRK3Dialogue(topic->GetType());
        withdrawn->SetID(oldID.c_str());
        withdrawn->SetModified(true);
        withdrawn->SetDeleted(true);
        withdrawn->SetFromMaster(true);
        withdrawn->SetSourceFile(topic->GetSourceFile());
        if (DataHandler* handler = DataHandler::Current()) handler->AddDialogue(withdrawn);
    }
    topic->SetID(newID.c_str());
    topic->SetModified(true);
    // The responses are marked along with their topic, so that both count as changed after the
    // rename.
    for (LinkListNode* node = topic->Infos().Head(); node; node = node->next)
        node->As<VRK3TopicInfo>()->SetModified(true);
    // The shared order of topics depends on the length of their names, which a rename may change.
    SortTopicsByIDLength();
    ListRows::Redraw(TopicList(window), ListRows::Find(TopicList(window), reinterpret_cast<LPARAM>(topic)));
    // Posted and not sent, so it is handled after the current notification has returned. It
    // carries the topic, so that Refill can select it again in its new place.
    PostMessageA(window, kRefillAfterRename, 0, reinterpret_cast<LPARAM>(topic));
}

// The response text has its own path, since ApplyInfoDialog takes the text from the record and not
// from the control. Equal text returns early, so a notification raised by showing the stored text
// marks nothing.
void SetInfoText(HWND window, DialogueEditorState* state, const std::string& text) {
    if (!state->info || text == state->info->GetText()) return;
    std::string taken = text;
    if (taken.size() >= VRK3TopicInfo::MaxResponseLength) {
        MessageBoxA(
            window,
            "You may have exceeded the maximum length for this field.\nCharacters beyond the 512th will be "
            "truncated.",
            "Truncated Text?", MB_OK);
        taken.resize(VRK3TopicInfo::MaxResponseLength);
    }
    state->info->SetText(taken.c_str());
    state->info->SetModified(true);
    state->topic->SetModified(true);
    ListRows::Redraw(InfoList(window), state->infoRow);
    ListRows::Redraw(TopicList(window), state->topicRow);
}

// Deletion is tested first, so a topic that is both deleted and modified shows the deletion mark.
// A topic without a name shows EMPTY, which keeps its row visible.
std::string TopicText(VRK3Dialogue* topic) {
    std::string text = *topic->GetID() ? topic->GetID() : "EMPTY";
    if (topic->IsDeleted()) return text + "- DELETED";
    if (topic->IsModified()) return text + " *";
    return text;
}

// Supplies the cell texts on demand, so the rows store no text and a redraw is enough after a
// change. The column numbers follow the order in which Initialize adds the columns; both must
// change together.
std::string InfoText(VRK3TopicInfo* info, int column) {
    const auto idOf = [](VRK3Form* record) -> std::string { return record ? RecordLookupID(record) : ""; };
    switch (column) {
    case 0: {
        std::string text = info->IsDeleted() ? "DELETED - " : info->IsModified() ? "* " : "";
        return text + (*info->GetText() ? info->GetText() : "EMPTY");
    }
    case 1:
        return info->GetID();
    case 2:
        // A value of 0 is shown as an empty cell.
        return info->Data().disposition ? std::to_string(info->Data().disposition) : "";
    case 3:
        return idOf(info->actor);
    case 4:
        // The marker for no faction is tested first, since it is not a record whose ID could be
        // read.
        return info->faction == NoFactionFilter ? "-NO FACTION-" : idOf(info->faction);
    case 5:
        return idOf(info->cell);
    default: {
        // Condition columns start at 6, so column 6 shows slot 0 and column 8 slot 2. The clamp
        // keeps the slot within range for any other column number.
        const DialogueCondition& condition =
            info->Condition(std::clamp(column - 6, 0, ConditionSlotCount - 1));
        if (condition.kind == ConditionFunction) return ConditionFunctionName(condition.function);
        if (condition.IsNamedVariable()) return condition.name;
        return idOf(condition.record);
    }
    }
}

// Builds the window in a fixed order: the state is stored first because the other handlers need
// it, the columns and combos are filled next, and Refill comes last because it selects entries in
// them.
void Initialize(HWND window, VRK3Object* filter) {
    CanMoveInfosWhileFiltered =
        GetPrivateProfileIntA("General", "CanMoveInfosWhileFiltered", 0, kIniFile) != 0;
    auto* state = new DialogueEditorState();
    state->filter = filter;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    // The popup is a submenu of the loaded menu. The loaded menu is kept too, since destroying it
    // at the end releases its submenus with it.
    state->infoMenu = LoadMenuA(GetModuleHandleA(nullptr), "DlgIPopup");
    state->infoPopup = state->infoMenu ? GetSubMenu(state->infoMenu, 0) : nullptr;
    state->topicMenu = LoadMenuA(GetModuleHandleA(nullptr), "DlgTPopup");
    state->topicPopup = state->topicMenu ? GetSubMenu(state->topicMenu, 0) : nullptr;
    for (HWND list : {TopicList(window), InfoList(window)})
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    SendDlgItemMessageA(window, dc::Text, EM_LIMITTEXT, VRK3TopicInfo::MaxResponseLength, 0);
    // The tab index doubles as the topic type. The mask names the text as the one valid field, so
    // the others of the structure are not read.
    for (int tab = 0; tab < DialogueTypeCount; ++tab) {
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(kTabNames[tab]);
        SendDlgItemMessageA(window, dc::Tabs, TCM_INSERTITEMA, static_cast<WPARAM>(tab),
                            reinterpret_cast<LPARAM>(&item));
    }
    ListRows::AddColumn(TopicList(window), "", 125, LVCFMT_LEFT);
    // The first six columns have fixed meanings in InfoText and the rest show the condition slots.
    const std::pair<const char*, int> columns[] = {{"Info", 200},     {"Info ID", 5},    {"Disp/Index", 65},
                                                   {"ID", 60},        {"Faction", 60},   {"Cell", 60},
                                                   {"Fun/Var 1", 60}, {"Fun/Var 2", 60}, {"Fun/Var 3", 60},
                                                   {"Fun/Var 4", 60}, {"Fun/Var 5", 60}, {"Fun/Var 6", 60}};
    for (const auto& [title, width] : columns)
        ListRows::AddColumn(InfoList(window), title, width, LVCFMT_LEFT);
    FillDialogueCombos(window, filter);
    SortTopicsByIDLength();
    ShowType(window, state);
    Refill(window, state, nullptr);
    ShowWindow(window, SW_SHOW);
}

// The chosen entry comes back as a WM_COMMAND message to the window with notification code 0, and
// is handled in Command. The cursor position is in screen coordinates, as TrackPopupMenu expects.
void PopUp(HWND window, DialogueEditorState* state, HMENU popup) {
    if (!popup) return;
    POINT at{};
    GetCursorPos(&at);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
    (void)state;
}

void Notify(HWND window, DialogueEditorState* state, NMHDR* header) {
    if (header->idFrom == static_cast<UINT_PTR>(dc::Tabs) && header->code == TCN_SELCHANGE) {
        // The current response is saved while its controls still suit its type. ShowType and
        // Refill then rework them for the new tab, with no topic to keep.
        WriteBack(window, state);
        state->type = static_cast<int>(SendDlgItemMessageA(window, dc::Tabs, TCM_GETCURSEL, 0, 0));
        ShowType(window, state);
        Refill(window, state, nullptr);
        return;
    }
    const bool topics = header->idFrom == static_cast<UINT_PTR>(dc::Topics);
    const bool infos = header->idFrom == static_cast<UINT_PTR>(dc::Infos);
    if (!topics && !infos) return;
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* request = reinterpret_cast<NMLVDISPINFOA*>(header);
        if (!request->item.lParam) return;
        if (topics)
            ListRows::AnswerText(request, TopicText(reinterpret_cast<VRK3Dialogue*>(request->item.lParam)));
        else
            ListRows::AnswerText(request, InfoText(reinterpret_cast<VRK3TopicInfo*>(request->item.lParam),
                                                   request->item.iSubItem));
        return;
    }
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Acts just on a row becoming selected. Changes raised while the lists are being refilled
        // are ignored, as the code doing the refill sets the current topic and response itself.
        if (!state->ready || state->hold || change->iItem < 0 || !(change->uNewState & LVIS_SELECTED)) return;
        if (topics)
            SelectTopicRow(window, state, change->iItem);
        else
            SelectInfoRow(window, state, change->iItem);
        return;
    }
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
        if (topics)
            TopicKey(window, state, key);
        else
            InfoKey(window, state, key);
        return;
    }
    // A dialog answers through DWLP_MSGRESULT, and a nonzero answer cancels the edit.
    case LVN_BEGINLABELEDITA:
        // Only Topic and Journal topics are renamed, and only a current response's text edited.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, topics ? !Renameable(state->type) : state->info == nullptr);
        return;
    case LVN_ENDLABELEDITA: {
        auto* edit = reinterpret_cast<NMLVDISPINFOA*>(header);
        // The text is null when the user cancelled the edit.
        if (!edit->item.pszText) return;
        if (topics)
            RenameTopic(
                window,
                reinterpret_cast<VRK3Dialogue*>(ListRows::DataOf(TopicList(window), edit->item.iItem)),
                edit->item.pszText);
        else if (!platform::EqualsNoCase(edit->item.pszText, state->info ? state->info->GetText() : "")) {
            SetInfoText(window, state, edit->item.pszText);
            FillInfoDialog(state->info, window);
        }
        return;
    }
    case NM_RCLICK:
        // Topics that cannot be renamed get no menu, as its commands would do nothing for them.
        if (infos) PopUp(window, state, state->infoPopup);
        if (topics && Renameable(state->type)) PopUp(window, state, state->topicPopup);
        return;
    default:
        return;
    }
}

std::string ControlText(HWND window, int id) {
    const HWND control = GetDlgItem(window, id);
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, 0);
    GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    return text.data();
}

// The controls of one kind have consecutive IDs, one per slot, so the range test also gives the
// row as the ID minus the first one.
bool IsConditionControl(int id, int first) {
    return id >= first && id < first + ConditionSlotCount;
}

// The order of the tests matters: closing works in any state, the filter is taken once the window
// is ready, and edits of a response are taken only when nothing holds them. Changes that affect
// other controls are settled before the common write.
void Command(HWND window, DialogueEditorState* state, int id, int code) {
    // Both ways of closing keep the changes. Edits go into the record as they are made, so Cancel
    // has nothing to take back.
    if (id == IDOK || id == IDCANCEL) {
        WriteBack(window, state);
        // The window is modeless, so it is destroyed rather than ended. WM_DESTROY runs inside
        // this call and deletes the state, which must not be used afterwards.
        DestroyWindow(window);
        return;
    }
    if (!state->ready) return;
    if (id == dc::Filter && code == CBN_SELCHANGE) {
        // Written back while the old lists still stand. Refill then keeps the current topic if it
        // has a response for the new actor.
        WriteBack(window, state);
        state->filter = reinterpret_cast<VRK3Object*>(ComboData(window, dc::Filter));
        Refill(window, state, state->topic);
        return;
    }
    if (state->hold) return;
    if (id == dc::Text && code == EN_CHANGE) {
        SetInfoText(window, state, ControlText(window, dc::Text));
        return;
    }
    if (IsConditionControl(id, dc::ConditionKind) && code == CBN_SELCHANGE) {
        // Filling the targets may clear the value field, which raises EN_CHANGE. Hold delays the
        // write until the row is complete, and then one WriteBack stores it.
        state->hold = true;
        FillConditionTargets(window, id - dc::ConditionKind, static_cast<int>(ComboData(window, id)));
        state->hold = false;
        WriteBack(window, state);
        return;
    }
    if (id == dc::Speaker && code == CBN_SELCHANGE) {
        // The filters that an exact speaker rules out follow the speaker at once. The code then
        // goes on to the common write below.
        const bool none = ComboData(window, dc::Speaker) == 0;
        for (int combo : {dc::Race, dc::Class, dc::Faction, dc::Rank, dc::Sex})
            EnableWindow(GetDlgItem(window, combo), none);
    }
    // The rank list is rebuilt before the write, because WriteBack reads the rank from it.
    if ((id == dc::Faction || id == dc::PCFaction) && code == CBN_SELCHANGE)
        RefillRankCombo(window, id, id == dc::Faction ? dc::Rank : dc::PCRank);
    // Checking one quest box clears the others, so at most one is set; unchecking it leaves none.
    // CheckDlgButton raises no click, so this does not call itself again.
    if ((id == dc::QuestName || id == dc::QuestFinished || id == dc::QuestRestart) && code == BN_CLICKED &&
        IsDlgButtonChecked(window, id) == BST_CHECKED)
        for (int box : {dc::QuestName, dc::QuestFinished, dc::QuestRestart})
            if (box != id) CheckDlgButton(window, box, BST_UNCHECKED);
    // Every edit of a response control goes into the record at once, the
    // condition targets, comparisons and values too: none waits for a later
    // switch that may never come.
    const bool combo =
        code == CBN_SELCHANGE &&
        (id == dc::Speaker || id == dc::Race || id == dc::Class || id == dc::Faction || id == dc::Rank ||
         id == dc::Cell || id == dc::Sex || id == dc::PCFaction || id == dc::PCRank ||
         IsConditionControl(id, dc::ConditionTarget) || IsConditionControl(id, dc::ConditionComparison));
    const bool edit = code == EN_CHANGE && (id == dc::Disposition || id == dc::Result ||
                                            IsConditionControl(id, dc::ConditionValue));
    const bool box =
        code == BN_CLICKED && (id == dc::QuestName || id == dc::QuestFinished || id == dc::QuestRestart);
    if (combo || edit || box) {
        WriteBack(window, state);
        return;
    }
    // Menu choices arrive with code 0 and button clicks with BN_CLICKED; other notifications of
    // these controls end here.
    if (code != BN_CLICKED && code != 0) return;
    switch (id) {
    case dc::Sound:
        if (!state->info) return;
        // The picker leaves the chosen name in a shared buffer, so it is read right away. A failed
        // pick or an empty name restores the placeholder, which the write below stores as no
        // sound.
        if (SelectSoundFile(window, false, true, "Data Files\\Sound\\") && *ScratchBuffers::Buffer1())
            SetDlgItemTextA(window, dc::Sound, ScratchBuffers::Buffer1());
        else
            SetDlgItemTextA(window, dc::Sound, "Sound Filename");
        WriteBack(window, state);
        return;
    case dc::UpdateLinks:
        // Pending edits go in first, so the links are made on the current response. Existing links
        // are then stripped before new ones are added, which keeps them from being marked twice.
        WriteBack(window, state);
        if (!state->info) return;
        state->info->StripHyperlinks();
        AddHyperlinksToInfo(state->info);
        // Showing the linked text raises EN_CHANGE, and hold keeps that from being taken as
        // typing.
        state->hold = true;
        SetDlgItemTextA(window, dc::Text, state->info->GetText());
        state->hold = false;
        ListRows::Redraw(InfoList(window), state->infoRow);
        return;
    case dc::UpdateAllLinks:
        WriteBack(window, state);
        StripAllHyperlinks();
        AddAllHyperlinks();
        state->hold = true;
        // The list is rebuilt with the changed texts, and the first response becomes the current
        // one.
        state->info = FillInfoList(window, state->topic, state->filter, true);
        ShowInfo(window, state);
        state->hold = false;
        return;
    case dc::CheckResults:
        WriteBack(window, state);
        CompileAllResults();
        return;
    case dc::JournalPreview:
        // One preview at a time: the handle is kept until PreviewClosed clears it, and further
        // clicks do nothing meanwhile.
        if (!state->preview) state->preview = OpenJournalPreview(window);
        return;
    case dc::UpdateSharedBy:
        FillSharedByList(window, state->info);
        return;
    case kInfoNew:
    case kInfoDelete:
        // The menu goes through the key handler, so the same checks apply to both.
        InfoKey(window, state, id == kInfoNew ? VK_INSERT : VK_DELETE);
        return;
    case kInfoCopy:
        if (!state->topic || ListRows::NextSelected(InfoList(window), -1) < 0) return;
        if (!MovesRefused(window, state, "You cannot add TopicInfos while dialogue is filtered.")) {
            // The text is copied before AddInfo changes the current response. Just the text is
            // carried over; speaker, filters and conditions are not.
            const std::string text = state->info ? state->info->GetText() : "";
            AddInfo(window, state, text.c_str());
        }
        return;
    case kTopicNew:
    case kTopicDelete:
        TopicKey(window, state, id == kTopicNew ? VK_INSERT : VK_DELETE);
        return;
    default:
        return;
    }
}

} // namespace

// The state lives from WM_INITDIALOG to WM_DESTROY. Messages outside that span find no state and
// are left to the default handling.
INT_PTR DialogueDlgProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        Initialize(window, reinterpret_cast<VRK3Object*>(lParam));
        return TRUE;
    }
    DialogueEditorState* state = StateOf(window);
    if (!state) return FALSE;
    switch (msg) {
    case WM_NOTIFY:
        Notify(window, state, reinterpret_cast<NMHDR*>(lParam));
        return TRUE;
    case WM_COMMAND:
        Command(window, state, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case kRefillAfterRename:
        Refill(window, state, reinterpret_cast<VRK3Dialogue*>(lParam));
        return TRUE;
    case DialogueWindowIds::PreviewClosed:
        state->preview = nullptr;
        return TRUE;
    case WM_DESTROY:
        StopSoundFile();
        // The preview goes while the state still exists, so a PreviewClosed message arriving
        // during the call can still be handled.
        if (state->preview && IsWindow(state->preview)) DestroyWindow(state->preview);
        if (state->infoMenu) DestroyMenu(state->infoMenu);
        if (state->topicMenu) DestroyMenu(state->topicMenu);
        delete state;
        // Messages can still follow WM_DESTROY; with the pointer cleared, StateOf gives null
        // instead of the deleted state.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// Returns at once with the handle of a modeless window. The filter travels through the creation
// parameter to Initialize, and a null filter shows all topics.
HWND OpenDialogueWindow(HWND owner, VRK3Object* filter) {
    return CreateDialogParamA(GetModuleHandleA(nullptr),
                              MAKEINTRESOURCEA(DialogueWindowIds::DialogueTemplate), owner, &DialogueDlgProc,
                              reinterpret_cast<LPARAM>(filter));
}

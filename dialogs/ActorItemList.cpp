/*
 * Runs the parts that actor dialogs share: the list with its item and spell tabs, model picking,
 * the side buttons, OK and closing. List notifications come in through Notify, which changes the
 * actor in the view and then has the view's own callback rebuild the rows. Each row carries the
 * address of its inventory entry or spell, so rows must be rebuilt whenever entries go. FinishOK
 * either writes a working copy back or turns it into a new record, and then destroys the window,
 * whose WM_DESTROY handling leads to Closed.
 */
#include "dialogs/ActorItemList.h"

#include "actors/AIPackages.h"
#include "actors/TravelDestinations.h"
#include "actors/VRK3Actor.h"
#include "actors/VRK3ObjectCONT.h"
#include "dialogs/DefinitionDialogs.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/DialogUtilities.h"
#include "dialogs/FilePickers.h"
#include "dialogs/ItemListOrder.h"
#include "dialogs/ListRows.h"
#include "dialogs/MagicDialogRules.h"
#include "dialogs/ObjectDialogParams.h"
#include "objects/ComboFillers.h"
#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/SpellList.h"
#include "platform/Profile.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/LinkList.h"
#include "records/ModelLoader.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "world/VRK3Reference.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace win;

namespace ActorItemList {

namespace {

constexpr int BloodCombo = 1170;
constexpr int EncumbranceText = 1182;
constexpr int Strength = 1600;
constexpr int ItemImagesBitmap = 178;
constexpr int ScriptButton = 1062, AIButton = 1205, AnimationButton = 1206, DialogueButton = 1207;

int CompareItems(LPARAM a, LPARAM b, LPARAM code) {
    return InventoryListCompare(a, b, code);
}
int CompareSpells(LPARAM a, LPARAM b, LPARAM code) {
    return SpellListCompare(a, b, code);
}

// The selection is collected before anything is removed, and the rows are rebuilt last, since
// until then they still hold addresses of removed entries. The view must have an actor.
void DeleteSelected(HWND dialog, const View& view) {
    HWND list = GetDlgItem(dialog, List);
    std::vector<LPARAM> doomed;
    for (int row = ListRows::NextSelected(list, -1); row >= 0; row = ListRows::NextSelected(list, row))
        doomed.push_back(ListRows::DataOf(list, row));
    if (view.tab == ItemsTab) {
        auto& entries = view.actor->GetInventoryList();
        for (LPARAM entry : doomed)
            entries.remove_if(
                [entry](const ContainerObject& held) { return reinterpret_cast<LPARAM>(&held) == entry; });
    } else if (SpellList* spells = view.actor->GetSpellList()) {
        for (LPARAM spell : doomed)
            spells->RemoveSpell(reinterpret_cast<VRK3Form*>(spell));
    }
    Fill(dialog, view);
}

// A typed count: 0 becomes 1, a negative count is kept as typed.
void CountTyped(HWND dialog, const View& view, NMLVDISPINFOA* info) {
    // The text is null when the user cancelled the edit.
    if (view.tab != ItemsTab || !info->item.pszText || info->item.iItem < 0) return;
    auto* entry =
        reinterpret_cast<ContainerObject*>(ListRows::DataOf(GetDlgItem(dialog, List), info->item.iItem));
    if (!entry) return;
    // Text without a leading number also reads as 0 and so ends up as 1.
    int count = std::atoi(info->item.pszText);
    if (count == 0) count = 1;
    entry->count = count;
    Fill(dialog, view);
}

} // namespace

// Returns the image list for the caller to keep and later pass to Closed. It is null when the
// bitmap cannot be loaded, and the list then has no icons.
HIMAGELIST Setup(HWND dialog) {
    for (const char* title : {"Items", "Spells"}) {
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(title);
        // The current tab count is the insert position, so "Items" gets index 0 and "Spells" 1.
        // Notify stores the selected index as view.tab, so this order must agree with ItemsTab and
        // SpellsTab.
        const auto index = static_cast<WPARAM>(SendDlgItemMessageA(dialog, Tabs, TCM_GETITEMCOUNT, 0, 0));
        SendDlgItemMessageA(dialog, Tabs, TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&tab));
    }
    HWND list = GetDlgItem(dialog, List);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
    // The images are 16 pixels wide, and the given colour becomes transparent.
    HIMAGELIST images =
        ImageList_LoadBitmapA(nullptr, MAKEINTRESOURCEA(ItemImagesBitmap), 16, 0, RGB(128, 128, 0));
    if (images) SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    return images;
}

// Does nothing without an actor or a callback. The OK path clears both when it gives the working
// copy away, which keeps a late refill from touching a record the dialog no longer owns.
void Fill(HWND dialog, const View& view) {
    if (view.actor && view.fill) view.fill(dialog, view.tab);
}

void Sort(HWND dialog, const View& view) {
    ListRows::Sort(GetDlgItem(dialog, List), view.tab == ItemsTab ? &CompareItems : &CompareSpells,
                   ItemSortCode);
}

// The result is meant for the dialog's message result, as some notifications are decided by it.
// Notifications from other controls get 0.
LRESULT Notify(HWND dialog, View& view, NMHDR* header) {
    if (static_cast<int>(header->idFrom) == Tabs && header->code == TCN_SELCHANGE) {
        // While ready is off, display requests go unanswered. Rows of the old tab are still in the
        // list when view.tab changes, and their data would be read as the wrong kind.
        view.ready = false;
        view.tab = static_cast<int>(SendDlgItemMessageA(dialog, Tabs, TCM_GETCURSEL, 0, 0));
        Fill(dialog, view);
        view.ready = true;
        return 0;
    }
    if (static_cast<int>(header->idFrom) != List) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        if (!view.ready || !view.text || !info->item.lParam) return 0;
        DialogListItemRequest request = DefinitionDialog::RequestOf(info);
        view.text(request, view.tab);
        DefinitionDialog::Answer(info, request);
        return 0;
    }
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
        if (key == VK_DELETE) DeleteSelected(dialog, view);
        if (key == VK_F2) {
            HWND list = GetDlgItem(dialog, List);
            // Starting from -1 with the focus flag finds the focused row, or -1 when there is
            // none. Selection alone is not enough to start an edit.
            const int row =
                static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
            if (row >= 0) SendMessageA(list, LVM_EDITLABELA, static_cast<WPARAM>(row), 0);
        }
        return 0;
    }
    case LVN_COLUMNCLICK:
        // The sort code is not part of the view, so a chosen order carries over when the tab
        // changes.
        ItemSortCode =
            ListRows::ClickedSortCode(ItemSortCode, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        Sort(dialog, view);
        return 0;
    case LVN_BEGINLABELEDITA:
        // TRUE stops the list from opening the edit field.
        return view.tab == SpellsTab ? TRUE : FALSE; // spells have no count
    case LVN_ENDLABELEDITA:
        if (view.ready) CountTyped(dialog, view, reinterpret_cast<NMLVDISPINFOA*>(header));
        // 0 makes the list discard the typed label; the count shown comes from the refilled rows.
        return 0;
    default:
        return 0;
    }
}

void Drop(HWND dialog, const View& view, LPARAM point, bool spells) {
    const auto* at = reinterpret_cast<const POINT*>(point);
    HWND list = GetDlgItem(dialog, List);
    if (!at || !list || !GetDialogHooks().selectedObjects) return;
    RECT bounds{};
    GetWindowRect(list, &bounds);
    // The point is in screen coordinates, and the right and bottom edges are outside: with edges
    // at 10 and 200, x 199 is a hit and 200 is not.
    if (at->x < bounds.left || at->x >= bounds.right || at->y < bounds.top || at->y >= bounds.bottom) return;
    for (VRK3Object* object : GetDialogHooks().selectedObjects()) {
        if (!object) continue;
        // The object's kind decides where it goes, not the open tab. A spell marks the actor as
        // modified only if the spell list took it.
        if (object->GetTag() != MakeTag("SPEL"))
            view.actor->AddItem(object, 1, false);
        else if (spells && view.actor->GetSpellList() && view.actor->GetSpellList()->AddObject(object))
            view.actor->SetModified(true);
    }
    Fill(dialog, view);
}

void FillBloodCombo(HWND dialog) {
    for (int i = 0; i < 8; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Texture Name %d", i);
        char value[260] = {};
        // The leading ".\\" matters: given a bare file name, Windows would look in its own
        // directory instead of the current one.
        GetPrivateProfileStringA("Blood", key, "", value, sizeof value, ".\\Quenlith.ini");
        // Each entry keeps its number from the file, so gaps do not shift later ones: with only 0
        // and 2 named, the second entry still stands for 2.
        if (value[0]) DialogAddEntry(dialog, BloodCombo, value, i);
    }
    DialogSelectEntry(dialog, BloodCombo, 0);
}

// Replaces only the part after the slash. With strength 50 and a multiplier of 5, "Encumbrance
// 12/200" becomes "Encumbrance 12/250"; fractions of the limit are cut off.
void ShowEncumbranceLimit(HWND dialog) {
    char text[64] = {};
    GetDlgItemTextA(dialog, EncumbranceText, text, sizeof text);
    const std::string shown = text;
    const std::size_t slash = shown.find('/');
    const int strength = GetDlgItemIntClamped(dialog, Strength, 0, 255);
    const int limit = static_cast<int>(static_cast<float>(strength) *
                                       GetGameSettingFloat(GameSettingRow::EncumbranceStrMult));
    const std::string head =
        slash == std::string::npos ? std::string("Encumbrance ") : shown.substr(0, slash);
    SetDlgItemTextA(dialog, EncumbranceText, (head + "/" + std::to_string(limit)).c_str());
}

VRK3AnimGroup* AnimationGroups(VRK3Actor* actor) {
    KeyframeEntry* keyframes = actor ? actor->GetAnimation() : nullptr;
    return keyframes && keyframes->groupCount > 0 ? keyframes->groups : nullptr;
}

void PickModel(HWND dialog, VRK3Actor* working) {
    if (!SelectModelFile(dialog, "Data Files\\Meshes\\")) return;
    // The picker leaves the chosen name in the shared scratch buffer, so it is copied before other
    // calls can overwrite it.
    const std::string model = ScratchBuffers::Buffer1();
    SetDlgItemTextA(dialog, DialogControl::ArtFile, model.c_str());
    if (GetWindowTextLengthA(GetDlgItem(dialog, DialogControl::ID)) == 0) {
        // Suggests an ID only when none is typed: "r\\rat.nif" gives "rat". The folder is cut off
        // first, so a dot in a folder name cannot be mistaken for the extension.
        std::string id = model.substr(model.rfind('\\') == std::string::npos ? 0 : model.rfind('\\') + 1);
        if (const std::size_t dot = id.rfind('.'); dot != std::string::npos) id.erase(dot);
        SetDlgItemTextA(dialog, DialogControl::ID, id.c_str());
    }
    // Clones of the old model are released before the name changes and the new model loads. The
    // button is set last because it depends on the loaded animation groups.
    working->ReleaseClones(nullptr);
    working->SetModel(model.c_str());
    working->LoadModel();
    EnableWindow(GetDlgItem(dialog, AnimationButton), AnimationGroups(working) ? TRUE : FALSE);
}

// True means the ID was one of these buttons, even if no hook is installed and nothing opened. The
// AI window gets the working copy, while dialogue belongs to the stored actor and needs one.
bool OnButton(HWND dialog, int id, VRK3Actor* working, VRK3Actor* edited, HWND& animationWindow) {
    const DialogHooks& hooks = GetDialogHooks();
    switch (id) {
    case ScriptButton:
        if (hooks.openScriptEditor) hooks.openScriptEditor(dialog);
        return true;
    case AIButton:
        if (hooks.openAIDataWindow) hooks.openAIDataWindow(dialog, working);
        return true;
    case DialogueButton:
        if (edited && hooks.openDialogueEditor) hooks.openDialogueEditor(dialog, edited);
        return true;
    case AnimationButton:
        // The caller keeps this handle between clicks. IsWindow tells whether the user has closed
        // the window since, in which case a new one is opened.
        if (animationWindow && IsWindow(animationWindow))
            SetActiveWindow(animationWindow);
        else if (hooks.openAnimationDialog)
            animationWindow = hooks.openAnimationDialog(dialog, AnimationGroups(working));
        return true;
    default:
        return false;
    }
}

// The ID is checked before any control is read, so a refused ID leaves the working copy as it was.
// False means that the dialog stays open.
bool FinishOK(HWND dialog, VRK3Actor* edited, VRK3Actor* working, OBJECT_DIALOG_PARAMS& params,
              const OKSteps& steps) {
    const std::string id = MagicDialog::TypedID(dialog);
    switch (MagicDialog::CheckID(dialog, edited, id)) {
    case MagicDialog::IDOutcome::Stay:
        return false;
    case MagicDialog::IDOutcome::WriteEdited:
        steps.read();
        steps.writeBack(id);
        break;
    case MagicDialog::IDOutcome::CreateNew: {
        steps.read();
        // Ownership moves only after storing has succeeded; on failure the dialog still owns the
        // working copy and the user can try again.
        if (!MagicDialog::StoreNewRecord(dialog, working)) return false;
        VRK3Actor* created = steps.release();
        if (params.placement)
            MagicDialog::SwitchReferenceTo(dynamic_cast<VRK3Reference*>(params.reference), created);
        params.object = created;
        break;
    }
    }
    if (ObjectWindowOpen) SendMessageA(ObjectWindow, EditorMessage::ResortObjectList, 0, 0);
    // Destroying the window deletes the dialog's state, which holds params and is used by the
    // steps, so none of them may be touched afterwards.
    DestroyWindow(dialog);
    return true;
}

void ShowTravelMarkersOf(VRK3Actor* actor, bool show) {
    LinkList* destinations = actor && actor->GetAIData() ? actor->GetAIData()->destinations : nullptr;
    // ShowTravelMarkers takes the opposite sense, true to hide, hence the negation.
    if (destinations) ShowTravelMarkers(destinations, !show);
}

// The working copy is null here after a new record took it over, and its clones are then left
// alone. The markers go before the redraw so that the view no longer shows them.
void Closed(VRK3Actor* edited, VRK3Actor* working, HIMAGELIST images) {
    ShowTravelMarkersOf(edited, false);
    if (working) working->ReleaseClones(nullptr);
    if (images) ImageList_Destroy(images);
    if (CellViewOpen) SendMessageA(CellViewWindow, EditorMessage::RefillReferenceList, 0, 0);
    if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
}

void RefillScripts(HWND dialog) {
    // Refilling the list would lose the selection, so it is remembered by name, which still fits
    // if the entries have moved.
    const std::string selected = DialogGetText(dialog, DialogControl::Script);
    FillScriptCombo(dialog);
    DialogSelectComboString(dialog, DialogControl::Script, selected.c_str());
}

} // namespace ActorItemList

// The Creature dialog: everything is edited on a working copy; OK writes it
// back (or renames, or stores a new creature), Cancel drops it.
#include "dialogs/ActorDialogs.h"

#include "actors/AIPackages.h"
#include "actors/TravelDestinations.h"
#include "actors/VRK3ObjectCONT.h"
#include "actors/VRK3ObjectCREA.h"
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
#include "platform/Profile.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/AnimatedObject.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/ModelLoader.h"
#include "records/ObjectList.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "world/VRK3Reference.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

using namespace win;

namespace {

constexpr int TypeCombo = 1050;
constexpr int LevelEdit = 1063;
constexpr int FirstAttribute = 1600;
constexpr int HealthEdit = 1024, MagickaEdit = 1178, FatigueEdit = 1179;
constexpr int CombatEdit = 1046, MagicEdit = 1047, StealthEdit = 1048;
constexpr int FirstAttackMin = 1199, FirstAttackMax = 1202;
constexpr int SoundGenCombo = 1171, BloodCombo = 1170;
constexpr int BipedCheck = 1007, NoneCheck = 1221, FliesCheck = 1218, WalksCheck = 1219, SwimsCheck = 1217;
constexpr int EncumbranceText = 1182;
constexpr int Tabs = 1111, ItemList = 1018;
constexpr int ScriptButton = 1062, AIButton = 1205, AnimationButton = 1206, DialogueButton = 1207;
constexpr int ItemImagesBitmap = 178;
constexpr UINT ObjectsDropped = 1031, ScriptsChanged = 1051;
constexpr const char* MeshesFolder = "Data Files\\Meshes\\";
constexpr const char* NoModel = "Add Animation File";
constexpr int ItemsTab = 0, SpellsTab = 1;
constexpr int MaxIDLength = 23, MaxNameLength = 31;

struct State {
    // First, as the reference panel and the openers read the block as the parameters.
    OBJECT_DIALOG_PARAMS params;
    std::unique_ptr<VRK3ObjectCREA> working = std::make_unique<VRK3ObjectCREA>();
    VRK3ObjectCREA* edited = nullptr;
    bool ready = false;
    int tab = ItemsTab;
    HIMAGELIST images = nullptr;
    HWND animationWindow = nullptr;
};

State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void Enable(HWND dialog, int id, bool on) {
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

VRK3AnimGroup* AnimationGroups(VRK3ObjectCREA* creature) {
    KeyframeEntry* keyframes = creature ? creature->GetAnimation() : nullptr;
    return keyframes && keyframes->groupCount > 0 ? keyframes->groups : nullptr;
}

// Up to eight blood textures named in the ini file; missing keys leave no gap.
void FillBloodCombo(HWND dialog) {
    for (int i = 0; i < 8; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Texture Name %d", i);
        char value[260] = {};
        GetPrivateProfileStringA("Blood", key, "", value, sizeof value, ".\\Quenlith.ini");
        if (value[0]) DialogAddEntry(dialog, BloodCombo, value, i);
    }
    DialogSelectEntry(dialog, BloodCombo, 0);
}

void FillSoundGenCombo(HWND dialog, VRK3ObjectCREA* edited) {
    DialogResetContent(dialog, SoundGenCombo);
    DialogAddEntry(dialog, SoundGenCombo, "", 0);
    DataHandler* handler = DataHandler::Current();
    ObjectList* objects = handler ? handler->GetObjects() : nullptr;
    for (VRK3Object* object = objects ? objects->First() : nullptr; object; object = ObjectList::Next(object))
        if (object->GetTag() == MakeTag("CREA") && object != edited)
            DialogAddEntry(dialog, SoundGenCombo, object->GetID(), reinterpret_cast<std::intptr_t>(object));
    DialogSelectEntry(dialog, SoundGenCombo, 0);
}

void FillItemList(HWND dialog, State* state) {
    HWND list = GetDlgItem(dialog, ItemList);
    DialogListViewReset(dialog, ItemList);
    if (state->tab == ItemsTab) {
        DialogListViewAddColumn(dialog, ItemList, "Count", 45, 0);
        DialogListViewAddColumn(dialog, ItemList, "Object ID", 150, 0);
        for (ContainerObject& entry : state->working->GetInventoryList())
            if (entry.object && !entry.object->IsDeleted())
                ListRows::Append(list, reinterpret_cast<LPARAM>(&entry));
        return;
    }
    DialogListViewAddColumn(dialog, ItemList, "Spell", 150, 0);
    DialogListViewAddColumn(dialog, ItemList, "Type", 80, 0);
    SpellList& spells = state->working->GetSpells();
    if (!spells.IsResolved()) return;
    for (LinkListNode* node = spells.GetItems().Head(); node; node = node->next)
        if (auto* spell = node->As<VRK3Object>(); spell && !spell->IsDeleted())
            ListRows::Append(list, reinterpret_cast<LPARAM>(spell));
}

void ShowEncumbranceLimit(HWND dialog) {
    char text[64] = {};
    GetDlgItemTextA(dialog, EncumbranceText, text, sizeof text);
    std::string shown = text;
    const std::size_t slash = shown.find('/');
    const int strength = GetDlgItemIntClamped(dialog, FirstAttribute, 0, 255);
    const int limit = static_cast<int>(static_cast<float>(strength) *
                                       GetGameSettingFloat(GameSettingRow::EncumbranceStrMult));
    shown = (slash == std::string::npos ? std::string("Encumbrance ") : shown.substr(0, slash)) + "/" +
            std::to_string(limit);
    SetDlgItemTextA(dialog, EncumbranceText, shown.c_str());
}

// A minimum above its maximum raises the maximum, a maximum below its
// minimum lowers the minimum: the one typed last wins.
void OnAttack(HWND dialog, State* state, int id) {
    const bool minimum = id < FirstAttackMax;
    const int other = minimum ? id + 3 : id - 3;
    const int value = GetDlgItemIntClamped(dialog, id, 0, 2147483647);
    const int otherValue = GetDlgItemIntClamped(dialog, other, 0, 2147483647);
    if (minimum ? value <= otherValue : value >= otherValue) return;
    state->ready = false;
    SetDlgItemInt(dialog, other, static_cast<UINT>(value), FALSE);
    state->ready = true;
}

// "Biped" and "None" exclude each other and the three ways of moving.
void OnMovementKind(HWND dialog, int id) {
    const bool on = Checked(dialog, id);
    for (int box : {FliesCheck, SwimsCheck, WalksCheck}) {
        if (on) CheckDlgButton(dialog, box, BST_UNCHECKED);
        Enable(dialog, box, !on);
    }
    if (on) CheckDlgButton(dialog, id == BipedCheck ? NoneCheck : BipedCheck, BST_UNCHECKED);
}

void OnModelButton(HWND dialog, State* state) {
    if (!SelectModelFile(dialog, MeshesFolder)) return; // a cancelled pick keeps the model
    const std::string model = ScratchBuffers::Buffer1();
    SetDlgItemTextA(dialog, DialogControl::ArtFile, model.c_str());
    if (GetWindowTextLengthA(GetDlgItem(dialog, DialogControl::ID)) == 0) {
        std::string id = model.substr(model.rfind('\\') == std::string::npos ? 0 : model.rfind('\\') + 1);
        if (const std::size_t dot = id.rfind('.'); dot != std::string::npos) id.erase(dot);
        SetDlgItemTextA(dialog, DialogControl::ID, id.c_str());
    }
    state->working->ReleaseClones(nullptr);
    state->working->SetModel(model.c_str());
    state->working->LoadModel();
    Enable(dialog, AnimationButton, AnimationGroups(state->working.get()) != nullptr);
}

void OnDropped(HWND dialog, State* state, LPARAM lParam) {
    const auto* at = reinterpret_cast<const POINT*>(lParam);
    HWND list = GetDlgItem(dialog, ItemList);
    if (!at || !list || !GetDialogHooks().selectedObjects) return;
    RECT bounds{};
    GetWindowRect(list, &bounds);
    if (at->x < bounds.left || at->x >= bounds.right || at->y < bounds.top || at->y >= bounds.bottom) return;
    for (VRK3Object* object : GetDialogHooks().selectedObjects()) {
        if (!object) continue;
        if (object->GetTag() == MakeTag("SPEL"))
            state->working->AddSpell(object);
        else
            state->working->AddItem(object, 1, false);
    }
    FillItemList(dialog, state);
}

void OnDeleteRows(HWND dialog, State* state) {
    HWND list = GetDlgItem(dialog, ItemList);
    std::vector<LPARAM> doomed;
    for (int row = ListRows::NextSelected(list, -1); row >= 0; row = ListRows::NextSelected(list, row))
        doomed.push_back(ListRows::DataOf(list, row));
    if (state->tab == ItemsTab) {
        auto& entries = state->working->GetInventoryList();
        for (LPARAM entry : doomed)
            entries.remove_if(
                [entry](const ContainerObject& held) { return reinterpret_cast<LPARAM>(&held) == entry; });
    } else {
        for (LPARAM spell : doomed)
            state->working->GetSpells().RemoveSpell(reinterpret_cast<VRK3Form*>(spell));
    }
    FillItemList(dialog, state);
}

// A typed count: 0 becomes 1, a negative count is kept as typed.
void OnCountTyped(HWND dialog, State* state, NMLVDISPINFOA* info) {
    if (state->tab != ItemsTab || !info->item.pszText || info->item.iItem < 0) return;
    auto* entry =
        reinterpret_cast<ContainerObject*>(ListRows::DataOf(GetDlgItem(dialog, ItemList), info->item.iItem));
    if (!entry) return;
    int count = std::atoi(info->item.pszText);
    if (count == 0) count = 1;
    entry->count = count;
    FillItemList(dialog, state);
}

int CompareItems(LPARAM a, LPARAM b, LPARAM code) {
    return InventoryListCompare(a, b, code);
}
int CompareSpells(LPARAM a, LPARAM b, LPARAM code) {
    return SpellListCompare(a, b, code);
}

void SortItemList(HWND dialog, State* state) {
    ListRows::Sort(GetDlgItem(dialog, ItemList), state->tab == ItemsTab ? &CompareItems : &CompareSpells,
                   ItemSortCode);
}

LRESULT OnNotify(HWND dialog, State* state, NMHDR* header) {
    if (static_cast<int>(header->idFrom) == Tabs && header->code == TCN_SELCHANGE) {
        state->ready = false;
        state->tab = static_cast<int>(SendDlgItemMessageA(dialog, Tabs, TCM_GETCURSEL, 0, 0));
        FillItemList(dialog, state);
        state->ready = true;
        return 0;
    }
    if (static_cast<int>(header->idFrom) != ItemList) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        if (!state->ready || !(info->item.mask & LVIF_TEXT) || !info->item.pszText) return 0;
        if (state->tab == ItemsTab) {
            InventoryDisplayInfo request;
            request.entry = reinterpret_cast<const ContainerObject*>(info->item.lParam);
            request.column = info->item.iSubItem;
            request.wantsText = true;
            request.text = info->item.pszText;
            request.textSize = info->item.cchTextMax;
            InventoryListGetDispInfo(request);
        } else if (auto* spell = reinterpret_cast<VRK3Object*>(info->item.lParam)) {
            ListRows::AnswerText(info, info->item.iSubItem == 0 ? spell->GetID() : spell->GetTypeName());
        }
        return 0;
    }
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
        if (key == VK_DELETE) OnDeleteRows(dialog, state);
        if (key == VK_F2) {
            HWND list = GetDlgItem(dialog, ItemList);
            const int row =
                static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
            if (row >= 0) SendMessageA(list, LVM_EDITLABELA, static_cast<WPARAM>(row), 0);
        }
        return 0;
    }
    case LVN_COLUMNCLICK:
        ItemSortCode =
            ListRows::ClickedSortCode(ItemSortCode, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        SortItemList(dialog, state);
        return 0;
    case LVN_BEGINLABELEDITA:
        return state->tab == SpellsTab ? TRUE : FALSE; // spells have no count
    case LVN_ENDLABELEDITA:
        if (state->ready) OnCountTyped(dialog, state, reinterpret_cast<NMLVDISPINFOA*>(header));
        return 0;
    default:
        return 0;
    }
}

// The edited creature's travel markers are shown in the world while its dialog is open.
void ShowTravelMarkersOf(VRK3ObjectCREA* creature, bool show) {
    LinkList* destinations =
        creature && creature->GetAIData() ? creature->GetAIData()->destinations : nullptr;
    if (destinations) ShowTravelMarkers(destinations, !show);
}

void OnInit(HWND dialog, const OBJECT_DIALOG_PARAMS* params) {
    auto* state = new State();
    if (params) state->params = *params;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    FillBloodCombo(dialog);
    state->edited = dynamic_cast<VRK3ObjectCREA*>(state->params.object);
    FillSoundGenCombo(dialog, state->edited);
    if (state->edited) {
        SetDlgItemTextA(dialog, IDOK, "Save");
        state->working->CopyFrom(state->edited, false);
        if (*state->working->GetModel()) state->working->LoadModel();
        ShowTravelMarkersOf(state->edited, true);
    } else {
        AddDefaultWanderPack(state->working->GetAIPackList());
    }
    for (int type = 0; type < 4; ++type)
        DialogAddEntry(dialog, TypeCombo, VRK3ObjectCREA::TypeNames[type], type);
    ClampEditField(GetDlgItem(dialog, LevelEdit), 0, 65535, true);
    for (int k = 0; k < 8; ++k)
        ClampEditField(GetDlgItem(dialog, FirstAttribute + k), 0, 255, true);
    for (int id : {HealthEdit, MagickaEdit, FatigueEdit})
        ClampEditField(GetDlgItem(dialog, id), 0, 65535, true);
    for (int id : {CombatEdit, MagicEdit, StealthEdit})
        ClampEditField(GetDlgItem(dialog, id), 0, 255, true);
    for (int k = 0; k < 3; ++k) {
        MagicDialog::ClampWhole(dialog, FirstAttackMin + k);
        MagicDialog::ClampWhole(dialog, FirstAttackMax + k);
    }
    FillScriptCombo(dialog);
    for (const char* title : {"Items", "Spells"}) {
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(title);
        const auto index = static_cast<WPARAM>(SendDlgItemMessageA(dialog, Tabs, TCM_GETITEMCOUNT, 0, 0));
        SendDlgItemMessageA(dialog, Tabs, TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&tab));
    }
    HWND list = GetDlgItem(dialog, ItemList);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
    state->images =
        ImageList_LoadBitmapA(nullptr, MAKEINTRESOURCEA(ItemImagesBitmap), 16, 0, RGB(128, 128, 0));
    if (state->images)
        SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(state->images));
    FillItemList(dialog, state);
    SetDlgItemInt(dialog, LevelEdit, static_cast<UINT>(state->working->GetLevel()), FALSE);
    state->working->FillDialog(dialog);
    Enable(dialog, AnimationButton, AnimationGroups(state->working.get()) != nullptr);
    SortItemList(dialog, state);
    SendDlgItemMessageA(dialog, DialogControl::ID, EM_LIMITTEXT, MaxIDLength, 0);
    SendDlgItemMessageA(dialog, DialogControl::Name, EM_LIMITTEXT, MaxNameLength, 0);
    if (!state->edited) Enable(dialog, DialogueButton, false);
    state->ready = true;
}

void AfterWrite() {
    if (ObjectWindowOpen) SendMessageA(ObjectWindow, EditorMessage::ResortObjectList, 0, 0);
}

// Same ID, or a rename: the stored creature takes the working copy.
void WriteBack(State* state, const std::string& id) {
    VRK3ObjectCREA* creature = state->edited;
    VRK3ObjectCREA* copy = state->working.get();
    if (GetDialogHooks().adjustContentUseCounts) GetDialogHooks().adjustContentUseCounts(creature, copy);
    const std::string model = copy->GetModel();
    const bool newModel = strcasecmp(creature->GetModel(), model.c_str()) != 0;
    if (newModel) creature->ReleaseModel();
    creature->CopyFrom(copy, false);
    // The ID the user typed is the record's, whatever the copy carries over.
    creature->SetID(id.c_str());
    if (newModel) {
        creature->SetModel(model.c_str());
        creature->Rebuild3D(model.c_str());
    }
    creature->SetModified(true);
}

void OnOK(HWND dialog, State* state) {
    const std::string id = MagicDialog::TypedID(dialog);
    switch (MagicDialog::CheckID(dialog, state->edited, id)) {
    case MagicDialog::IDOutcome::Stay:
        return;
    case MagicDialog::IDOutcome::WriteEdited:
        state->working->ReadDialog(dialog);
        WriteBack(state, id);
        break;
    case MagicDialog::IDOutcome::CreateNew: {
        state->working->ReadDialog(dialog);
        if (!MagicDialog::StoreNewRecord(dialog, state->working.get())) return;
        VRK3ObjectCREA* created = state->working.release();
        if (state->params.placement)
            MagicDialog::SwitchReferenceTo(dynamic_cast<VRK3Reference*>(state->params.reference), created);
        state->params.object = created;
        break;
    }
    }
    AfterWrite();
    DestroyWindow(dialog);
}

BOOL OnCommand(HWND dialog, State* state, WORD id, WORD code) {
    switch (id) {
    case IDOK:
        OnOK(dialog, state);
        return TRUE;
    case IDCANCEL:
        DestroyWindow(dialog);
        return TRUE;
    case BipedCheck:
    case NoneCheck:
        if (code == BN_CLICKED) OnMovementKind(dialog, id);
        return TRUE;
    case DialogControl::ArtFile:
        if (code == BN_CLICKED) OnModelButton(dialog, state);
        return TRUE;
    case ScriptButton:
        if (GetDialogHooks().openScriptEditor) GetDialogHooks().openScriptEditor(dialog);
        return TRUE;
    case AIButton:
        if (GetDialogHooks().openAIDataWindow)
            GetDialogHooks().openAIDataWindow(dialog, state->working.get());
        return TRUE;
    case DialogueButton:
        if (state->edited && GetDialogHooks().openDialogueEditor)
            GetDialogHooks().openDialogueEditor(dialog, state->edited);
        return TRUE;
    case AnimationButton:
        if (state->animationWindow && IsWindow(state->animationWindow))
            SetActiveWindow(state->animationWindow);
        else if (GetDialogHooks().openAnimationDialog)
            state->animationWindow =
                GetDialogHooks().openAnimationDialog(dialog, AnimationGroups(state->working.get()));
        return TRUE;
    default:
        break;
    }
    if (!state->ready) return FALSE;
    if (code == EN_CHANGE && id >= FirstAttackMin && id < FirstAttackMax + 3) {
        OnAttack(dialog, state, id);
        return TRUE;
    }
    if (code == EN_CHANGE && id == FirstAttribute) {
        ShowEncumbranceLimit(dialog);
        return TRUE;
    }
    if (id == BloodCombo && code == CBN_SELCHANGE) {
        const int blood = DialogGetSelectedEntry(dialog, BloodCombo);
        state->working->SetBloodType(blood < 0 ? 0 : blood);
        return TRUE;
    }
    return FALSE;
}

void RefillScripts(HWND dialog) {
    char selected[64] = {};
    GetDlgItemTextA(dialog, DialogControl::Script, selected, sizeof selected);
    FillScriptCombo(dialog);
    SendDlgItemMessageA(dialog, DialogControl::Script, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(selected));
}

} // namespace

INT_PTR CreatureDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OnInit(dialog, reinterpret_cast<const OBJECT_DIALOG_PARAMS*>(lParam));
        return TRUE;
    }
    State* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY:
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, OnNotify(dialog, state, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case ObjectsDropped:
        OnDropped(dialog, state, lParam);
        return TRUE;
    case ScriptsChanged:
        RefillScripts(dialog);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        ShowTravelMarkersOf(state->edited, false);
        if (state->working) state->working->ReleaseClones(nullptr);
        if (state->images) ImageList_Destroy(state->images);
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        if (CellViewOpen) SendMessageA(CellViewWindow, EditorMessage::RefillReferenceList, 0, 0);
        if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

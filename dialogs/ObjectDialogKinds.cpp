// The object edit dialog's controls of each kind beyond the shared ones:
// number ranges, type lists, the weapon's ammunition and damage rules, the
// armor weight class, the biped slots, ingredient effects, the book's scroll
// switch, the container's flags, body-part choices, the light's colour and
// the sound buttons. Each rule hangs on the controls its kind's template has.
#include "actors/VRK3ObjectCONT.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/DialogUtilities.h"
#include "dialogs/ItemListOrder.h"
#include "dialogs/ListRows.h"
#include "dialogs/ObjectDialog.h"
#include "dialogs/ObjectDialogState.h"
#include "dialogs/SoundsDialog.h"
#include "objects/ComboFillers.h"
#include "objects/MagicEffectTables.h"
#include "objects/ObjectComboFillers.h"
#include "objects/ObjectTypeColumns.h"
#include "objects/VRK3ObjectAPPA.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectCLOT.h"
#include "objects/VRK3ObjectWEAP.h"
#include "objects/VRK3Sound.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/LinkList.h"
#include "records/RecordKinds.h"
#include "records/VRK3Object.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using namespace win;

namespace {

// ---- Number fields ----

constexpr float LargestFloat = std::numeric_limits<float>::max();
// This is 2 to the power 31. The largest int, 2147483647, has no exact float and would round to
// this value anyway.
constexpr float LargestWhole = 2147483648.0f;

// One table serves all templates: SetUpControls looks each ID up and skips those the dialog lacks.
// The bounds go to ClampEditField together with whole, which marks the fields for integers.
struct FieldRange {
    int id;
    float min;
    float max;
    bool whole;
};
constexpr FieldRange kRanges[] = {
    {DialogControl::Weight, 0.0f, LargestFloat, false},
    {DialogControl::Quality, 0.01f, LargestFloat, false},
    {1035, 0.0f, LargestFloat, false}, // light time
    {1013, 0.1f, 10.0f, false},        // speed
    {1014, 0.1f, 10.0f, false},        // reach
    {DialogControl::Value, 0.0f, LargestWhole, true},
    {1053, 0.0f, LargestWhole, true}, // enchantment points
    {1024, 0.0f, LargestWhole, true}, // health
    {1068, 0.0f, LargestWhole, true}, // armor rating
    {1076, 0.0f, LargestWhole, true}, // uses
    {1479, 0.0f, LargestWhole, true}, // damage minimums and maximums
    {1480, 1.0f, LargestWhole, true},
    {1481, 0.0f, LargestWhole, true},
    {1482, 1.0f, LargestWhole, true},
    {1483, 0.0f, LargestWhole, true},
    {1484, 1.0f, LargestWhole, true},
};

// ---- Fixed name lists (item data: the index) ----

constexpr int WeaponTypeList = 1165;
constexpr int ArmorTypeList = 1167;
constexpr int ClothingTypeList = 1164;
constexpr int ApparatusTypeList = 1050;
constexpr int BodyPartList = 1084;
constexpr int BodyPartTypeList = 1085;

// Because the item data is the index in names, a selection still yields the right type number when
// the list sorts its entries. A template without the list is left alone, so callers need no check
// by kind.
void FillNameList(HWND dialog, int id, const char* const* names, int count) {
    if (!HasControl(dialog, id)) return;
    DialogResetContent(dialog, id);
    for (int index = 0; index < count; ++index)
        DialogAddEntry(dialog, id, names[index], index);
    // The first entry as shown (the list may sort its entries).
    DialogSelectEntry(dialog, id, 0);
}

// The same for names that come from a function, called once for each index from 0 to count - 1.
void FillNameList(HWND dialog, int id, const char* (*name)(int), int count) {
    if (!HasControl(dialog, id)) return;
    DialogResetContent(dialog, id);
    for (int index = 0; index < count; ++index)
        DialogAddEntry(dialog, id, name(index), index);
    DialogSelectEntry(dialog, id, 0);
}

void FillNameList(HWND dialog, int id, const ObjectTypeTable& types) {
    FillNameList(dialog, id, types.names, types.count);
}

// ---- Weapons ----

constexpr int FirstAmmoType = VRK3ObjectWEAP::FirstAmmoType;
// Three minimum and maximum pairs, 1479/1480, 1481/1482 and 1483/1484. OnDamage and
// SetGenericObjectDefaults rely on the IDs staying consecutive and on the minimum coming first.
constexpr int DamageFirst = 1479, DamageLast = 1484;
// Cast-type masks of the "Enchanting:" list.
constexpr unsigned AllCastTypes = 0xF;
// Clearing bit 0 of 0xF leaves 0xE; the mask for worn items clears bit 1 as well and leaves 0xC.
constexpr unsigned WeaponCastTypes = AllCastTypes & ~0x1u; // when struck, when used, constant
constexpr unsigned AmmoCastTypes = 0x2;                    // when it strikes
constexpr unsigned BookCastTypes = 0x1;                    // once
constexpr unsigned WornCastTypes = AllCastTypes & ~0x3u;   // when used, constant

// The script box and its edit button switch together, so the editor can't be opened from here for
// an object that takes no script.
void SetScriptChoice(HWND dialog, bool enabled) {
    if (!enabled) DialogSelectComboString(dialog, ScriptComboId, "");
    EnableWindow(GetDlgItem(dialog, ScriptComboId), enabled ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, ObjectControl::ScriptEdit), enabled ? TRUE : FALSE);
}

void OnWeaponType(HWND dialog, ObjectDialogState* state) {
    if (state->busy) return;
    // The item data is the weapon type, and types from FirstAmmoType upwards are ammunition. With
    // nothing selected the fallback 0 is read.
    const bool ammo = DialogGetSelectedData(dialog, WeaponTypeList, 0) >= FirstAmmoType;
    FillEnchantmentCombo(dialog, ammo ? AmmoCastTypes : AllCastTypes);
    SetScriptChoice(dialog, !ammo);
}

// Lets OnDamage tell a field the user has cleared from one that holds a number.
bool IsEmptyText(HWND dialog, int id) {
    return GetWindowTextLengthA(GetDlgItem(dialog, id)) == 0;
}

// A damage minimum above its maximum raises the maximum, a maximum below
// its minimum lowers the minimum; a maximum cleared takes the minimum.
void OnDamage(HWND dialog, ObjectDialogState* state, int id) {
    if (state->busy) return;
    // The offset from DamageFirst decides the role: 1481 has offset 2, which is even, so it is a
    // minimum and its partner is 1482; 1482 has offset 3, so its partner is 1481.
    const bool minimum = (id - DamageFirst) % 2 == 0;
    const int other = minimum ? id + 1 : id - 1;
    int write = 0;
    int value = 0;
    if (minimum) {
        value = GetDlgItemIntClamped(dialog, id, 0, INT_MAX);
        // A minimum of 9 typed beside a maximum of 5 sets the maximum to 9. An empty maximum takes
        // the minimum too, while a maximum of 12 stays.
        if (IsEmptyText(dialog, other) || GetDlgItemIntClamped(dialog, other, 1, INT_MAX) < value)
            write = other;
    } else if (IsEmptyText(dialog, id)) {
        // The edited field itself was cleared, so here the value comes from its partner and is
        // written back to the field that sent the notification.
        value = GetDlgItemIntClamped(dialog, other, 0, INT_MAX);
        write = id;
    } else {
        value = GetDlgItemIntClamped(dialog, id, 1, INT_MAX);
        // The mirror case: a maximum of 3 typed beside a minimum of 8 lowers the minimum to 3, and
        // an empty minimum is filled with the maximum.
        if (IsEmptyText(dialog, other) || GetDlgItemIntClamped(dialog, other, 0, INT_MAX) > value)
            write = other;
    }
    // No control has the ID 0 here, so 0 stands for a pair that already agrees.
    if (!write) return;
    // SetDlgItemInt sends EN_CHANGE before it returns, which leads straight back into OnDamage for
    // the partner field. The flag makes that inner call return at once, so that one correction
    // can't set off another.
    state->busy = true;
    SetDlgItemInt(dialog, write, static_cast<UINT>(value), FALSE);
    state->busy = false;
}

// ---- Armor and clothing ----

constexpr int WeightClassLabel = 1489;
constexpr int FirstSlotList = 1401, LastSlotList = 1407;
// Each slot list has its two part lists at fixed distances: slot 1401 goes with 1408 for male and
// 1415 for female parts, and slot 1407 with 1414 and 1421. Renumbering one group in a template
// breaks the pairing.
constexpr int MalePartsOffset = 7, FemalePartsOffset = 14;
constexpr int ArmorRatingEdit = 1068;

void OnArmorWeight(HWND dialog) {
    // The weight class depends on type and weight together. Without a selection the type is -1,
    // and the label then keeps its text.
    const std::intptr_t type = DialogGetSelectedData(dialog, ArmorTypeList, -1);
    if (type < 0 || type >= VRK3ObjectARMO::TypeCount) return;
    char text[64] = {};
    GetDlgItemTextA(dialog, DialogControl::Weight, text, sizeof text);
    const auto weight = static_cast<float>(std::atof(text));
    // Indexed by the result of WeightClassOf, so the order of the names must follow its values 0,
    // 1 and 2.
    constexpr const char* names[] = {"Light", "Medium", "Heavy"};
    SetDlgItemTextA(dialog, WeightClassLabel,
                    names[VRK3ObjectARMO::WeightClassOf(static_cast<int>(type), weight)]);
}

void OnBodySlot(HWND dialog, int id) {
    // A slot of -1 means none. Both part lists are then emptied before they are disabled, so that
    // no part stays chosen for a slot that isn't used.
    const std::intptr_t slot = DialogGetSelectedData(dialog, id, -1);
    const int male = id + MalePartsOffset, female = id + FemalePartsOffset;
    const bool used = slot != -1;
    for (int list : {male, female}) {
        if (!used) DialogResetContent(dialog, list);
        EnableWindow(GetDlgItem(dialog, list), used ? TRUE : FALSE);
    }
    if (!used) return;
    // Armor and clothing share this handler; the armor rating field tells them apart, giving part
    // type 2 where it exists and 1 elsewhere. The slot's item data then narrows both lists.
    const int partType = HasControl(dialog, ArmorRatingEdit) ? 2 : 1;
    FillBodyPartCombo(dialog, male, partType, static_cast<int>(slot), false);
    FillBodyPartCombo(dialog, female, partType, static_cast<int>(slot), true);
}

// ---- Container inventory ----

VRK3ObjectCONT* WorkingContainer(ObjectDialogState* state) {
    // Null when the dialog has no container copy or edited holds no container, and the inventory
    // handlers then do nothing. Changes made through the result stay in the copy until OK.
    return state->IsContainerCopy() ? dynamic_cast<VRK3ObjectCONT*>(state->edited) : nullptr;
}

// The rows carry pointers to the container's entries as item data, so the list has to be rebuilt
// whenever entries are added or removed.
void RefillInventory(HWND dialog, ObjectDialogState* state) {
    if (VRK3ObjectCONT* container = WorkingContainer(state)) container->FillInventoryList(dialog);
}

// The list asks for a cell's text and image as it draws. info.text points at the control's own
// buffer of textSize characters, so text written there needs no copying back, unlike the image
// index.
void OnInventoryDisplay(NMLVDISPINFOA* request) {
    InventoryDisplayInfo info;
    info.entry = reinterpret_cast<const ContainerObject*>(request->item.lParam);
    info.column = request->item.iSubItem;
    info.wantsText = (request->item.mask & LVIF_TEXT) != 0;
    info.wantsImage = (request->item.mask & LVIF_IMAGE) != 0;
    info.text = request->item.pszText;
    info.textSize = request->item.cchTextMax;
    InventoryListGetDispInfo(info);
    // A negative index means that the cell has no image, and the request is then left unchanged.
    if (info.wantsImage && info.image >= 0) request->item.iImage = info.image;
}

// Delete: the selected rows' entries leave the working copy.
void OnInventoryDelete(HWND dialog, ObjectDialogState* state) {
    VRK3ObjectCONT* container = WorkingContainer(state);
    HWND list = GetDlgItem(dialog, ObjectControl::InventoryList);
    if (!container || !list) return;
    // The entries are collected before any is removed, because the selection is read from rows
    // that the refill replaces.
    std::vector<const ContainerObject*> doomed;
    for (int row = ListRows::NextSelected(list, -1); row >= 0; row = ListRows::NextSelected(list, row))
        doomed.push_back(reinterpret_cast<const ContainerObject*>(ListRows::DataOf(list, row)));
    auto& entries = container->GetInventoryList();
    // Entries are compared by address, not by content, so two equal ones stay distinct. The
    // pointers still waiting in doomed must stay valid while others are removed, which the
    // inventory's container type has to guarantee.
    for (const ContainerObject* entry : doomed)
        entries.remove_if([entry](const ContainerObject& held) { return &held == entry; });
    // Until this refill the rows of the removed entries still hold their old pointers.
    RefillInventory(dialog, state);
}

// The end of a count edit: a count of 0, or text that is no number, becomes 1.
LRESULT OnInventoryCountEdited(HWND dialog, ObjectDialogState* state, const NMLVDISPINFOA* edit) {
    // The list passes null text when the user cancels the edit; FALSE leaves the count as it was.
    if (!edit->item.pszText) return FALSE;
    auto* entry = reinterpret_cast<ContainerObject*>(edit->item.lParam);
    // When the notification carries no entry pointer, it is taken from the row's own item data.
    if (!entry) {
        HWND list = GetDlgItem(dialog, ObjectControl::InventoryList);
        entry = reinterpret_cast<ContainerObject*>(ListRows::DataOf(list, edit->item.iItem));
    }
    if (!entry) return FALSE;
    // atoi reads leading digits only: "12x" gives 12, while "abc" and "0" both give 0 and so
    // become 1. A negative number such as "-5" is kept as typed.
    const int count = std::atoi(edit->item.pszText);
    entry->count = count == 0 ? 1 : count;
    RefillInventory(dialog, state);
    return TRUE;
}

void OnInventoryColumn(HWND dialog, int column) {
    // The new code is derived from the previous one and the clicked column. It is kept outside the
    // dialog's state, so the chosen order outlives this dialog.
    ItemSortCode = ListRows::ClickedSortCode(ItemSortCode, column);
    ListRows::Sort(GetDlgItem(dialog, ObjectControl::InventoryList), &InventoryListCompare, ItemSortCode);
}

LRESULT OnInventoryNotify(HWND dialog, ObjectDialogState* state, NMHDR* header) {
    switch (header->code) {
    case LVN_GETDISPINFOA:
        OnInventoryDisplay(reinterpret_cast<NMLVDISPINFOA*>(header));
        return 0;
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
        if (key == VK_DELETE) OnInventoryDelete(dialog, state);
        if (key == VK_F2) {
            HWND list = header->hwndFrom;
            // F2 opens the label editor on the focused row. The list has the keyboard focus at
            // this point, as the key came from it, and LVM_EDITLABELA needs that. The result
            // returns as LVN_ENDLABELEDITA.
            const int focused =
                static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
            if (focused >= 0) SendMessageA(list, LVM_EDITLABELA, static_cast<WPARAM>(focused), 0);
        }
        return 0;
    }
    case LVN_ENDLABELEDITA:
        // The one notification here whose result counts: TRUE accepts the new label, FALSE rejects
        // it.
        return OnInventoryCountEdited(dialog, state, reinterpret_cast<NMLVDISPINFOA*>(header));
    case LVN_COLUMNCLICK:
        OnInventoryColumn(dialog, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        return 0;
    default:
        return 0;
    }
}

// ---- Ingredients ----

constexpr int FirstEffectList = 1365, LastEffectList = 1368;
// Adding this to an effect list's ID gives its dependent list: 1365 goes with 1624 and 1368 with
// 1627.
constexpr int DependentListOffset = 259;

void OnIngredientEffect(HWND dialog, int id) {
    const int dependent = id + DependentListOffset;
    const std::uint32_t flags =
        GetMagicEffectFlags(static_cast<std::int32_t>(DialogGetSelectedData(dialog, id, -1)));
    // The dependent list offers skills or attributes according to the effect's flags, and is
    // refilled on each new choice because its old entries may be of the other sort. Skill is
    // tested first and wins if both flags are set.
    if (flags & EffectUsesSkill) {
        EnableWindow(GetDlgItem(dialog, dependent), TRUE);
        FillSkillCombo(dialog, dependent);
    } else if (flags & EffectUsesAttribute) {
        EnableWindow(GetDlgItem(dialog, dependent), TRUE);
        FillAttributeCombo(dialog, dependent);
    } else {
        // An effect with neither flag has nothing to choose, so the list is emptied as well as
        // disabled and can't keep an entry of the previous effect.
        EnableWindow(GetDlgItem(dialog, dependent), FALSE);
        DialogResetContent(dialog, dependent);
    }
}

// ---- Books and containers ----

constexpr int ScrollCheck = 1685;
constexpr int TeachesList = 1635;
constexpr int OrganicCheck = 1671;
constexpr int RespawnsCheck = 1216;
constexpr int EncumbranceLabel = 1182;

// The enchantment list can be used only while the scroll box is checked, and its choice goes back
// to entry 0 whichever way the box is switched.
void OnScroll(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, EnchantingComboId),
                 IsDlgButtonChecked(dialog, ScrollCheck) ? TRUE : FALSE);
    DialogSelectEntry(dialog, EnchantingComboId, 0);
}

void OnOrganic(HWND dialog) {
    const bool organic = IsDlgButtonChecked(dialog, OrganicCheck) == BST_CHECKED;
    // A disabled check box keeps its mark, so it is cleared before it is disabled; otherwise a
    // container that is not organic could still show as respawning.
    if (!organic) CheckDlgButton(dialog, RespawnsCheck, BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, RespawnsCheck), organic ? TRUE : FALSE);
}

// "Encumbrance 115/200": the capacity after the "/" follows the weight field.
void OnContainerWeight(HWND dialog) {
    char label[128] = {};
    GetDlgItemTextA(dialog, EncumbranceLabel, label, sizeof label);
    std::string text = label;
    const std::size_t slash = text.find('/');
    // A label without a slash has no capacity part to replace and stays as it is.
    if (slash == std::string::npos) return;
    // In the whole units the label shows the capacity in.
    char weight[64] = {};
    GetDlgItemTextA(dialog, DialogControl::Weight, weight, sizeof weight);
    char capacity[64];
    // With the label "Encumbrance 115/200" and a weight field of "250.00" this gives "250". The
    // label is kept up to and including the slash, and becomes "Encumbrance 115/250". An empty
    // weight field reads as 0.
    std::snprintf(capacity, sizeof capacity, "%.0f", std::atof(weight));
    SetDlgItemTextA(dialog, EncumbranceLabel, (text.substr(0, slash + 1) + capacity).c_str());
}

// ---- Body parts ----

constexpr int SkinRadio = 1436, ClothingRadio = 1437, ArmorRadio = 1438;
constexpr int RaceList = 1083;
constexpr int FemaleCheck = 1086;
constexpr int PlayableCheck = 1010;

// The item data is the race record's address, not an index, so a selection leads directly to the
// record. Without a data handler or a race list the box stays empty.
void FillRaces(HWND dialog) {
    if (!HasControl(dialog, RaceList)) return;
    DialogResetContent(dialog, RaceList);
    DataHandler* handler = DataHandler::Current();
    if (LinkList* races = handler ? handler->GetRecordList(DataHandler::Races) : nullptr)
        for (LinkListNode* node = races->Head(); node; node = node->next)
            DialogAddEntry(dialog, RaceList, RecordLookupID(node->As<VRK3Form>()),
                           reinterpret_cast<std::intptr_t>(node->item));
}

void OnPartType(HWND dialog, bool skin) {
    // Race and kind of part can be chosen only for skin; clothing and armor parts have both lists
    // disabled, though their selections stay.
    EnableWindow(GetDlgItem(dialog, RaceList), skin ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, BodyPartTypeList), skin ? TRUE : FALSE);
}

// Only heads and hair can be chosen by the player or not; every other part is.
void OnBodyPart(HWND dialog) {
    // Indexes 0 and 1 are the parts with a free choice. Having no selection, -1, counts with the
    // others, so the box is checked and locked.
    const std::intptr_t part = DialogGetSelectedData(dialog, BodyPartList, -1);
    const bool choice = part == 0 || part == 1;
    if (!choice) CheckDlgButton(dialog, PlayableCheck, BST_CHECKED);
    EnableWindow(GetDlgItem(dialog, PlayableCheck), choice ? TRUE : FALSE);
}

// ---- Lights ----

constexpr int RadiusEdit = 1030;
constexpr int TimeEdit = 1035;
constexpr int RedEdit = 1109, GreenEdit = 1033, BlueEdit = 1110;
constexpr int RedSpinner = 1123, GreenSpinner = 1124, BlueSpinner = 1125;
constexpr int SwatchId = 1121;
constexpr int SelectColorButton = 1122;
constexpr int CarriedCheck = 1578;
constexpr int OffByDefaultCheck = 1402;
constexpr int NoFlickerRadio = 1041;
// What only a light that can be carried has.
constexpr int kCarriedControls[] = {DialogControl::Weight, TimeEdit,
                                    DialogControl::Value,  OffByDefaultCheck,
                                    DialogControl::Name,   DialogControl::InventoryImage};

// Any ID other than the red or green spinner maps to blue, so the caller must first make sure that
// it has one of the three. OnNotify does.
int ColourEditOf(int spinner) {
    return spinner == RedSpinner ? RedEdit : spinner == GreenSpinner ? GreenEdit : BlueEdit;
}

// Starts a light as white, with a radius of 1000 and not carried. It replaces the general weight
// of "1.00" and value of "1", so it must run after SetGenericObjectDefaults and before a record
// fills the dialog.
void SetLightDefaults(HWND dialog) {
    for (int id : {RedEdit, GreenEdit, BlueEdit})
        SetDlgItemInt(dialog, id, 255, FALSE);
    SetDlgItemInt(dialog, RadiusEdit, 1000, FALSE);
    SetDlgItemTextA(dialog, DialogControl::Weight, "0.00");
    SetDlgItemTextA(dialog, DialogControl::Value, "0");
    SetDlgItemTextA(dialog, TimeEdit, "0.00");
    CheckDlgButton(dialog, NoFlickerRadio, BST_CHECKED);
    CheckDlgButton(dialog, CarriedCheck, BST_UNCHECKED);
    for (int id : kCarriedControls)
        EnableWindow(GetDlgItem(dialog, id), FALSE);
}

void OnCarried(HWND dialog) {
    // Only the enabled state changes. What was typed in the fields stays, so checking the box
    // again brings it back into use.
    const BOOL carried = IsDlgButtonChecked(dialog, CarriedCheck) == BST_CHECKED ? TRUE : FALSE;
    for (int id : kCarriedControls)
        EnableWindow(GetDlgItem(dialog, id), carried);
}

void OnRadius(HWND dialog) {
    BOOL number = FALSE;
    // Read as signed, so that "-5" is seen as -5 and corrected to 0. Text that is no number,
    // including an empty field, is left alone so that the user can clear the field and type anew.
    const auto radius = static_cast<int>(GetDlgItemInt(dialog, RadiusEdit, &number, TRUE));
    if (number && radius < 0) SetDlgItemInt(dialog, RadiusEdit, 0, FALSE);
}

// GetDlgItemInt returns 0 for text that is no number, so an emptied colour field counts as 0.
UINT ColourValue(HWND dialog, int id) {
    return GetDlgItemInt(dialog, id, nullptr, FALSE);
}

// Builds the colour from the three fields as they stand, keeping the low eight bits of each.
COLORREF EditColour(HWND dialog) {
    return RGB(static_cast<BYTE>(ColourValue(dialog, RedEdit) & 0xFF),
               static_cast<BYTE>(ColourValue(dialog, GreenEdit) & 0xFF),
               static_cast<BYTE>(ColourValue(dialog, BlueEdit) & 0xFF));
}

void OnColourEdit(HWND dialog, int id) {
    // Clamped before the colour is built: 300 becomes 255 here, whereas the mask in EditColour
    // would turn it into 44. Writing the field sends another EN_CHANGE, but the value is then 255
    // and the nesting ends.
    if (ColourValue(dialog, id) > 255) SetDlgItemInt(dialog, id, 255, FALSE);
    // Sent to the dialog itself because no state is at hand here; the dialog procedure adds the
    // state and calls PaintSwatch.
    SendMessageA(dialog, EditorMessage::PaintSwatch, 0, static_cast<LPARAM>(EditColour(dialog)));
}

void OnSelectColor(HWND dialog) {
    CHOOSECOLORA choose;
    choose.hwndOwner = dialog;
    // CC_RGBINIT makes the colour dialog open on this value, so the user starts from the light's
    // present colour.
    choose.rgbResult = EditColour(dialog);
    choose.lpCustColors = CustomColors;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    if (!ChooseColorA(&choose)) return;
    // Each write sends EN_CHANGE, and OnColourEdit then updates the swatch, so nothing more is
    // needed after the three fields are set.
    SetDlgItemInt(dialog, RedEdit, GetRValue(choose.rgbResult), FALSE);
    SetDlgItemInt(dialog, GreenEdit, GetGValue(choose.rgbResult), FALSE);
    SetDlgItemInt(dialog, BlueEdit, GetBValue(choose.rgbResult), FALSE);
}

// ---- Sound buttons: the caption is the sound's ID, or the button's own text for none ----

struct SoundButton {
    int id;
    // Caption for a button without a sound. It is also looked up as an ID when the button is
    // pressed, so no sound may bear one of these names.
    const char* noSound;
};
constexpr SoundButton kSoundButtons[] = {
    {1486, "Open Sound ID"}, {1452, "Close Sound ID"}, {1451, "Sound ID"}};

bool OnSoundButton(HWND dialog, int id) {
    for (const SoundButton& button : kSoundButtons) {
        if (button.id != id) continue;
        char caption[64] = {};
        GetDlgItemTextA(dialog, id, caption, sizeof caption);
        // The caption is the only place where the dialog keeps the choice, so the current sound is
        // found again by its ID. Without a handler or a match the picker starts with none.
        DataHandler* handler = DataHandler::Current();
        auto* current = handler ? static_cast<VRK3Sound*>(handler->GetSound(caption)) : nullptr;
        // A flag shared with the picker's other users: it is set only around this call, so a
        // choice of none isn't offered elsewhere by accident.
        SoundPickAllowNone = true;
        VRK3Sound* picked = RunSoundPick(dialog, current);
        SoundPickAllowNone = false;
        // A null result puts the button's own text back, which is how no sound is recorded.
        SetDlgItemTextA(dialog, id, picked ? picked->GetSoundID() : button.noSound);
        return true;
    }
    return false;
}

// The result says whether the control belongs to this kind, not whether anything happened: a known
// ID with another notification code still returns true, which stops further handling. The other
// command functions of the kinds follow the same rule.
bool OnWeaponCommand(HWND dialog, ObjectDialogState* state, int id, int code) {
    if (id == WeaponTypeList) {
        if (code == CBN_SELCHANGE) OnWeaponType(dialog, state);
        return true;
    }
    if (id >= DamageFirst && id <= DamageLast) {
        if (code == EN_CHANGE) OnDamage(dialog, state, id);
        return true;
    }
    return false;
}

bool OnWearableCommand(HWND dialog, int id, int code) {
    // The weight field has the same ID on several templates, so the class label is what shows that
    // a weight class must be kept up to date.
    if (id == DialogControl::Weight && HasControl(dialog, WeightClassLabel)) {
        if (code == EN_CHANGE) OnArmorWeight(dialog);
        return true;
    }
    if (id >= FirstSlotList && id <= LastSlotList) {
        if (code == CBN_SELCHANGE) OnBodySlot(dialog, id);
        return true;
    }
    return false;
}

bool OnLightCommand(HWND dialog, int id, int code) {
    // The check box and the edit handlers act on any notification code. They work from the
    // controls' present contents, so a repeated call ends in the same result.
    switch (id) {
    case CarriedCheck:
        OnCarried(dialog);
        return true;
    case RadiusEdit:
        OnRadius(dialog);
        return true;
    case RedEdit:
    case GreenEdit:
    case BlueEdit:
        OnColourEdit(dialog, id);
        return true;
    case SelectColorButton:
        if (code == BN_CLICKED) OnSelectColor(dialog);
        return true;
    default:
        return false;
    }
}

bool OnBodyPartCommand(HWND dialog, int id, int code) {
    switch (id) {
    case SkinRadio:
    case ClothingRadio:
    case ArmorRadio:
        if (code == BN_CLICKED) OnPartType(dialog, id == SkinRadio);
        return true;
    case BodyPartList:
        if (code == CBN_SELCHANGE) OnBodyPart(dialog);
        return true;
    default:
        return false;
    }
}

bool OnContainerCommand(HWND dialog, int id, int code) {
    if (id == OrganicCheck) {
        if (code == BN_CLICKED) OnOrganic(dialog);
        return true;
    }
    // The organic check box marks a container's template, the same test SetGenericObjectDefaults
    // uses; there the weight field holds the capacity shown in the encumbrance label.
    if (id == DialogControl::Weight && HasControl(dialog, OrganicCheck)) {
        if (code == EN_CHANGE) OnContainerWeight(dialog);
        return true;
    }
    return false;
}

} // namespace

void SetGenericObjectDefaults(HWND dialog) {
    // One list of defaults serves all templates, because fields the dialog lacks are passed over.
    const auto set = [dialog](int id, const char* text) {
        if (HasControl(dialog, id)) SetDlgItemTextA(dialog, id, text);
    };
    // A container's weight field holds its capacity, which starts at nothing.
    if (!HasControl(dialog, OrganicCheck)) set(DialogControl::Weight, "1.00");
    set(DialogControl::Quality, "1.00");
    set(TimeEdit, "0.00");
    set(1013, "1.00");
    set(1014, "1.00");
    set(DialogControl::Value, "1");
    set(1053, "100");
    set(1024, "100");
    set(ArmorRatingEdit, "1");
    set(1076, "10");
    if (!HasControl(dialog, DamageFirst)) return;
    // Visits the minimums 1479, 1481 and 1483 and sets each pair to 1 and 5.
    for (int id = DamageFirst; id <= DamageLast; id += 2) {
        set(id, "1");
        set(id + 1, "5");
    }
}

namespace ObjectDialogKinds {

void SetUpControls(HWND dialog, ObjectDialogState* state) {
    // Needs no test by kind: an ID from the table that the template lacks gives a null handle and
    // is skipped.
    for (const FieldRange& range : kRanges)
        if (HWND edit = GetDlgItem(dialog, range.id)) ClampEditField(edit, range.min, range.max, range.whole);
    // The male list is tested in place of the slot list because slot IDs are used again elsewhere:
    // 1402 is a slot list here but the off-by-default check box on a light. Its partner 1409
    // decides instead.
    for (int id = FirstSlotList; id <= LastSlotList; ++id)
        if (HasControl(dialog, id + MalePartsOffset)) FillBodySlotCombo(dialog, id);
    if (HasControl(dialog, ScriptComboId)) FillScriptCombo(dialog);
    FillRaces(dialog);
    FillNameList(dialog, WeaponTypeList, VRK3ObjectWEAP::GetTypeTable());
    FillNameList(dialog, ArmorTypeList, VRK3ObjectARMO::GetTypeTable());
    FillNameList(dialog, ClothingTypeList, VRK3ObjectCLOT::GetTypeTable());
    if (HasControl(dialog, TeachesList)) FillSkillComboWithBlank(dialog, TeachesList);
    FillNameList(dialog, ApparatusTypeList, VRK3ObjectAPPA::GetTypeTable());
    FillNameList(dialog, BodyPartList, &BodyPart::PartName, BodyPart::PartCount);
    FillNameList(dialog, BodyPartTypeList, &BodyPart::KindName, 2);
    for (int id = FirstEffectList; id <= LastEffectList; ++id)
        if (HasControl(dialog, id)) FillMagicEffectCombo(dialog, id, EffectComboSelf);
    if (HasControl(dialog, EnchantingComboId)) {
        const std::uint32_t kind = state->Kind();
        // The kind decides which enchantments are offered; kinds other than weapons and books get
        // the mask for worn items. For an existing piece of ammunition, BeforeFill narrows the
        // list again.
        FillEnchantmentCombo(dialog, kind == ObjectTag::WEAP   ? WeaponCastTypes
                                     : kind == ObjectTag::BOOK ? BookCastTypes
                                                               : WornCastTypes);
    }
    if (state->Kind() == ObjectTag::LIGH) SetLightDefaults(dialog);
    if (state->Kind() == ObjectTag::BODY) {
        // A body part starts out as skin; the call also clears the other two buttons in the range
        // 1436 to 1438.
        CheckRadioButton(dialog, SkinRadio, ArmorRadio, SkinRadio);
        CheckDlgButton(dialog, PlayableCheck, BST_CHECKED);
        EnableWindow(GetDlgItem(dialog, PlayableCheck), FALSE);
    }
}

void BeforeFill(HWND dialog, ObjectDialogState* state) {
    // Does nothing unless edited is already set, which is why FillExisting assigns it first.
    // Selecting an entry from code sends no CBN_SELCHANGE, so OnWeaponType would not make these
    // changes for a record being loaded.
    if (state->Kind() != ObjectTag::WEAP || !state->edited) return;
    // Ammunition carries no script and is enchanted only to strike.
    if (state->edited->GetTypeIndex() < FirstAmmoType) return;
    FillEnchantmentCombo(dialog, AmmoCastTypes);
    SetScriptChoice(dialog, false);
}

bool OnCommand(HWND dialog, ObjectDialogState* state, int id, int code) {
    // Sound buttons are tried first and for any kind; their IDs must therefore not be used for
    // other controls on these templates.
    if (OnSoundButton(dialog, id)) return true;
    // The same ID can be a different control on another template, as 1402 is on armor and lights,
    // so the kind has to be settled before the ID is read.
    switch (state->Kind()) {
    case ObjectTag::WEAP:
        return OnWeaponCommand(dialog, state, id, code);
    case ObjectTag::ARMO:
    case ObjectTag::CLOT:
        return OnWearableCommand(dialog, id, code);
    case ObjectTag::INGR:
        if (id < FirstEffectList || id > LastEffectList) return false;
        // Only a new choice of effect changes what its second list offers.
        if (code == CBN_SELCHANGE) OnIngredientEffect(dialog, id);
        return true;
    case ObjectTag::BOOK:
        if (id != ScrollCheck) return false;
        if (code == BN_CLICKED) OnScroll(dialog);
        return true;
    case ObjectTag::CONT:
        return OnContainerCommand(dialog, id, code);
    case ObjectTag::BODY:
        return OnBodyPartCommand(dialog, id, code);
    case ObjectTag::LIGH:
        return OnLightCommand(dialog, id, code);
    default:
        return false;
    }
}

LRESULT OnNotify(HWND dialog, ObjectDialogState* state, const NMHDR* header) {
    if (!header) return 0;
    // The const is dropped because a display request is answered by writing into the notification
    // itself.
    if (header->idFrom == static_cast<UINT_PTR>(ObjectControl::InventoryList))
        return OnInventoryNotify(dialog, state, const_cast<NMHDR*>(header));
    if (state->Kind() == ObjectTag::LIGH && header->code == UDN_DELTAPOS &&
        (header->idFrom == RedSpinner || header->idFrom == GreenSpinner || header->idFrom == BlueSpinner)) {
        const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
        const int edit = ColourEditOf(static_cast<int>(header->idFrom));
        // The step is subtracted, so a negative delta raises the colour: 100 with a delta of -1
        // becomes 101. 0 with a delta of 1 would be -1 and stays 0, and 256 is brought back to 255
        // by OnColourEdit when the field changes.
        const int value = static_cast<int>(ColourValue(dialog, edit)) - step->iDelta;
        SetDlgItemInt(dialog, edit, static_cast<UINT>(value < 0 ? 0 : value), FALSE);
    }
    return 0;
}

// Needs state->edited to be set, as the refill shows that object's items.
void SetUpInventory(HWND dialog, ObjectDialogState* state) {
    HWND list = GetDlgItem(dialog, ObjectControl::InventoryList);
    if (!list) return;
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
    RefillInventory(dialog, state);
}

void OnDrop(HWND dialog, ObjectDialogState* state, POINT screen) {
    VRK3ObjectCONT* container = WorkingContainer(state);
    HWND list = GetDlgItem(dialog, ObjectControl::InventoryList);
    const auto selected = GetDialogHooks().selectedObjects;
    // The drop counts only when the list itself is the window under the point; elsewhere on the
    // dialog it is ignored. The selection comes from another window through a hook that may not be
    // registered.
    if (!container || !list || !selected || WindowFromPoint(screen) != list) return;
    // The container takes items only; anything else is left out.
    for (VRK3Object* object : selected())
        container->AddItem(object, 1, false);
    // One refill after the loop shows all the added items, however many were dropped.
    RefillInventory(dialog, state);
}

void PaintSwatch(HWND dialog, ObjectDialogState* state, COLORREF colour) {
    // OnPaint sends the colour again on each WM_PAINT of a light's dialog, so an unchanged one
    // must not cause another redraw.
    if (state->swatch == colour) return;
    state->swatch = colour;
    // No background erase is requested, since DrawSwatch fills the whole rectangle.
    InvalidateRect(GetDlgItem(dialog, SwatchId), nullptr, FALSE);
}

bool DrawSwatch(ObjectDialogState* state, const DRAWITEMSTRUCT* item) {
    // False tells the dialog procedure that the item wasn't drawn here, which covers a null item,
    // other controls and other kinds.
    if (!item || item->CtlID != static_cast<UINT>(SwatchId) || state->Kind() != ObjectTag::LIGH) return false;
    HBRUSH brush = CreateSolidBrush(state->swatch);
    FillRect(item->hDC, &item->rcItem, brush);
    // The brush is made anew for each drawing and must be deleted after use, or each repaint would
    // leak a GDI object.
    DeleteObject(brush);
    return true;
}

// Goes through the message as OnColourEdit does, so that state->swatch catches up with whatever
// the three fields hold when the dialog paints.
void OnPaint(HWND dialog) {
    SendMessageA(dialog, EditorMessage::PaintSwatch, 0, static_cast<LPARAM>(EditColour(dialog)));
}

} // namespace ObjectDialogKinds

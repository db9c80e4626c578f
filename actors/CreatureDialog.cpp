// The Creature dialog's controls, filled from a creature and read back, and
// its list of the creature's items or spells.
#include "actors/VRK3ObjectCREA.h"

#include "actors/VRK3ObjectCONT.h"
#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/SpellList.h"
#include "objects/VRK3Race.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/DialogControlPresence.h"
#include "records/DialogControls.h"
#include "records/VRK3File.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int IDEdit = 1028;
constexpr int ModelButton = 1043;
constexpr int NameEdit = 1060;
constexpr int SoundCreatureChoice = 1171;
constexpr int ScriptChoice = 1226;
constexpr int TypeChoice = 1050;
constexpr int LevelEdit = 1063;
constexpr int ScaleEdit = 1025;
// Runs of controls are reached by offset: the attributes use 1600 to 1607, the attack minimums
// 1199 to 1201 and the maximums 1202 to 1204, so these numbers must stay consecutive.
constexpr int FirstAttributeEdit = 1600;
constexpr int HealthEdit = 1024, ManaEdit = 1178, FatigueEdit = 1179, SoulEdit = 1197;
constexpr int CombatEdit = 1046, MagicEdit = 1047, StealthEdit = 1048;
constexpr int FirstAttackMinEdit = 1199, FirstAttackMaxEdit = 1202;
constexpr int EssentialCheck = 1180, EncumbranceText = 1182, WeaponShieldCheck = 1008, RespawnCheck = 1216;
constexpr int FlagBit9Check = 1685;
constexpr int BipedCheck = 1007, SwimsCheck = 1217, FliesCheck = 1218, WalksCheck = 1219, NoneCheck = 1221;
constexpr int BloodChoice = 1170;
constexpr int ItemList = 1018;
// The image of a row whose item is of no object type.
constexpr int NoTypeImage = 23;
// Stands on the model button when there is no model, and ReadDialog turns it back into an empty
// path, so both must use the same text.
constexpr const char* NoModelCaption = "Add Animation File";
// A mask of four bits; when all are clear, FillDialog ticks NoneCheck.
constexpr uint32_t MovementAndBiped = 0x71;

struct FlagControl {
    int control;
    uint32_t flag;
};
// FillDialog and ReadDialog both walk this table, so a row added here is shown as well as stored.
// NoneCheck has no row, because it stands for the absence of the MovementAndBiped bits.
constexpr FlagControl FlagControls[] = {
    {EssentialCheck, VRK3ObjectCREA::EssentialFlag}, {WeaponShieldCheck, VRK3ObjectCREA::WeaponAndShieldFlag},
    {RespawnCheck, VRK3ObjectCREA::RespawnFlag},     {FlagBit9Check, VRK3Actor::FlagBit9},
    {BipedCheck, VRK3ObjectCREA::BipedFlag},         {SwimsCheck, VRK3ObjectCREA::SwimsFlag},
    {FliesCheck, VRK3ObjectCREA::FliesFlag},         {WalksCheck, VRK3ObjectCREA::WalksFlag},
};

// Returns a pointer into data, so ReadDialog can write through it. The order must match
// NumberEdits, and the index must be 0 to 6, as it is not checked.
int32_t* Numbers(CreatureData& data, int index) {
    int32_t* fields[] = {&data.health, &data.mana,  &data.fatigue, &data.soul,
                         &data.combat, &data.magic, &data.stealth};
    return fields[index];
}
constexpr int NumberEdits[] = {HealthEdit, ManaEdit,  FatigueEdit, SoulEdit,
                               CombatEdit, MagicEdit, StealthEdit};

// The carrying limit: Strength times fEncumbranceStrMult, cut to a whole number.
int CarryingLimit(const CreatureData& data) {
    // The cast drops the fraction: a strength of 33 and a multiplier of 2.5 give 82.5, so 82.
    return static_cast<int>(static_cast<float>(data.attributes[0]) *
                            GetGameSettingFloat(GameSettingRow::EncumbranceStrMult));
}

} // namespace

void VRK3ObjectCREA::FillDialog(win::HWND dialog) {
    DialogSetText(dialog, IDEdit, GetID());
    DialogSetText(dialog, ModelButton, *GetModel() ? GetModel() : NoModelCaption);
    DialogSetText(dialog, NameEdit, GetName());
    DialogSelectComboExact(dialog, SoundCreatureChoice, GetSoundGenCreatureID());
    DialogSelectComboExact(dialog, ScriptChoice, GetScriptID());
    DialogSelectComboExact(dialog, TypeChoice, GetTypeName());
    DialogSetChecked(dialog, DialogControl::Persistent, IsPersistent());
    DialogSetFloat(dialog, ScaleEdit, GetScale());
    // Values are cast to unsigned here and back to signed in ReadDialog, so -1 is passed as
    // 4294967295.
    for (int i = 0; i < 8; ++i)
        DialogSetUnsigned(dialog, FirstAttributeEdit + i, static_cast<uint32_t>(data_.attributes[i]));
    for (int i = 0; i < 7; ++i)
        DialogSetUnsigned(dialog, NumberEdits[i], static_cast<uint32_t>(*Numbers(data_, i)));
    for (int i = 0; i < 3; ++i) {
        DialogSetUnsigned(dialog, FirstAttackMinEdit + i, static_cast<uint32_t>(data_.attacks[i].min));
        DialogSetUnsigned(dialog, FirstAttackMaxEdit + i, static_cast<uint32_t>(data_.attacks[i].max));
    }
    char text[64];
    std::snprintf(text, sizeof text, "Encumbrance ???%c%d", '/', CarryingLimit(data_));
    DialogSetText(dialog, EncumbranceText, text);
    const uint32_t flags = GetActorFlags();
    for (const FlagControl& control : FlagControls)
        DialogSetChecked(dialog, control.control, flags & control.flag);
    const bool none = !(flags & MovementAndBiped);
    DialogSetChecked(dialog, NoneCheck, none);
    // The three movement boxes are greyed for a biped or when no movement bit is set, but their
    // ticks stay, and ReadDialog reads them all the same.
    const bool movementOff = none || (flags & BipedFlag);
    for (int control : {FliesCheck, WalksCheck, SwimsCheck})
        DialogEnableControl(dialog, control, !movementOff);
    DialogSelectEntry(dialog, BloodChoice, GetBloodType());
    ObjectDialogFlags::FillBlocked(this, dialog);
}

// Stores field by field straight into the creature, so there is no undoing it part way. The
// creature is marked modified even when no value differs.
void VRK3ObjectCREA::ReadDialog(win::HWND dialog) {
    SetID(DialogGetText(dialog, IDEdit).c_str());
    const std::string model = DialogGetText(dialog, ModelButton);
    SetModel(platform::EqualsNoCase(model, NoModelCaption) ? "" : model.c_str());
    StoreName(DialogGetText(dialog, NameEdit).c_str());
    DataHandler* store = DataHandler::Current();
    const std::string sound = DialogGetText(dialog, SoundCreatureChoice);
    // An empty name or a missing store gives null, which clears the lender; the script below is
    // handled the same way.
    VRK3Object* lender = store && !sound.empty() ? store->FindObject(sound.c_str()) : nullptr;
    // Its sounds are looked up as a creature's: another kind is not taken.
    SetSoundGenCreature(lender && lender->GetTag() == MakeTag("CREA") ? lender : nullptr);
    const std::string script = DialogGetText(dialog, ScriptChoice);
    SetScriptRecord(store && !script.empty() ? store->FindScript(script.c_str()) : nullptr);
    data_.type = static_cast<int32_t>(DialogGetSelectedData(dialog, TypeChoice, data_.type));
    data_.level = static_cast<int32_t>(DialogGetUnsigned(dialog, LevelEdit));
    const float scale = DialogGetFloat(dialog, ScaleEdit);
    // A scale of 0 is stored as 1.
    SetScale(scale == 0.0f ? 1.0f : scale, true);
    // A negative entry, as when nothing is selected, becomes blood type 0.
    const int blood = DialogGetSelectedEntry(dialog, BloodChoice);
    SetBloodType(blood < 0 ? 0 : blood);
    for (int i = 0; i < 8; ++i)
        data_.attributes[i] = static_cast<int32_t>(DialogGetUnsigned(dialog, FirstAttributeEdit + i));
    // Starting from the present flags keeps those that have no row in FlagControls.
    uint32_t flags = GetActorFlags();
    for (const FlagControl& control : FlagControls) {
        // A template without the box leaves its flag as it is.
        if (!DialogHasControl(dialog, control.control)) continue;
        flags = DialogIsChecked(dialog, control.control) ? flags | control.flag : flags & ~control.flag;
    }
    // This runs after the loop so that None wins: movement bits the loop has just set from ticked
    // boxes are cleared again.
    if (DialogIsChecked(dialog, NoneCheck)) flags &= ~MovementAndBiped;
    SetActorFlags(flags);
    for (int i = 0; i < 7; ++i)
        *Numbers(data_, i) = static_cast<int32_t>(DialogGetUnsigned(dialog, NumberEdits[i]));
    for (int i = 0; i < 3; ++i) {
        data_.attacks[i].min = static_cast<int32_t>(DialogGetUnsigned(dialog, FirstAttackMinEdit + i));
        data_.attacks[i].max = static_cast<int32_t>(DialogGetUnsigned(dialog, FirstAttackMaxEdit + i));
    }
    ObjectDialogFlags::ReadBlocked(this, dialog);
    SetPersistent(DialogIsChecked(dialog, DialogControl::Persistent));
    SetModified(true);
}

// Each row carries a raw address, of a ContainerObject on tab 0 and of a spell record on tab 1.
// GetItemListText casts it by the tab it is given, so that must be the tab filled last, and the
// list must be refilled once entries are moved or freed. Other tabs leave the list empty.
void VRK3ObjectCREA::FillItemList(win::HWND dialog, int tab) {
    DialogListViewReset(dialog, ItemList);
    // The list shows its rows in the reverse of their order here (each new
    // row goes on top), so they are added from the last one.
    std::vector<std::intptr_t> rows;
    if (tab == 0) {
        DialogListViewAddColumn(dialog, ItemList, "Count", 40, 0);
        DialogListViewAddColumn(dialog, ItemList, "Object ID", 90, 0);
        DialogListViewAddColumn(dialog, ItemList, "Type", 40, 2);
        float total = 0.0f;
        for (ContainerObject& entry : GetInventoryList()) {
            if (!entry.object || entry.object->IsDeleted()) continue;
            rows.push_back(reinterpret_cast<std::intptr_t>(&entry));
            // A negative count weighs as much as a positive one: -3 of an item weighing 2.5 adds
            // 7.5.
            total += entry.object->GetWeight() * static_cast<float>(std::llabs(entry.count));
        }
        // Unlike the limit, the total is rounded and not cut: 7.5 shows as 8, and 6.5 as 6.
        char text[64];
        // A half goes to the even neighbour (the default rounding mode).
        std::snprintf(text, sizeof text, "Encumbrance %d%c%d", static_cast<int>(std::nearbyint(total)), '/',
                      CarryingLimit(data_));
        DialogSetText(dialog, EncumbranceText, text);
    } else if (tab == 1) {
        DialogListViewAddColumn(dialog, ItemList, "Spell", 100, 2);
        DialogListViewAddColumn(dialog, ItemList, "Type", 70, 2);
        SpellList& spells = GetSpells();
        // An unresolved spell list gets its columns but no rows.
        if (spells.IsResolved())
            for (LinkListNode* node = spells.GetItems().Head(); node; node = node->next)
                if (auto* spell = node->As<VRK3Object>(); spell && !spell->IsDeleted())
                    rows.push_back(reinterpret_cast<std::intptr_t>(spell));
    }
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        DialogListViewAddRow(dialog, ItemList, *row);
}

void VRK3ObjectCREA::GetItemListText(DialogListItemRequest& request, int tab) {
    if (tab == 1) {
        // Spell rows read as the race's special powers do: ID with the spell
        // image, then the type's name.
        RaceSpecialsGetDispInfo(request);
        return;
    }
    InventoryDisplayInfo info;
    info.entry = reinterpret_cast<const ContainerObject*>(request.data);
    info.column = request.column;
    info.wantsText = request.wantsText;
    info.wantsImage = request.wantsImage;
    // The request's own buffer is handed on, so the text needs no copying back, while the image
    // number is copied below.
    info.text = request.text;
    info.textSize = request.textSize;
    InventoryListGetDispInfo(info);
    // Column 1, the object ID, is the one that gets an image; a negative number means no type was
    // found and becomes NoTypeImage.
    if (request.wantsImage && request.column == 1) request.image = info.image < 0 ? NoTypeImage : info.image;
}

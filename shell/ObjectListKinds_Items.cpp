// The cells of the item kinds with columns of their own: armor, books,
// containers, ingredients, weapons and the two leveled lists.
#include "actors/VRK3ObjectCONT.h"
#include "objects/MagicEffectTables.h"
#include "objects/SkillTables.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectBOOK.h"
#include "objects/VRK3ObjectINGR.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "objects/VRK3ObjectWEAP.h"
#include "records/VRK3File.h"
#include "shell/ObjectListKinds.h"

namespace {

using C = ObjectColumn;
using Value = ObjectCellValue;

// Bits tested in the weapon data's flags by WeaponValue. They are independent, so a flags value of
// 0x3 sets both columns.
constexpr std::uint8_t kIgnoresResist = 0x1;
constexpr std::uint8_t kSilverWeapon = 0x2;

// An entry whose record pointer is null yields an empty string, so the callers can always format
// or compare the result.
const char* EntryID(const LeveledEntry& entry) {
    return entry.record ? entry.record->GetID() : "";
}

// A container entry keeps an ID of its own beside the object pointer. When the pointer is null
// that stored ID is used, so the item still shows up by name in the list.
const char* EntryID(const ContainerObject& entry) {
    return entry.object ? entry.object->GetID() : entry.id.c_str();
}

// A list column compares by its first entry; an empty list goes last.
template <class Entries> Value FirstEntry(Entries& entries) {
    // The empty check has to come first, because front() on an empty vector is undefined. Only the
    // first ID takes part, so two lists that start with the same entry yield the same value.
    return entries.empty() ? Value{} : Value::Of(EntryID(entries.front()));
}

// The cast is unchecked: it relies on ArmorCells pairing this function with the ARMO tag. A column
// that is not handled here returns false and leaves *out untouched, and the other value functions
// follow the same rule.
bool ArmorValue(VRK3Object* object, ObjectColumn column, Value* out) {
    auto* armor = static_cast<VRK3ObjectARMO*>(object);
    if (column == C::WeightClass)
        *out = Value::OfUnsigned(static_cast<std::uint32_t>(armor->GetWeightClass()));
    else if (column == C::Rating)
        *out = Value::OfUnsigned(armor->GetData().armorRating);
    else
        return false;
    return true;
}

bool BookValue(VRK3Object* object, ObjectColumn column, Value* out) {
    auto* book = static_cast<VRK3ObjectBOOK*>(object);
    // A negative skill means the book teaches nothing. It gives an empty value, and GetSkillName
    // is only asked for indices from 0 up.
    if (column == C::Scroll)
        *out = Value::OfSigned(static_cast<std::int32_t>(book->GetData().scroll));
    else if (column == C::Teaches)
        *out = book->GetData().skill < 0 ? Value{} : Value::Of(GetSkillName(book->GetData().skill));
    else
        return false;
    return true;
}

bool ContainerValue(VRK3Object* object, ObjectColumn column, Value* out) {
    auto* container = static_cast<VRK3ObjectCONT*>(object);
    if (column == C::Organic)
        *out = Value::OfFlag(container->IsOrganic());
    else if (column == C::ItemList)
        *out = FirstEntry(container->GetInventoryList());
    else
        return false;
    return true;
}

// Unlike ContainerValue, which looks at the first entry only, the text walks the whole inventory.
// Entries "a" and "b" are added as "a, " and "b, ", and Finish then passes the gathered text to
// out.
bool ContainerText(VRK3Object* object, ObjectColumn column, ObjectCellText& out) {
    if (column != C::ItemList) return false;
    ObjectListCellText list;
    for (const ContainerObject& entry : static_cast<VRK3ObjectCONT*>(object)->GetInventoryList())
        list.Add("%s, ", EntryID(entry));
    list.Finish(out);
    return true;
}

bool IngredientValue(VRK3Object* object, ObjectColumn column, Value* out) {
    // The effect columns map to slots by their distance from Effect1: Effect1 gives 0 and the
    // enumerator two above it gives 2. They must therefore stay consecutive, and the range check
    // turns away every other column before the array is read.
    const int effect = static_cast<int>(column) - static_cast<int>(C::Effect1);
    if (effect < 0 || effect >= VRK3ObjectINGR::EffectCount) return false;
    // A negative index marks an unused slot. It becomes a null text, so no name is looked up for
    // it.
    const std::int32_t index = static_cast<VRK3ObjectINGR*>(object)->GetData().effects[effect];
    *out = Value::OfTextOrNone(index < 0 ? nullptr : GetMagicEffectName(index));
    return true;
}

bool WeaponValue(VRK3Object* object, ObjectColumn column, Value* out) {
    const VRK3ObjectWEAP::Data& data = static_cast<VRK3ObjectWEAP*>(object)->GetData();
    switch (column) {
    case C::Speed:
        *out = Value::OfReal(data.speed);
        return true;
    case C::Reach:
        *out = Value::OfReal(data.reach);
        return true;
    // The six damage columns share one line: the distance from ChopMin is the index into damage.
    // The enumerators must keep the array's order without gaps; in the order listed here SlashMin
    // reads damage[2] and ThrustMax damage[5].
    case C::ChopMin:
    case C::ChopMax:
    case C::SlashMin:
    case C::SlashMax:
    case C::ThrustMin:
    case C::ThrustMax:
        *out = Value::OfUnsigned(data.damage[static_cast<int>(column) - static_cast<int>(C::ChopMin)]);
        return true;
    case C::IgnoresResist:
        *out = Value::OfFlag(data.flags & kIgnoresResist);
        return true;
    case C::SilverWeapon:
        *out = Value::OfFlag(data.flags & kSilverWeapon);
        return true;
    default:
        return false;
    }
}

// One body serves both leveled kinds. The record class, its flag bit and its list column are
// template arguments, because the creature list and the item list use different columns and each
// class defines its own flag.
template <class List, std::uint32_t AllLevels, ObjectColumn Entries>
bool LeveledValue(VRK3Object* object, ObjectColumn column, Value* out) {
    LeveledList& list = static_cast<List*>(object)->GetList();
    if (column == C::AllBelowPC)
        *out = Value::OfFlag(list.GetFlags() & AllLevels);
    else if (column == Entries)
        *out = FirstEntry(list.GetEntries());
    else
        return false;
    return true;
}

// Each entry is written with its level, so a record "rat" at level 3 adds "rat - 3, ". The column
// must be the one given to LeveledValue, or text and sort value would belong to different columns.
template <class List, ObjectColumn Entries>
bool LeveledText(VRK3Object* object, ObjectColumn column, ObjectCellText& out) {
    if (column != Entries) return false;
    ObjectListCellText text;
    for (const LeveledEntry& entry : static_cast<List*>(object)->GetList().GetEntries())
        text.Add("%s - %d, ", EntryID(entry), static_cast<int>(entry.level));
    text.Finish(out);
    return true;
}

} // namespace

// Each entry ties a record tag to the functions that cast to that record's class, so tag and
// function must be changed together. A text function is given only for the kinds with a list
// column.
const ObjectKindCells ArmorCells{MakeTag("ARMO"), &ArmorValue};
const ObjectKindCells BookCells{MakeTag("BOOK"), &BookValue};
const ObjectKindCells ContainerCells{MakeTag("CONT"), &ContainerValue, &ContainerText};
const ObjectKindCells IngredientCells{MakeTag("INGR"), &IngredientValue};
const ObjectKindCells WeaponCells{MakeTag("WEAP"), &WeaponValue};
const ObjectKindCells LeveledCreatureCells{
    MakeTag("LEVC"), &LeveledValue<VRK3ObjectLEVC, VRK3ObjectLEVC::AllLevelsFlag, C::CreatureList>,
    &LeveledText<VRK3ObjectLEVC, C::CreatureList>};
const ObjectKindCells LeveledItemCells{
    MakeTag("LEVI"), &LeveledValue<VRK3ObjectLEVI, VRK3ObjectLEVI::AllLevelsFlag, C::ItemList>,
    &LeveledText<VRK3ObjectLEVI, C::ItemList>};

/*
 * Holds what the object lists need to lay out their columns: a fixed table of headers and default
 * widths, a changeable copy of the widths, and a fixed column list for each object type. The
 * column number indexes the first two, and the type index picks the list. Widths belong to the
 * column and not to the type, so a width set while one type is shown applies to the others that
 * show the column. The widths are the only state that changes, and they are not guarded for use
 * from several threads.
 */
#include "shell/ObjectListColumns.h"

#include <array>
#include <cstring>

namespace {

// A row is tied to its column by position alone. A new column needs its row at the same place as
// in the enum and a higher ObjectColumnCount; a row left out at the end still compiles, but has a
// null header that FindObjectColumn would pass to strcmp.
struct ColumnName {
    const char* header;
    std::int16_t width;
};

// In the order of ObjectColumn. "Cell", "Block", "Key", "Trap" and "Item Name"
// belong to the table but no type shows them.
constexpr ColumnName kColumns[ObjectColumnCount] = {
    {"ID", 160},
    {"Count", 45},
    {"Model", 100},
    {"Name", 100},
    {"Race", 100},
    {"Class", 100},
    {"Faction", 100},
    {"Script", 100},
    {"Cell", 100},
    {"Rank", 100},
    {"Type", 45},
    {"Weight", 45},
    {"Value", 45},
    {"Health", 45},
    {"Quality", 45},
    {"Inventory", 100},
    {"Enchantment", 45},
    {"Rating", 45},
    {"Speed", 45},
    {"Block", 45},
    {"Reach", 45},
    {"Chop Min", 45},
    {"Chop Max", 45},
    {"Slash Min", 45},
    {"Slash Max", 45},
    {"Thrust Min", 45},
    {"Thrust Max", 45},
    {"Ignores Resist", 45},
    {"Part", 100},
    {"Female", 45},
    {"Scroll", 45},
    {"Teaches", 75},
    {"Level", 45},
    {"Key", 100},
    {"Trap", 100},
    {"Effect 1", 60},
    {"Effect 2", 60},
    {"Effect 3", 60},
    {"Effect 4", 60},
    {"Time", 45},
    {"Radius", 45},
    {"Uses", 45},
    {"Cost", 45},
    {"Item Name", 100},
    {"Animation", 100},
    {"Creature List", 300},
    {"Item List", 300},
    {"Enchanting", 160},
    {"Playable", 45},
    {"Charge", 45},
    {"Weight Class", 60},
    {"AutoCalc", 45},
    {"Organic", 45},
    {"Essential", 45},
    {"Respawns", 45},
    {"Movement Type", 100},
    {"Weapon/Shield", 45},
    {"Biped Anim", 45},
    {"All <= PC", 45},
    {"Persists", 45},
    {"PC Start Spell", 45},
    {"Blocked", 45},
    {"Sound", 100},
    {"Silver Weapon", 45},
};

// The working copy of the default widths, filled before a list can ask for one; kColumns itself
// stays constant so that a reset can read it again.
std::array<int, ObjectColumnCount> widths = [] {
    std::array<int, ObjectColumnCount> w{};
    for (int i = 0; i < ObjectColumnCount; ++i)
        w[static_cast<size_t>(i)] = kColumns[i].width;
    return w;
}();

using C = ObjectColumn;
constexpr bool L = false; // left-aligned
constexpr bool M = true;  // centred

// Puts ID and Count in front of each list, so no list can lack them or order them differently. The
// static list, for example, names three columns and gets five: ID, Count, Model, Persists and
// Blocked.
#define OBJECT_COLUMNS(name, ...) constexpr ObjectListColumn name[] = {{C::ID, L}, {C::Count, M}, __VA_ARGS__}

OBJECT_COLUMNS(kActivator, {C::Name, L}, {C::Script, L}, {C::Model, L}, {C::Persists, M}, {C::Blocked, M});
// No row of the kind table has this type's tag, so each column listed here must be one that
// SharedValue answers; another would stay blank.
OBJECT_COLUMNS(kApparatus, {C::Type, M}, {C::Name, L}, {C::Script, L}, {C::Weight, M}, {C::Value, M},
               {C::Quality, M}, {C::Inventory, L}, {C::Model, L}, {C::Persists, M}, {C::Blocked, M});
// Enchanting shows the ID of the item's enchantment, while Enchantment shows its enchant points.
// WeightClass and Rating have no shared operation and depend on the armor row.
OBJECT_COLUMNS(kArmor, {C::Type, M}, {C::Name, L}, {C::Script, L}, {C::Weight, M}, {C::WeightClass, M},
               {C::Value, M}, {C::Health, M}, {C::Enchanting, M}, {C::Enchantment, M}, {C::Rating, M},
               {C::Inventory, L}, {C::Model, L}, {C::Persists, M}, {C::Blocked, M});
OBJECT_COLUMNS(kBodyPart, {C::Type, M}, {C::Race, L}, {C::Part, L}, {C::Female, M}, {C::Playable, M},
               {C::Model, L}, {C::Blocked, M});
OBJECT_COLUMNS(kBook, {C::Name, L}, {C::Script, L}, {C::Weight, M}, {C::Value, M}, {C::Scroll, M},
               {C::Teaches, L}, {C::Enchanting, M}, {C::Enchantment, M}, {C::Inventory, L}, {C::Model, L},
               {C::Persists, M}, {C::Blocked, M});
OBJECT_COLUMNS(kClothing, {C::Type, M}, {C::Name, L}, {C::Script, L}, {C::Weight, M}, {C::Value, M},
               {C::Enchanting, M}, {C::Enchantment, M}, {C::Inventory, L}, {C::Model, L}, {C::Persists, M},
               {C::Blocked, M});
// ItemList also appears for leveled items. The two types have different rows in the kind table, so
// the same column can be filled in a different way for each.
OBJECT_COLUMNS(kContainer, {C::Name, L}, {C::Script, L}, {C::Weight, M}, {C::Organic, M}, {C::Respawns, M},
               {C::ItemList, L}, {C::Model, L}, {C::Persists, M}, {C::Blocked, M});
OBJECT_COLUMNS(kDoor, {C::Name, L}, {C::Script, L}, {C::Model, L}, {C::Persists, M}, {C::Blocked, M});
OBJECT_COLUMNS(kIngredient, {C::Name, L}, {C::Script, L}, {C::Weight, M}, {C::Value, M}, {C::Effect1, L},
               {C::Effect2, L}, {C::Effect3, L}, {C::Effect4, L}, {C::Inventory, L}, {C::Model, L},
               {C::Persists, M}, {C::Blocked, M});
// Time and Radius depend on the light row, as SharedValue has no case for them; the other columns
// here are shared.
OBJECT_COLUMNS(kLight, {C::Name, L}, {C::Script, L}, {C::Sound, L}, {C::Weight, M}, {C::Value, M},
               {C::Time, M}, {C::Radius, M}, {C::Inventory, L}, {C::Model, L}, {C::Persists, M},
               {C::Blocked, M});
// Lockpicks, probes and repair items.
OBJECT_COLUMNS(kTool, {C::Name, L}, {C::Script, L}, {C::Weight, M}, {C::Value, M}, {C::Uses, M},
               {C::Quality, M}, {C::Inventory, L}, {C::Model, L}, {C::Persists, M}, {C::Blocked, M});
OBJECT_COLUMNS(kMiscItem, {C::Name, L}, {C::Script, L}, {C::Weight, M}, {C::Value, M}, {C::Inventory, L},
               {C::Model, L}, {C::Persists, M}, {C::Blocked, M});
OBJECT_COLUMNS(kStatic, {C::Model, L}, {C::Persists, M}, {C::Blocked, M});
OBJECT_COLUMNS(kWeapon, {C::Type, M}, {C::Name, M}, {C::Script, L}, {C::Weight, M}, {C::Health, M},
               {C::Value, M}, {C::Enchanting, M}, {C::Enchantment, M}, {C::Speed, M}, {C::Reach, M},
               {C::ChopMin, M}, {C::ChopMax, M}, {C::SlashMin, M}, {C::SlashMax, M}, {C::ThrustMin, M},
               {C::ThrustMax, M}, {C::Inventory, L}, {C::IgnoresResist, M}, {C::SilverWeapon, M},
               {C::Model, L}, {C::Persists, M}, {C::Blocked, M});
OBJECT_COLUMNS(kNPC, {C::Name, L}, {C::Script, L}, {C::Level, M}, {C::Race, L}, {C::Female, M}, {C::Class, L},
               {C::Faction, L}, {C::Rank, L}, {C::AutoCalc, M}, {C::Essential, M}, {C::Respawns, M},
               {C::Animation, L}, {C::Persists, M}, {C::Blocked, M});
OBJECT_COLUMNS(kCreature, {C::Name, L}, {C::Type, M}, {C::Script, L}, {C::Sound, L}, {C::Level, M},
               {C::Essential, M}, {C::Respawns, M}, {C::MovementType, M}, {C::WeaponShield, M},
               {C::BipedAnim, M}, {C::Model, L}, {C::Persists, M}, {C::Blocked, M});
OBJECT_COLUMNS(kLeveledCreature, {C::AllBelowPC, M}, {C::CreatureList, L}, {C::Blocked, M});
OBJECT_COLUMNS(kSpell, {C::Name, L}, {C::Type, M}, {C::Cost, M}, {C::AutoCalc, M}, {C::PCStartSpell, M},
               {C::Blocked, M});
OBJECT_COLUMNS(kEnchantment, {C::Charge, M}, {C::Type, M}, {C::Cost, M}, {C::AutoCalc, M}, {C::Blocked, M});
OBJECT_COLUMNS(kPotion, {C::Name, L}, {C::Script, L}, {C::Weight, L}, {C::Cost, M}, {C::AutoCalc, M},
               {C::Inventory, L}, {C::Model, L}, {C::Persists, M}, {C::Blocked, M});
OBJECT_COLUMNS(kLeveledItem, {C::AllBelowPC, M}, {C::ItemList, L}, {C::Blocked, M});

#undef OBJECT_COLUMNS

// By type index: ACTI, APPA, ARMO, BODY, BOOK, CLOT, CONT, DOOR, INGR, LIGH,
// LOCK, MISC, PROB, REPA, STAT, WEAP, NPC_, CREA, LEVC, SPEL, ENCH, ALCH, LEVI.
const std::span<const ObjectListColumn> kTypeColumns[] = {
    kActivator,
    kApparatus,
    kArmor,
    kBodyPart,
    kBook,
    kClothing,
    kContainer,
    kDoor,
    kIngredient,
    kLight,
    kTool,
    kMiscItem,
    kTool,
    kTool,
    kStatic,
    kWeapon,
    kNPC,
    kCreature,
    kLeveledCreature,
    kSpell,
    kEnchantment,
    kPotion,
    kLeveledItem,
};
// Catches a type added or dropped, but not two lists in the wrong order: that would compile and
// show one type with another's columns.
static_assert(std::size(kTypeColumns) == 23);

} // namespace

// The column indexes the table unchecked, so a number cast to ObjectColumn must first be known to
// lie in 0 to 63. The same holds for reading and setting a width.
const char* ObjectColumnHeader(ObjectColumn column) {
    return kColumns[static_cast<int>(column)].header;
}

// Goes through the table in order and stops at the first equal header. When the text is null or
// matches none, the result is false and the caller's column is left as it was.
bool FindObjectColumn(const char* header, ObjectColumn* column) {
    if (!header) return false;
    for (int i = 0; i < ObjectColumnCount; ++i)
        if (std::strcmp(kColumns[i].header, header) == 0) {
            *column = static_cast<ObjectColumn>(i);
            return true;
        }
    return false;
}

int ObjectColumnWidth(ObjectColumn column) {
    return widths[static_cast<size_t>(column)];
}

// The cast keeps the low 16 bits: 300 stays 300, but 40000 would come back as -25536. Only the
// stored number changes here; a list already on screen is not resized.
void SetObjectColumnWidth(ObjectColumn column, int width) {
    // The table keeps widths in 16 bits, as the header control does.
    widths[static_cast<size_t>(column)] = static_cast<std::int16_t>(width);
}

// Restores the stored widths of all columns, also those that no type shows. Lists on screen are
// not told.
void ResetObjectColumnWidths() {
    for (int i = 0; i < ObjectColumnCount; ++i)
        widths[static_cast<size_t>(i)] = kColumns[i].width;
}

// An index outside the table, such as the -1 of a failed search, gives an empty span, so a loop
// over it does nothing. The span points at constant arrays and stays valid for the whole run.
std::span<const ObjectListColumn> ObjectTypeColumns(int typeIndex) {
    if (typeIndex < 0 || typeIndex >= static_cast<int>(std::size(kTypeColumns))) return {};
    return kTypeColumns[typeIndex];
}

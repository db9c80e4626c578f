#pragma once
// The columns of the Object Window's lists: the table of every column header
// with the width the user last gave it (shared by all types that show the
// column, for the rest of the run), and for each of the 23 object types the
// columns it shows, in order, with their alignment.
#include <cstdint>
#include <span>

// A column's place in the header table, which is also its sort number.
enum class ObjectColumn : std::uint8_t {
    ID,
    Count,
    Model,
    Name,
    Race,
    Class,
    Faction,
    Script,
    Cell,
    Rank,
    Type,
    Weight,
    Value,
    Health,
    Quality,
    Inventory,
    Enchantment,
    Rating,
    Speed,
    Block,
    Reach,
    ChopMin,
    ChopMax,
    SlashMin,
    SlashMax,
    ThrustMin,
    ThrustMax,
    IgnoresResist,
    Part,
    Female,
    Scroll,
    Teaches,
    Level,
    Key,
    Trap,
    Effect1,
    Effect2,
    Effect3,
    Effect4,
    Time,
    Radius,
    Uses,
    Cost,
    ItemName,
    Animation,
    CreatureList,
    ItemList,
    Enchanting,
    Playable,
    Charge,
    WeightClass,
    AutoCalc,
    Organic,
    Essential,
    Respawns,
    MovementType,
    WeaponShield,
    BipedAnim,
    AllBelowPC,
    Persists,
    PCStartSpell,
    Blocked,
    Sound,
    SilverWeapon,
};
constexpr int ObjectColumnCount = 64;

// The header text of a column ("ID" ... "Silver Weapon").
const char* ObjectColumnHeader(ObjectColumn column);
// The column whose header is exactly the text (letter case counts); false for none.
bool FindObjectColumn(const char* header, ObjectColumn* column);
// The width a column is shown with; the width the user gave it last, written
// back when a type's columns leave the list.
int ObjectColumnWidth(ObjectColumn column);
void SetObjectColumnWidth(ObjectColumn column, int width);
// Every width back to its default, as at the start of the editor.
void ResetObjectColumnWidths();

struct ObjectListColumn {
    ObjectColumn column;
    bool centred;
};
// The columns of the type at a type index 0 to 22, beginning with "ID" and
// "Count"; empty for another index.
std::span<const ObjectListColumn> ObjectTypeColumns(int typeIndex);

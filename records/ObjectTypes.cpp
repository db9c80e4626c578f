/*
 * Looks up a record tag by linear search, giving either its type index or its display name. The
 * tag, name and dialog template arrays run in parallel, so the index found in the first is valid
 * in the other two. A name is sought there first, then in a small table of kinds without an index;
 * a tag in neither is spelled out in a warning.
 */
#include "records/ObjectTypes.h"

#include "records/ScratchBuffers.h"
#include "records/Warnings.h"

namespace {

// The parameter type admits only four characters plus the terminator, so a literal of another
// length does not compile. Tag("CELL") gives 0x4C4C4543.
constexpr std::uint32_t Tag(const char (&text)[5]) {
    // Going through unsigned char keeps a character above 0x7F from sign-extending into the higher
    // bytes.
    return std::uint32_t(static_cast<unsigned char>(text[0])) |
           std::uint32_t(static_cast<unsigned char>(text[1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(text[2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(text[3])) << 24;
}

struct NamedKind {
    std::uint32_t tag;
    const char* name;
};

// Record kinds with a display name but no object type index.
constexpr NamedKind kOtherKinds[] = {
    {Tag("BSGN"), "Birthsign"}, {Tag("CELL"), "Cell"},     {Tag("CLAS"), "Class"},
    {Tag("DIAL"), "Dialogue Topic"}, {Tag("FACT"), "Faction"}, {Tag("GLOB"), "Global"},
    {Tag("GMST"), "Game Setting"}, {Tag("RACE"), "Race"},   {Tag("REGN"), "Region"},
    {Tag("SCPT"), "Script"},    {Tag("SOUN"), "Sound"},
};

} // namespace

// Reordering means moving entries in all three arrays together: index 16 is NPC_, "NPC" and
// template 148. An initializer left short still compiles, ending in zeros or nulls.
const std::uint32_t ObjectTypeTags[ObjectTypeCount] = {
    Tag("ACTI"), Tag("APPA"), Tag("ARMO"), Tag("BODY"), Tag("BOOK"), Tag("CLOT"), Tag("CONT"), Tag("DOOR"),
    Tag("INGR"), Tag("LIGH"), Tag("LOCK"), Tag("MISC"), Tag("PROB"), Tag("REPA"), Tag("STAT"), Tag("WEAP"),
    Tag("NPC_"), Tag("CREA"), Tag("LEVC"), Tag("SPEL"), Tag("ENCH"), Tag("ALCH"), Tag("LEVI"),
};

const char* const ObjectTypeNames[ObjectTypeCount] = {
    "Activator", "Apparatus", "Armor",       "Body Part",   "Book",   "Clothing",
    "Container", "Door",      "Ingredient",  "Light",       "Lockpick", "Misc Item",
    "Probe",     "Repair Item", "Static",    "Weapon",      "NPC",    "Creature",
    "Leveled Creature", "Spellmaking", "Enchanting", "Alchemy", "Leveled Item",
};

const int ObjectTypeDialogTemplates[ObjectTypeCount] = {
    147, 143, 136, 153, 144, 137, 145, 196, 139, 156, 142, 138,
    146, 167, 140, 135, 148, 152, 168, 164, 166, 165, 217,
};

int GetObjectTypeIndex(std::uint32_t tag) {
    for (int i = 0; i < ObjectTypeCount; ++i)
        if (ObjectTypeTags[i] == tag)
            return i;
    return -1;
}

const char* GetObjectTypeName(std::uint32_t tag) {
    const int index = GetObjectTypeIndex(tag);
    if (index >= 0)
        return ObjectTypeNames[index];
    for (const NamedKind& kind : kOtherKinds)
        if (kind.tag == tag)
            return kind.name;
    char* text = ScratchBuffers::Buffer1();
    // Undoes Tag's packing, lowest byte first, so the characters come out in their original order.
    for (int i = 0; i < 4; ++i)
        text[i] = char((tag >> (8 * i)) & 0xFF);
    text[4] = 0;
    ReportWarning("Need to add string for FORM_ID '%s'.\r\n", text);
    return nullptr;
}

#pragma once
// The cell table of the Object Window's lists: one row per record kind whose
// lists have columns of their own (a spell's cost, an armor's weight class, a
// leveled list's entries). The shared columns come from the objects' shared
// operations (ObjectListCells.cpp); a kind's row answers the rest. A kind that
// is added gives its row here and in the table of ObjectListKinds.cpp.
#include "shell/ObjectListCells.h"

#include <cstddef>
#include <cstdint>

// Writes one cell's text into the list control's buffer, cut to its size.
class ObjectCellText {
public:
    ObjectCellText(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {
        if (size_) buffer_[0] = 0;
    }
    void Set(const char* text);
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    char* buffer_;
    std::size_t size_;
};

// The text of a list cell (leveled entries, inventory IDs): pieces in list
// order while the text stays shorter than 260 characters, the first piece
// that would reach 260 and every later one left out, without the ", " after
// the last piece; "-NONE-" for a list without entries.
class ObjectListCellText {
public:
    static constexpr std::size_t Limit = 260;
    // A piece, "%s - %d, " or "%s, ", each ending in the separator.
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Finish(ObjectCellText& out);

private:
    char text_[512] = {};
    std::size_t length_ = 0;
    bool entries_ = false;
    bool full_ = false;
};

struct ObjectKindCells {
    std::uint32_t tag = 0;
    // The value of a column of the kind's own; false leaves the column to
    // the shared operations.
    bool (*value)(VRK3Object* object, ObjectColumn column, ObjectCellValue* out) = nullptr;
    // The text of a column whose text is not its value as the lists format
    // it (a rank's title, a list's entries); false formats the value.
    bool (*text)(VRK3Object* object, ObjectColumn column, ObjectCellText& out) = nullptr;
};

// The row of the tag, or null for a kind with only shared columns.
const ObjectKindCells* FindObjectKindCells(std::uint32_t tag);

// The rows, each in the source file of its kinds.
extern const ObjectKindCells SpellCells;       // SPEL (ObjectListKinds_Magic.cpp)
extern const ObjectKindCells EnchantmentCells; // ENCH
extern const ObjectKindCells PotionCells;      // ALCH
extern const ObjectKindCells ArmorCells;           // ARMO (ObjectListKinds_Items.cpp)
extern const ObjectKindCells BookCells;            // BOOK
extern const ObjectKindCells ContainerCells;       // CONT
extern const ObjectKindCells IngredientCells;      // INGR
extern const ObjectKindCells WeaponCells;          // WEAP
extern const ObjectKindCells LeveledCreatureCells; // LEVC
extern const ObjectKindCells LeveledItemCells;     // LEVI
extern const ObjectKindCells LightCells;           // LIGH (ObjectListKinds_Parts.cpp)
extern const ObjectKindCells BodyPartCells;        // BODY

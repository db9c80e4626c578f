#pragma once
// What the Object Window's lists show and sort by: the text of every cell of
// an object, made when the list asks for it, and the comparison of two
// objects in one column. Most columns read the objects' shared operations;
// the few that only one kind has are answered by that kind's row of the cell
// table (ObjectListKinds.h).
#include "shell/ObjectListColumns.h"

#include <cstddef>
#include <cstdint>

class VRK3Object;

// The value of one object in one column, as the lists compare it.
struct ObjectCellValue {
    enum class Kind : std::uint8_t {
        None,     // the object has none (no script, no skill, an empty list): after every set value
        Text,     // compared without regard to letter case
        Signed,   // whole numbers
        Unsigned, // whole numbers that count from 0 (use counts, ratings, damage)
        Real,     // decimals
        Flag,     // a set flag counts as greater
    };
    Kind kind = Kind::None;
    const char* text = "";
    std::int64_t number = 0;
    double real = 0.0;

    static ObjectCellValue Of(const char* text) { return {Kind::Text, text ? text : "", 0, 0.0}; }
    static ObjectCellValue OfSigned(std::int64_t n) { return {Kind::Signed, "", n, 0.0}; }
    static ObjectCellValue OfUnsigned(std::uint32_t n) { return {Kind::Unsigned, "", n, 0.0}; }
    static ObjectCellValue OfReal(double r) { return {Kind::Real, "", 0, r}; }
    static ObjectCellValue OfFlag(bool on) { return {Kind::Flag, "", on ? 1 : 0, 0.0}; }
    // A text that counts as none when it is empty.
    static ObjectCellValue OfTextOrNone(const char* text) {
        return text && *text ? Of(text) : ObjectCellValue{};
    }
};

// The compared value of the object in the column (None for a column its
// type does not show).
ObjectCellValue GetObjectCellValue(VRK3Object* object, ObjectColumn column);

// The cell's text into the buffer, cut to its size (which counts the ending
// zero): numbers as "%d", decimals as "%.2f", flags as "yes" or "no". The
// three list cells stop before 260 characters. Nothing is allocated.
void GetObjectCellText(VRK3Object* object, ObjectColumn column, char* buffer, std::size_t size);

// A type's sort key: the column's sort number times 2, plus 1 for ascending.
constexpr std::int32_t ObjectSortKey(ObjectColumn column, bool ascending) {
    return static_cast<std::int32_t>(column) * 2 + (ascending ? 1 : 0);
}

// -1 when a goes before b for the key, 1 when after, 0 when their values are
// equal (the list's stable sort then keeps their order). Texts compare without
// regard to case; a value of none goes after every set one.
int CompareObjectListItems(VRK3Object* a, VRK3Object* b, std::int32_t key);
// The same on list items whose item data are the objects, for the list control.
int CompareObjectListParams(std::intptr_t a, std::intptr_t b, std::intptr_t key);

/*
 * Turns an object and a column into a value to sort by or a text to show. Both paths first check
 * that the object's type shows the column, then ask the row of functions for its tag, and fall
 * back on the operations shared by objects; the text is formatted from the value unless the row
 * writes it itself. Sorting compares the values and not the texts, so 10 goes after 9. No state is
 * kept between calls.
 */
#include "shell/ObjectListCells.h"

#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3Sound.h"
#include "platform/AsciiCase.h"
#include "records/ObjectTypes.h"
#include "records/VRK3Object.h"
#include "shell/ObjectListKinds.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

using Value = ObjectCellValue;
using Kind = ObjectCellValue::Kind;

const char* IDOf(VRK3Form* record) {
    return record ? record->GetID() : nullptr;
}

// Scripts are records of the script kind (a VRK3Form); objects hand them out
// under their own class name.
const char* ScriptIDOf(VRK3Object* object) {
    return IDOf(reinterpret_cast<VRK3Form*>(object->GetScript()));
}

// The model files of the base animations, which an NPC's Animation cell leaves empty.
bool IsBaseAnimationModel(const char* model) {
    // This name must match in case, while those below match in any case. The model must not be
    // null.
    if (std::strcmp(model, "man_size_test.nif") == 0) return true;
    for (const char* name : {"base_anim.nif", "base_anim_female.nif", "base_animKnA.nif",
                             "base_animKnA.1st.nif", "heskari_swimKnA.nif"})
        if (strcasecmp(model, name) == 0) return true;
    return false;
}

// The columns that the objects' shared operations answer.
Value SharedValue(VRK3Object* object, ObjectColumn column) {
    using C = ObjectColumn;
    switch (column) {
    case C::ID:
        return Value::Of(object->GetID());
    case C::Count:
        return Value::OfUnsigned(static_cast<std::uint32_t>(object->GetUseCount()));
    case C::Name:
        // A missing name becomes an empty text, which is still a set value and sorts before other
        // names; it is not None.
        return Value::Of(object->GetName());
    case C::Script:
        // An object without a script gives None here, so ascending order puts it after those with
        // one.
        return Value::OfTextOrNone(ScriptIDOf(object));
    case C::Model:
        return Value::Of(object->GetModel());
    case C::Inventory:
        return Value::Of(object->GetIcon());
    case C::Persists:
        return Value::OfFlag(object->IsPersistent());
    case C::Blocked:
        return Value::OfFlag(object->IsBlocked());
    case C::Type:
        return Value::Of(object->GetTypeName());
    case C::Weight:
        return Value::OfReal(object->GetWeight());
    case C::Value:
        return Value::OfSigned(object->GetValue());
    case C::Quality:
        return Value::OfReal(object->GetQuality());
    case C::Uses:
        return Value::OfSigned(object->GetUses());
    case C::Health:
        return Value::OfSigned(object->GetHealth());
    case C::Enchanting:
        return Value::Of(IDOf(object->GetEnchantment()));
    case C::Enchantment:
        return Value::OfSigned(object->GetEnchantPoints());
    case C::AutoCalc:
        return Value::OfFlag(object->IsAutoCalc());
    case C::Essential:
        return Value::OfFlag(object->IsEssential());
    case C::Respawns:
        return Value::OfFlag(object->IsRespawn());
    case C::Level:
        return Value::OfSigned(object->GetLevel());
    case C::Race:
        return Value::Of(object->GetRaceID());
    case C::Class:
        return Value::Of(object->GetClassID());
    case C::Faction:
        return Value::Of(object->GetFactionID());
    case C::Female:
        return Value::OfFlag(object->IsFemale() != 0);
    case C::Rank:
        return Value::OfUnsigned(static_cast<std::uint32_t>(object->GetRank()));
    case C::Sound:
        return Value::OfTextOrNone(IDOf(object->GetSound()));
    case C::Animation: {
        // A null model and a base animation both give an empty text, so "base_anim.nif" shows as a
        // blank cell.
        const char* model = object->GetModel();
        return Value::Of(model && !IsBaseAnimationModel(model) ? model : "");
    }
    // Columns without a shared operation, such as Cost or Radius, end here as None when the kind's
    // row does not answer them: a blank cell that sorts as missing.
    default:
        return {};
    }
}

// Looks the column up in the list of the object's type, so a kind is not asked for a column
// outside its list.
bool Shows(VRK3Object* object, ObjectColumn column) {
    for (const ObjectListColumn& shown : ObjectTypeColumns(GetObjectTypeIndex(object->GetTag())))
        if (shown.column == column) return true;
    return false;
}

// Both values must come from the same column, because only the kind of the first picks the field
// to compare. The result is exactly -1, 0 or 1, which lets the caller reverse it by negation.
int CompareValues(const Value& a, const Value& b) {
    // A missing value goes after every set one; two missing ones are equal.
    if (a.kind == Kind::None || b.kind == Kind::None) return (a.kind == Kind::None) - (b.kind == Kind::None);
    switch (a.kind) {
    case Kind::Text: {
        const int order = platform::CompareNoCase(a.text, b.text);
        return (order > 0) - (order < 0);
    }
    case Kind::Real:
        return (a.real > b.real) - (a.real < b.real);
    default:
        return (a.number > b.number) - (a.number < b.number);
    }
}

constexpr const char* kWeightClasses[] = {"Light", "Medium", "Heavy"};

} // namespace

void ObjectCellText::Set(const char* text) {
    if (!size_) return;
    // The text goes through "%s" so that a percent sign in it is printed as it stands. A long text
    // is cut and still ends in zero.
    std::snprintf(buffer_, size_, "%s", text ? text : "");
}

void ObjectCellText::Format(const char* format, ...) {
    if (!size_) return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer_, size_, format, arguments);
    va_end(arguments);
}

void ObjectListCellText::Add(const char* format, ...) {
    // Set even when the piece is then left out, so a list whose first piece is too long gives an
    // empty text and not "-NONE-".
    entries_ = true;
    if (full_) return;
    char piece[sizeof text_];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(piece, sizeof piece, format, arguments);
    va_end(arguments);
    // vsnprintf returns the full length the piece needed, so one cut at 512 is refused here too.
    // With 250 characters held, a piece of 9 makes 259 and fits; one of 10 would make 260 and
    // closes the text to later pieces, even shorter ones.
    if (length < 0 || length_ + static_cast<std::size_t>(length) >= Limit) {
        full_ = true;
        return;
    }
    // The extra byte copies the ending zero, which keeps the text complete after each piece.
    std::memcpy(text_ + length_, piece, static_cast<std::size_t>(length) + 1);
    length_ += static_cast<std::size_t>(length);
}

void ObjectListCellText::Finish(ObjectCellText& out) {
    if (!entries_) {
        out.Set("-NONE-");
        return;
    }
    // Call this after the last Add: a piece added later would land behind the zero written here
    // and not show.
    if (length_ >= 2 && std::strcmp(text_ + length_ - 2, ", ") == 0) text_[length_ - 2] = 0;
    out.Set(text_);
}

// The kind's row is asked first and can override a shared column. A text value holds only a
// pointer, so use it before the object changes.
ObjectCellValue GetObjectCellValue(VRK3Object* object, ObjectColumn column) {
    if (!object || !Shows(object, column)) return {};
    Value value;
    if (const ObjectKindCells* kind = FindObjectKindCells(object->GetTag()))
        if (kind->value && kind->value(object, column, &value)) return value;
    return SharedValue(object, column);
}

// The writer empties the buffer when it is made, so each early return leaves an empty text. A
// buffer of size 0 is not touched.
void GetObjectCellText(VRK3Object* object, ObjectColumn column, char* buffer, std::size_t size) {
    ObjectCellText out(buffer, size);
    if (!object || !Shows(object, column)) return;
    if (const ObjectKindCells* kind = FindObjectKindCells(object->GetTag()))
        if (kind->text && kind->text(object, column, out)) return;
    const Value value = GetObjectCellValue(object, column);
    switch (column) {
    case ObjectColumn::Count:
        // A modified and deleted object used 3 times shows "3 * D".
        out.Format("%d%s%s", static_cast<int>(value.number), object->IsModified() ? " *" : "",
                   object->IsDeleted() ? " D" : "");
        return;
    case ObjectColumn::WeightClass:
        // The test for Unsigned rules out a negative index; 0, 1 and 2 pick a name and anything
        // else stays blank.
        out.Set(value.kind == Kind::Unsigned && value.number < 3 ? kWeightClasses[value.number] : "");
        return;
    default:
        break;
    }
    switch (value.kind) {
    case Kind::None:
        return;
    case Kind::Text:
        out.Set(value.text);
        return;
    case Kind::Signed:
    case Kind::Unsigned:
        // The cast to int affects the text only: an unsigned 4294967295 prints as -1 but sorts as
        // the largest number.
        out.Format("%d", static_cast<int>(value.number));
        return;
    case Kind::Real:
        out.Format("%.2f", value.real);
        return;
    case Kind::Flag:
        out.Set(value.number ? "yes" : "no");
        return;
    }
}

// The low bit of the key is the direction and the rest the column: Script is 7, so 15 sorts it
// ascending and 14 descending. Keys outside 0 to 127 compare as equal. Descending negates the
// whole result, the place of missing values included.
int CompareObjectListItems(VRK3Object* a, VRK3Object* b, std::int32_t key) {
    if (key < 0 || key >= ObjectColumnCount * 2) return 0;
    const auto column = static_cast<ObjectColumn>(key >> 1);
    const int order = CompareValues(GetObjectCellValue(a, column), GetObjectCellValue(b, column));
    return (key & 1) ? order : -order;
}

// Fits the list control's callback, which passes item data as plain integers; both must hold
// object pointers.
int CompareObjectListParams(std::intptr_t a, std::intptr_t b, std::intptr_t key) {
    return CompareObjectListItems(reinterpret_cast<VRK3Object*>(a), reinterpret_cast<VRK3Object*>(b),
                                  static_cast<std::int32_t>(key));
}

// The cells of spells, enchantments and potions.
#include "objects/VRK3ObjectALCH.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectSPEL.h"
#include "records/VRK3File.h"
#include "shell/ObjectListKinds.h"

namespace {

using C = ObjectColumn;
using Value = ObjectCellValue;

// The tag in SpellCells is what makes this cast valid. The flag column masks a single bit, so
// other spell flags have no effect on it.
bool SpellValue(VRK3Object* object, ObjectColumn column, Value* out) {
    auto* spell = static_cast<VRK3ObjectSPEL*>(object);
    switch (column) {
    case C::Cost:
        *out = Value::OfUnsigned(spell->GetCost());
        return true;
    case C::PCStartSpell:
        *out = Value::OfFlag(spell->GetSpellFlags() & VRK3ObjectSPEL::FlagPCStartSpell);
        return true;
    default:
        return false;
    }
}

// Cost and charge are separate numbers of the enchantment, both passed on as unsigned. Any other
// column returns false with *out unchanged.
bool EnchantmentValue(VRK3Object* object, ObjectColumn column, Value* out) {
    auto* enchantment = static_cast<VRK3ObjectENCH*>(object);
    switch (column) {
    case C::Cost:
        *out = Value::OfUnsigned(enchantment->GetCost());
        return true;
    case C::Charge:
        *out = Value::OfUnsigned(enchantment->GetCharge());
        return true;
    default:
        return false;
    }
}

// A potion's cost is its value, kept in 16 bits.
bool PotionValue(VRK3Object* object, ObjectColumn column, Value* out) {
    // GetValue is called through the base class, so no cast is needed. The narrowing keeps the low
    // 16 bits: a value of 70000 would come out as 70000 - 65536 = 4464.
    if (column != C::Cost) return false;
    *out = Value::OfUnsigned(static_cast<std::uint16_t>(object->GetValue()));
    return true;
}

} // namespace

// None of these three has a text function; they supply values only.
const ObjectKindCells SpellCells{MakeTag("SPEL"), &SpellValue};
const ObjectKindCells EnchantmentCells{MakeTag("ENCH"), &EnchantmentValue};
const ObjectKindCells PotionCells{MakeTag("ALCH"), &PotionValue};

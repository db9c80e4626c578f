/*
 * Answers questions about a game object by checking its four-letter tag before reading data that
 * belongs to one kind. A null object gives false or zero, so callers need no check of their own.
 * The soul question goes through a shared set of queries installed with SetQueries; the others
 * read the object itself.
 */
#include "world/ItemTraits.h"

#include "objects/SceneLightAttachment.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectLIGH.h"
#include "objects/VRK3ObjectSPEL.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"

namespace ItemTraits {

namespace {

constexpr int32_t FirstAmmunitionType = 11; // thrown weapons, arrows, bolts
Queries queries;

} // namespace

void SetQueries(const Queries& next) {
    // Replaces the whole set, so a query left null in next goes back to its fallback.
    queries = next;
}

bool HasTag(VRK3Object* object, const char (&tag)[5]) {
    return object && object->GetTag() == MakeTag(tag);
}

bool IsTool(VRK3Object* object) {
    return HasTag(object, "LOCK") || HasTag(object, "REPA") || HasTag(object, "PROB");
}

bool IsAmmunition(VRK3Object* object) {
    return HasTag(object, "WEAP") && object->GetTypeIndex() >= FirstAmmunitionType;
}

bool HasCondition(VRK3Object* object) {
    // A weapon of type 10 has a condition, one of type 11 does not.
    return HasTag(object, "ARMO") || (HasTag(object, "WEAP") && !IsAmmunition(object));
}

int32_t Uses(VRK3Object* object) {
    return object ? object->GetUses() : 0;
}

int32_t Condition(VRK3Object* object) {
    return object ? object->GetHealth() : 0;
}

namespace {
VRK3ObjectLIGH* LightOf(VRK3Object* object) {
    return HasTag(object, "LIGH") ? dynamic_cast<VRK3ObjectLIGH*>(object) : nullptr;
}
} // namespace

float LightTime(VRK3Object* object) {
    VRK3ObjectLIGH* light = LightOf(object);
    // An object that is no light gives 0, not the -1 of a light without a burn time.
    return light ? static_cast<float>(light->GetLightData().time) : 0.0f;
}

bool IsCarriedLight(VRK3Object* object) {
    VRK3ObjectLIGH* light = LightOf(object);
    return light && (light->GetLightData().flags & LightFlag::Carried);
}

bool EnchantmentCharge(VRK3Object* object, float* charge) {
    VRK3ObjectENCH* enchantment = object ? object->GetEnchantment() : nullptr;
    // On false the charge is left untouched; the pointer may be null when only the presence
    // matters.
    if (!enchantment) return false;
    if (charge) *charge = static_cast<float>(enchantment->GetCharge());
    return true;
}

bool HasSoul(VRK3Object* creature) {
    if (!HasTag(creature, "CREA") || creature->IsInstanceType()) return false;
    return queries.hasSoul ? queries.hasSoul(creature) : true;
}

bool IsValidTrap(VRK3Object* spell) {
    auto* record = HasTag(spell, "SPEL") ? dynamic_cast<VRK3ObjectSPEL*>(spell) : nullptr;
    return record && record->IsValidTrap();
}

void MarkAsKey(VRK3Object*) {}

void DetachLight(NiPointLight* light) {
    if (light) DetachAllLights(light);
}

} // namespace ItemTraits

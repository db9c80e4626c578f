#pragma once
// What the item data of a placed reference needs to know of its object, asked
// in one place: the uses of tools, the condition of weapons and armor, the
// burn time of lights, the charge of an enchantment, the soul of a creature and
// whether a spell can be a trap.
#include <cstdint>

class NiPointLight;
class VRK3Object;

namespace ItemTraits {

bool HasTag(VRK3Object* object, const char (&tag)[5]);
// Lockpicks, probes and repair items.
bool IsTool(VRK3Object* object);
// Weapons of the thrown, arrow and bolt types.
bool IsAmmunition(VRK3Object* object);
// Armor and weapons that are not ammunition: they wear down.
bool HasCondition(VRK3Object* object);
int32_t Uses(VRK3Object* object);
int32_t Condition(VRK3Object* object);
// A light's burn time as a float (-1 when it has none).
float LightTime(VRK3Object* object);
// Whether a light can be carried (its light flag 0x2); false for other kinds.
bool IsCarriedLight(VRK3Object* object);
// The object's enchantment's charge; false when it has no enchantment.
bool EnchantmentCharge(VRK3Object* object, float* charge);
// Whether a creature (not an instance record) has a soul a gem can hold.
bool HasSoul(VRK3Object* creature);
// Whether a spell may be a lock's trap.
bool IsValidTrap(VRK3Object* spell);
// A lock's key item gets its key mark.
void MarkAsKey(VRK3Object* key);
// Takes a reference's scene light off every node it lights.
void DetachLight(NiPointLight* light);

// The answers that belong to record kinds not yet read into classes of their
// own; each owner installs its query. Null keeps the fallback named.
struct Queries {
    // Fallback: every creature record has a soul.
    bool (*hasSoul)(VRK3Object* creature) = nullptr;
};
void SetQueries(const Queries& queries);

} // namespace ItemTraits

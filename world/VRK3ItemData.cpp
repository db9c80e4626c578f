/*
 * Builds, compares, copies and frees the data of one item unit. MakeDefaultItemData fills in an
 * object's starting values and IsDefault compares data with those same values, so the two must
 * change together. Script variables are freed through a deleter that has to be installed first.
 */
#include "world/VRK3ItemData.h"

#include "world/BuiltInObjects.h"
#include "world/ItemTraits.h"

namespace {

ScriptLocalsDeleter scriptLocalsDeleter = nullptr;

} // namespace

void SetScriptLocalsDeleter(ScriptLocalsDeleter deleter) {
    scriptLocalsDeleter = deleter;
}

VRK3ItemData::~VRK3ItemData() {
    // ScriptLocals is only declared here, so it cannot be deleted directly.
    if (scriptVariables && scriptLocalsDeleter) scriptLocalsDeleter(scriptVariables);
    scriptVariables = nullptr;
}

// The target's own script variables stay as they were.
void VRK3ItemData::CopyFrom(const VRK3ItemData& other) {
    count = other.count;
    owner = other.owner;
    ownerVariable = other.ownerVariable;
    rank = other.rank;
    conditionBits = other.conditionBits;
    charge = other.charge;
    soul = other.soul;
    script = other.script;
}

VRK3ItemData* MakeDefaultItemData(VRK3Object* object) {
    if (!object) return nullptr;
    auto* data = new VRK3ItemData();
    if (ItemTraits::IsTool(object))
        data->SetCondition(ItemTraits::Uses(object));
    else if (ItemTraits::HasTag(object, "LIGH"))
        data->SetTime(ItemTraits::LightTime(object));
    else if (ItemTraits::HasCondition(object))
        data->SetCondition(ItemTraits::Condition(object));
    else
        data->count = GetGoldValue(object);
    float charge = 0.0f;
    // Without an enchantment the charge keeps its initial -1.0.
    if (ItemTraits::EnchantmentCharge(object, &charge)) data->charge = charge;
    return data;
}

// One mismatch is enough: a tool with 20 of 25 uses left is not default.
bool VRK3ItemData::IsDefault(const VRK3ItemData* data, VRK3Object* object, bool ignoreOwner) {
    if (!data || !object) return false;
    if (data->script || data->count != GetGoldValue(object)) return false;
    if (!ignoreOwner && data->owner) return false;
    if (ItemTraits::HasTag(object, "LIGH")) {
        if (data->GetTime() != ItemTraits::LightTime(object)) return false;
    } else if (ItemTraits::IsTool(object)) {
        if (data->GetCondition() != ItemTraits::Uses(object)) return false;
    } else if (ItemTraits::HasCondition(object)) {
        if (data->GetCondition() != ItemTraits::Condition(object)) return false;
    } else if (IsSoulGem(object)) {
        // A gem holding a soul differs from a new one.
        if (data->soul) return false;
    }
    float charge = 0.0f;
    if (ItemTraits::EnchantmentCharge(object, &charge) && data->charge != charge) return false;
    return true;
}

#pragma once
// The data one placed item (or one unit of an inventory entry) carries beyond
// its object: a stack count, an owner, the condition or uses left, the charge
// left or the soul a gem holds, and the instance's script and its variables.
// Data equal to the object's defaults is not written to files.
#include <cstdint>
#include <cstring>

class ScriptLocals;
class VRK3Form;
class VRK3Object;

struct VRK3ItemData {
    VRK3ItemData() = default;
    // Frees the script variables (through the script library's deleter).
    ~VRK3ItemData();
    VRK3ItemData(const VRK3ItemData&) = delete;
    VRK3ItemData& operator=(const VRK3ItemData&) = delete;

    // Copies every field but the script variables, which belong to one instance.
    void CopyFrom(const VRK3ItemData& other);

    int32_t count = 1; // for gold the coin's value
    // The owning NPC (ANAM) or faction (CNAM).
    VRK3Form* owner = nullptr;
    // With an NPC owner: a global variable (BNAM); with a faction owner: the rank (INDX).
    VRK3Form* ownerVariable = nullptr;
    int32_t rank = 0;
    // Condition of weapons and armor, uses of lockpicks, probes and repair
    // items (whole numbers), or the time a light has left (a float): INTV as stored.
    uint32_t conditionBits = 0;
    // Enchantment charge left; -1.0 for none.
    float charge = -1.0f;
    // The creature whose soul a soul gem holds (XSOL), or null.
    VRK3Object* soul = nullptr;
    VRK3Form* script = nullptr;
    ScriptLocals* scriptVariables = nullptr; // owned

    int32_t GetCondition() const { return static_cast<int32_t>(conditionBits); }
    void SetCondition(int32_t value) { conditionBits = static_cast<uint32_t>(value); }
    float GetTime() const {
        float value;
        std::memcpy(&value, &conditionBits, sizeof value);
        return value;
    }
    void SetTime(float value) { std::memcpy(&conditionBits, &value, sizeof value); }

    // Whether the data holds only what a new instance of the object would:
    // false when either is null.
    static bool IsDefault(const VRK3ItemData* data, VRK3Object* object, bool ignoreOwner);
};

// The data a new instance of the object starts with (null for no object):
// full uses, condition or light time, the enchantment's charge, and a count of
// 1 (a gold coin's value for gold). The caller owns the result.
VRK3ItemData* MakeDefaultItemData(VRK3Object* object);

// How script variables are freed; installed by the script library, whose
// class they are. Without one they are not freed (nothing makes them yet).
using ScriptLocalsDeleter = void (*)(ScriptLocals* locals);
void SetScriptLocalsDeleter(ScriptLocalsDeleter deleter);

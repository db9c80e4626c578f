#pragma once
// Shared helpers of the actor tests: items of any kind with the values the
// inventories and equipping ask of them.
#include "records/BoundObject.h"
#include "tests/objects/ObjectTestSupport.h"

#include <cstdint>
#include <cstring>

namespace actor_test {

using namespace object_test;

// An item record of any kind, answering what inventories and equipping ask.
class TestItem : public BoundObject {
public:
    TestItem(const char* tag, const char* id, int32_t type = 0, float weight = 0.0f)
        : type_(type), weight_(weight) {
        SetTag(TagOf(tag));
        SetID(id);
    }
    int32_t GetTypeIndex() override { return type_; }
    float GetWeight() override { return weight_; }
    int32_t GetHealth() override { return health; }
    int32_t GetValue() override { return value; }
    VRK3ObjectENCH* GetEnchantment() override { return enchantment; }

    int32_t health = 0;
    int32_t value = 0;
    VRK3ObjectENCH* enchantment = nullptr;

private:
    int32_t type_;
    float weight_;
};

} // namespace actor_test

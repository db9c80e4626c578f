#pragma once
// A body part made from the few fields a test cares about and added to the
// store, for the tests of the dialogs, lists and bodies that look parts up.
#include "objects/VRK3ObjectBODY.h"
#include "records/DataHandler.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace object_test {

struct BodyPartSpec {
    const char* id = "";
    const char* race = nullptr; // no race when null
    int part = BodyPart::Head;
    int type = BodyPart::TypeSkin;
    bool female = false;
    bool vampire = false;
    const char* model = nullptr; // no model when null
};

inline VRK3ObjectBODY* AddBodyPart(DataHandler& store, const BodyPartSpec& spec) {
    auto* body = new VRK3ObjectBODY();
    body->SetID(spec.id);
    if (spec.race) body->SetRaceID(spec.race);
    if (spec.model) body->SetModel(spec.model);
    BodyPartData data;
    data.part = static_cast<std::int8_t>(spec.part);
    data.partType = static_cast<std::uint8_t>(spec.type);
    data.flags = spec.female ? BodyPart::FlagFemale : 0;
    data.vampire = spec.vampire ? 1 : 0;
    body->SetPartData(data);
    EXPECT_TRUE(store.AddNewObject(body)) << spec.id;
    return body;
}

} // namespace object_test

#pragma once
// A body part made from the few fields a test cares about and added to the
// store, for the tests of the dialogs, lists and bodies that look parts up.
#include "objects/VRK3ObjectBODY.h"
#include "records/DataHandler.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace object_test {

struct BodyPartFields {
    const char* id = "";
    const char* race = nullptr; // no race when null
    int part = BodyPart::Head;
    int type = BodyPart::TypeSkin;
    bool female = false;
    bool vampire = false;
    const char* model = nullptr; // no model when null
};

inline VRK3ObjectBODY* AddBodyPart(DataHandler& store, const BodyPartFields& fields) {
    auto* body = new VRK3ObjectBODY();
    body->SetID(fields.id);
    if (fields.race) body->SetRaceID(fields.race);
    if (fields.model) body->SetModel(fields.model);
    BodyPartData data;
    data.part = static_cast<std::int8_t>(fields.part);
    data.partType = static_cast<std::uint8_t>(fields.type);
    data.flags = fields.female ? BodyPart::FlagFemale : 0;
    data.vampire = fields.vampire ? 1 : 0;
    body->SetPartData(data);
    EXPECT_TRUE(store.AddNewObject(body)) << fields.id;
    return body;
}

} // namespace object_test

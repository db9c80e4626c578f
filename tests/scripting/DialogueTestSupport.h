/*
 * Builds topic and response records as raw byte strings from the Record, Subrecord, Text and Bytes
 * helpers of the object tests, so that tests can describe dialogue data without a real file.
 */
#pragma once
// Dialogue records as a data file holds them, for the dialogue tests.
#include "scripting/VRK3TopicInfo.h"
#include "tests/objects/ObjectTestSupport.h"

#include <string>

namespace dialogue_test {

using namespace object_test;

inline std::string Int(std::int32_t value) {
    return Bytes(&value, 4);
}
inline std::string Float(float value) {
    return Bytes(&value, 4);
}

inline std::string Topic(const char* id, int type, std::uint32_t flags = 0) {
    return Record("DIAL", Subrecord("NAME", Text(id)) + Subrecord("DATA", std::string(1, char(type))), flags);
}

inline std::string Info(const char* id, const char* previous, const char* next, const std::string& extra = "",
                        int type = 0, std::uint32_t flags = 0) {
    // The ids and links go in unchecked, so broken chains can be built too; extra lands behind
    // DATA.
    TopicInfoData data;
    data.type = static_cast<std::int8_t>(type);
    return Record("INFO",
                  Subrecord("INAM", Text(id)) + Subrecord("PNAM", Text(previous)) +
                      Subrecord("NNAM", Text(next)) + Subrecord("DATA", Bytes(&data, 12)) + extra,
                  flags);
}

} // namespace dialogue_test

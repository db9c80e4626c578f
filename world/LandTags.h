#pragma once
// The sub-record tags of a land record, for its reader and writer alike.
#include "records/RecordKinds.h"

#include <cstdint>

namespace LandTags {

constexpr std::uint32_t TagLAND = MakeTag("LAND");
constexpr std::uint32_t TagINTV = MakeTag("INTV");
constexpr std::uint32_t TagDATA = MakeTag("DATA");
constexpr std::uint32_t TagVNML = MakeTag("VNML");
constexpr std::uint32_t TagVHGT = MakeTag("VHGT");
constexpr std::uint32_t TagWNAM = MakeTag("WNAM");
constexpr std::uint32_t TagVCLR = MakeTag("VCLR");
constexpr std::uint32_t TagVTEX = MakeTag("VTEX");

} // namespace LandTags

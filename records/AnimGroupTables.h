#pragma once
// The 150 animation groups an actor model can carry, by group index: their
// names (as keyframe text keys and scripts spell them) and their play types.
// The keyframe parser, the actor animation, the Animation dialog and the
// script statements "PlayGroup" and "LoopGroup" all index these tables.
#include <cstdint>
#include <string_view>

constexpr int AnimGroupCount = 150;
// The group index that names no group.
constexpr std::uint8_t NoAnimGroup = 255;

extern const char* const AnimGroupNames[AnimGroupCount];
// The play type (0 to 7) of each group; it selects the group's actions.
extern const std::uint8_t AnimGroupTypes[AnimGroupCount];

// The index of the group with the name, compared without regard to case;
// NoAnimGroup when no group has it.
std::uint8_t FindAnimGroupIndex(std::string_view name);

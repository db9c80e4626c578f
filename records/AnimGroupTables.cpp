/*
 * Holds two parallel tables, names and play types, read with the same group index, and a linear
 * search from name to index. Other code relies on the positions, such as the numbers 128 and 137
 * to 140 in the keyframe parser, so an entry added in the middle has to be matched in both tables
 * and there. The arrays have a fixed size: an entry too many does not compile, but one too few
 * does and leaves a null name or a type 0 at the end. The header's extern declarations give these
 * const arrays external linkage, so it has to stay included.
 */
#include "records/AnimGroupTables.h"

#include "platform/AsciiCase.h"

// clang-format off
const char* const AnimGroupNames[AnimGroupCount] = {
    "Idle", "Idle2", "Idle3", "Idle4", "Idle5", "Idle6", "Idle7", "Idle8", "Idle9", "Idlehh",
    "Idle1h", "Idle2c", "Idle2w", "IdleSwim", "IdleSpell", "IdleCrossbow", "IdleSneak", "IdleStorm", "Torch", "Hit1",
    "Hit2", "Hit3", "Hit4", "Hit5", "SwimHit1", "SwimHit2", "SwimHit3", "Death1", "Death2", "Death3",
    "Death4", "Death5", "DeathKnockDown", "DeathKnockOut", "KnockDown", "KnockOut", "SwimDeath", "SwimDeath2", "SwimDeath3", "SwimDeathKnockDown",
    "SwimDeathKnockOut", "SwimKnockOut", "SwimKnockDown", "SwimWalkForward", "SwimWalkBack", "SwimWalkLeft", "SwimWalkRight", "SwimRunForward", "SwimRunBack", "SwimRunLeft",
    "SwimRunRight", "SwimTurnLeft", "SwimTurnRight", "WalkForward", "WalkBack", "WalkLeft", "WalkRight", "TurnLeft", "TurnRight", "RunForward",
    "RunBack", "RunLeft", "RunRight", "SneakForward", "SneakBack", "SneakLeft", "SneakRight", "Jump", "WalkForwardhh", "WalkBackhh",
    "WalkLefthh", "WalkRighthh", "TurnLefthh", "TurnRighthh", "RunForwardhh", "RunBackhh", "RunLefthh", "RunRighthh", "SneakForwardhh", "SneakBackhh",
    "SneakLefthh", "SneakRighthh", "Jumphh", "WalkForward1h", "WalkBack1h", "WalkLeft1h", "WalkRight1h", "TurnLeft1h", "TurnRight1h", "RunForward1h",
    "RunBack1h", "RunLeft1h", "RunRight1h", "SneakForward1h", "SneakBack1h", "SneakLeft1h", "SneakRight1h", "Jump1h", "WalkForward2c", "WalkBack2c",
    "WalkLeft2c", "WalkRight2c", "TurnLeft2c", "TurnRight2c", "RunForward2c", "RunBack2c", "RunLeft2c", "RunRight2c", "SneakForward2c", "SneakBack2c",
    "SneakLeft2c", "SneakRight2c", "Jump2c", "WalkForward2w", "WalkBack2w", "WalkLeft2w", "WalkRight2w", "TurnLeft2w", "TurnRight2w", "RunForward2w",
    "RunBack2w", "RunLeft2w", "RunRight2w", "SneakForward2w", "SneakBack2w", "SneakLeft2w", "SneakRight2w", "Jump2w", "SpellCast", "SpellTurnLeft",
    "SpellTurnRight", "Attack1", "Attack2", "Attack3", "SwimAttack1", "SwimAttack2", "SwimAttack3", "HandToHand", "Crossbow", "BowAndArrow",
    "ThrowWeapon", "WeaponOneHand", "WeaponTwoHand", "WeaponTwoWide", "Shield", "PickProbe", "InventoryHandToHand", "InventoryWeaponOneHand", "InventoryWeaponTwoHand", "InventoryWeaponTwoWide",
};

// Type 0: hits, deaths and knock-downs; 1: idles, movement and the like; 2:
// attacks; 3: ranged weapons; 4: the shield; 5: lock picks and probes; 6: the
// spell cast; 7: the melee weapons.
const std::uint8_t AnimGroupTypes[AnimGroupCount] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // Idle .. Idlehh
    1, 1, 1, 1, 1, 1, 1, 1, 1, 0,   // Idle1h .. Hit1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // Hit2 .. Death3
    0, 0, 0, 0, 0, 1, 0, 0, 0, 0,   // Death4 .. SwimDeathKnockDown
    0, 1, 0, 1, 1, 1, 1, 1, 1, 1,   // SwimDeathKnockOut .. SwimRunLeft
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // SwimRunRight .. RunForward
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // RunBack .. WalkBackhh
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // WalkLefthh .. SneakBackhh
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // SneakLefthh .. RunForward1h
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // RunBack1h .. WalkBack2c
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // WalkLeft2c .. SneakBack2c
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // SneakLeft2c .. RunForward2w
    1, 1, 1, 1, 1, 1, 1, 1, 6, 1,   // RunBack2w .. SpellTurnLeft
    1, 2, 2, 2, 2, 2, 2, 7, 3, 3,   // SpellTurnRight .. BowAndArrow
    3, 7, 7, 7, 4, 5, 1, 1, 1, 1,   // ThrowWeapon .. InventoryWeaponTwoWide
};
// clang-format on

std::uint8_t FindAnimGroupIndex(std::string_view name) {
    // Compares whole names, so "walkforward" gives 53 and "WalkForward1h" gives 83, although one
    // begins the other. The names all differ, so the direction of the search does not affect the
    // answer. The highest index, 149, fits the eight-bit result.
    for (int i = 0; i < AnimGroupCount; ++i)
        if (platform::EqualsNoCase(name, AnimGroupNames[i])) return static_cast<std::uint8_t>(i);
    // This value, 255, lies beyond the last index and cannot be mistaken for a group, but callers
    // must test for it before indexing either table.
    return NoAnimGroup;
}

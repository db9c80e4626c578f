#pragma once
// Which arguments each script function takes and how its statement lays them
// out in the bytecode. The compiler reads and checks the words of each family;
// the link pass and the editor run walk the bytes by the layouts kept here.
#include <cstdint>

enum class ArgFamily : std::uint8_t {
    None,              // no arguments
    OneValue,          // Set.../Mod... with a Get... partner: value
    SquareRoot,        // value
    MessageBox,        // text, variables, buttons
    Music,             // quoted file name
    Position,          // x, y, z, z rotation
    PositionCell,      // x, y, z, z rotation, cell
    Move,              // axis, number
    Axis,              // axis
    AxisValue,         // axis, value
    Sound,             // sound ID
    SoundVolume,       // sound ID, volume, pitch
    PlayGroup,         // group, flags
    LoopGroup,         // group, loop count, flags
    ScriptID,          // script ID
    Actor,             // actor ID or "Player"
    Integer,           // whole number
    Lock,              // lock level
    EffectNumber,      // effect number
    DeleteFlag,        // 1 or 0
    Topic,             // topic ID
    Journal,           // topic ID, index
    ItemCount,         // item ID, count
    Item,              // item ID
    TwoItems,          // two item IDs
    PlaceItem,         // item ID, x, y, z, z rotation
    PlaceItemCell,     // item ID, cell ID, x, y, z, z rotation
    PlaceNear,         // item ID, count, distance, direction
    LeveledCreature,   // list ID, creature ID, level
    LeveledItem,       // list ID, item ID, level
    Choice,            // the rest of the line
    FactionOptional,   // faction ID or nothing
    FactionReputation, // value, faction ID or nothing
    FactionReaction,   // two faction IDs, amount
    Activate,          // target, reset word
    Escort,            // target, duration, x, y, z, reset word
    EscortCell,        // target, cell ID, duration, x, y, z, reset word
    Travel,            // x, y, z, reset word
    Wander,            // range, duration, time, reset word, idle values
    Say,               // sound file, text
    Spell,             // spell ID
    Cast,              // spell ID, target ID
    Weather,           // region ID, weather type
    RegionChances,     // region ID, ten chances
    Fade,              // time
    FadeTo,            // alpha, time
    MagicEffect,       // effect name
    Race,              // race ID
    Video,             // file name, interrupt flag
    Face,              // x, y
    Cell,              // cell name
    Exterior,          // cell x, cell y
};

ArgFamily FamilyOfFunction(std::uint32_t opcode);

// How the link pass finds the record an ID operand names.
enum class IDLookup : std::uint8_t {
    None,   // kept as text
    Object, // any object record
    Actor,  // "Player" or a placed reference of the object
    Script,
    Sound,
    Topic,
    Cell,
    Faction,
    Race,
    Region,
    Spell,
    LeveledCreature, // an object with tag LEVC
    CreatureOrList,  // CREA, NPC_ or LEVC
    LeveledItem,     // LEVI
    ListableItem,    // an object that a leveled item list may hold
};

// One operand of a statement's bytecode after its opcode.
enum class Operand : std::uint8_t {
    End,
    ID,     // u8 length (at least 4) and the characters
    Text8,  // u8 length and the characters
    Text16, // u16 length and the characters
    U8,
    U16,
    F32,
    I32,
    Value,   // 4 bytes: a float, or a local and a zero
    Idles,   // u16 count and that many u16
    Chances, // 10 bytes
};

struct OperandSlot {
    Operand operand = Operand::End;
    IDLookup lookup = IDLookup::None;
};

// The operands of a function statement of the family, ending with End. The
// message box has its own reader and gives an empty layout.
const OperandSlot* FamilyLayout(ArgFamily family);

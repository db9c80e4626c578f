/*
 * Sorts script functions into families by their arguments and gives each family the operand layout
 * of its bytecode. The name lists are turned, on the first lookup, into a table indexed by opcode;
 * functions they leave out are settled by a rule on their names. A caller goes from opcode to
 * family with FamilyOfFunction and from family to layout with FamilyLayout, then steps through the
 * slots until End. The table relies on ScriptFunctionList being in opcode order from
 * FirstFunctionOpcode, because list positions and opcode offsets serve as the same index.
 */
#include "scripting/ScriptFunctionFamilies.h"

#include "scripting/ScriptVocabulary.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>

namespace {

using Families = std::array<ArgFamily, ScriptFunctionCount>;

// One row of the hand-written part of the table: a family and the functions that belong to it. A
// name given in two rows would take the family of the later one.
struct Assignment {
    ArgFamily family;
    // An initializer_list only points at its elements. They last here because kAssignments is
    // built from braces at namespace scope, which gives them the lifetime of the array.
    std::initializer_list<const char*> names;
};

// Every function that is not of the one-value rule or without arguments.
const Assignment kAssignments[] = {
    {ArgFamily::SquareRoot, {"GetSquareRoot"}},
    {ArgFamily::MessageBox, {"MessageBox"}},
    {ArgFamily::Music, {"StreamMusic"}},
    {ArgFamily::Position, {"Position"}},
    {ArgFamily::PositionCell, {"PositionCell"}},
    {ArgFamily::Move, {"Move", "Rotate", "MoveWorld", "RotateWorld"}},
    {ArgFamily::Axis, {"GetPos", "GetAngle", "GetStartingPos", "GetStartingAngle"}},
    {ArgFamily::AxisValue, {"SetPos", "SetAngle"}},
    {ArgFamily::Sound, {"PlaySound", "PlaySound3D", "PlayLoopSound3D", "StopSound", "GetSoundPlaying"}},
    {ArgFamily::SoundVolume, {"PlaySoundVP", "PlaySound3DVP", "PlayLoopSound3DVP"}},
    {ArgFamily::PlayGroup, {"PlayGroup"}},
    {ArgFamily::LoopGroup, {"LoopGroup"}},
    {ArgFamily::ScriptID, {"StartScript", "StopScript", "ScriptRunning"}},
    {ArgFamily::Actor, {"GetDistance", "StartCombat", "GetLineOfSight", "GetDetected", "GetTarget"}},
    {ArgFamily::Integer, {"Random", "SetLevel", "GetArmorType"}},
    {ArgFamily::Lock, {"Lock"}},
    {ArgFamily::EffectNumber, {"RemoveEffects"}},
    {ArgFamily::DeleteFlag, {"SetDelete"}},
    {ArgFamily::Topic, {"AddTopic", "GetJournalIndex"}},
    {ArgFamily::Journal, {"Journal", "SetJournalIndex"}},
    {ArgFamily::ItemCount, {"AddItem", "RemoveItem", "Drop"}},
    {ArgFamily::Item,
     {"HasSoulGem", "RemoveSoulGem", "DropSoulGem", "GetItemCount", "GetDeadCount", "Equip", "RepairedOnMe",
      "HitOnMe", "HitAttemptOnMe", "HasItemEquipped"}},
    {ArgFamily::TwoItems, {"AddSoulGem"}},
    {ArgFamily::PlaceItem, {"PlaceItem"}},
    {ArgFamily::PlaceItemCell, {"PlaceItemCell"}},
    {ArgFamily::PlaceNear, {"PlaceAtPC", "PlaceAtMe"}},
    {ArgFamily::LeveledCreature, {"AddToLevCreature", "RemoveFromLevCreature"}},
    {ArgFamily::LeveledItem, {"AddToLevItem", "RemoveFromLevItem"}},
    {ArgFamily::Choice, {"Choice"}},
    {ArgFamily::FactionOptional,
     {"PCExpelled", "PCRaiseRank", "PCLowerRank", "PCExpell", "PCClearExpelled", "GetPCFacRep", "GetPCRank",
      "PCJoinFaction"}},
    {ArgFamily::FactionReputation, {"SetPCFacRep", "ModPCFacRep"}},
    {ArgFamily::FactionReaction, {"SetFactionReaction", "ModFactionReaction", "GetFactionReaction"}},
    {ArgFamily::Activate, {"AIActivate"}},
    {ArgFamily::Escort, {"AIEscort", "AIFollow"}},
    {ArgFamily::EscortCell, {"AIEscortCell", "AIFollowCell"}},
    {ArgFamily::Travel, {"AITravel"}},
    {ArgFamily::Wander, {"AIWander"}},
    {ArgFamily::Say, {"Say"}},
    {ArgFamily::Spell,
     {"AddSpell", "RemoveSpell", "GetSpell", "RemoveSpellEffects", "GetSpellEffects", "ExplodeSpell"}},
    {ArgFamily::Cast, {"Cast"}},
    {ArgFamily::Weather, {"ChangeWeather"}},
    {ArgFamily::RegionChances, {"ModRegion"}},
    {ArgFamily::Fade, {"FadeOut", "FadeIn"}},
    {ArgFamily::FadeTo, {"FadeTo"}},
    {ArgFamily::MagicEffect, {"GetEffect"}},
    {ArgFamily::Race, {"GetRace"}},
    {ArgFamily::Video, {"PlayVideo"}},
    {ArgFamily::Face, {"Face"}},
    {ArgFamily::Cell, {"CenterOnCell", "GetPCCell", "ShowMap"}},
    {ArgFamily::Exterior, {"CenterOnExterior"}},
    {ArgFamily::OneValue,
     {"ModCurrentHealth", "ModCurrentMana", "ModCurrentFatigue", "HurtStandingActor", "HurtCollidingActor"}},
};

// A "Set" or "Mod" function whose "Get" partner exists takes one value;
// "SetLevel" takes a whole number instead.
bool TakesOneValue(const char* name) {
    // The prefix test is case-sensitive. "HurtStandingActor" starts with neither word, which is
    // why it needs a row of its own under OneValue.
    if (std::strncmp(name, "Set", 3) != 0 && std::strncmp(name, "Mod", 3) != 0) return false;
    // "SetLevel" also has a row under Integer, so Table does not ask about it; the test keeps this
    // answer right for any other caller.
    if (std::strcmp(name, "SetLevel") == 0) return false;
    // Swaps the first three letters: "SetPos" gives "GetPos". That pair would match too, so the
    // rule may be asked only about functions without a row; otherwise "SetPos" would lose its axis
    // operand.
    const std::string partner = std::string("Get") + (name + 3);
    for (std::uint32_t i = 0; i < ScriptFunctionCount; ++i)
        if (partner == ScriptFunctionList[i].name) return true;
    return false;
}

const Families& Table() {
    // Built once, on the first call, and constant afterwards. The language makes this
    // initialisation safe when several threads make that call together.
    static const Families families = [] {
        Families table;
        // Starts all false. The table's own entries have no value that means "not set yet", so the
        // rows that were filled are marked separately.
        std::array<bool, ScriptFunctionCount> assigned{};
        for (const Assignment& assignment : kAssignments)
            for (const char* name : assignment.names) {
                const ScriptCommand* row = FindScriptFunction(name);
                // Every name in kAssignments has to be a known script function, as the row is used
                // at once to find the index.
                const std::uint32_t index = row->opcode - FirstFunctionOpcode;
                table[index] = assignment.family;
                assigned[index] = true;
            }
        // Fills the entries that no row has claimed, so each one is written before the table is
        // returned. Here the index is a place in ScriptFunctionList, above it was an opcode
        // offset, and the two must agree.
        for (std::uint32_t i = 0; i < ScriptFunctionCount; ++i)
            if (!assigned[i])
                table[i] = TakesOneValue(ScriptFunctionList[i].name) ? ArgFamily::OneValue : ArgFamily::None;
        return table;
    }();
    return families;
}

using O = Operand;
using L = IDLookup;
// Closes every layout below. The arrays carry no length, so a walker would run past the end of one
// that lacked it.
constexpr OperandSlot End{O::End, L::None};
// An ID slot also says how its record is found; with L::None the ID is kept as text.
constexpr OperandSlot Id(L lookup) {
    return {O::ID, lookup};
}
// For operands that are not IDs, where no lookup applies.
constexpr OperandSlot Of(O operand) {
    return {operand, L::None};
}

// clang-format off
constexpr OperandSlot kNone[] = {End};
// Four bytes, holding either a float or a local and a zero, the two forms EmitValue writes.
constexpr OperandSlot kValue[] = {Of(O::Value), End};
constexpr OperandSlot kText8[] = {Of(O::Text8), End};
constexpr OperandSlot kPosition[] = {Of(O::F32), Of(O::F32), Of(O::F32), Of(O::F32), End};
// These coordinates are plain floats, so the four numbers always take 16 bytes and the cell name
// follows as text.
constexpr OperandSlot kPositionCell[] = {Of(O::F32), Of(O::F32), Of(O::F32), Of(O::F32), Of(O::Text8), End};
constexpr OperandSlot kMove[] = {Of(O::U8), Of(O::F32), End};
constexpr OperandSlot kAxis[] = {Of(O::U8), End};
// As long as kMove, one byte and four, but the second operand may be a local variable here, while
// kMove has a plain float.
constexpr OperandSlot kAxisValue[] = {Of(O::U8), Of(O::Value), End};
constexpr OperandSlot kSound[] = {Id(L::Sound), End};
constexpr OperandSlot kSoundVolume[] = {Id(L::Sound), Of(O::F32), Of(O::F32), End};
constexpr OperandSlot kPlayGroup[] = {Of(O::U16), Of(O::U8), End};
// The loop count stands between the group and the flags, so the flags are the fourth byte here and
// the third in kPlayGroup.
constexpr OperandSlot kLoopGroup[] = {Of(O::U16), Of(O::U8), Of(O::U8), End};
constexpr OperandSlot kScript[] = {Id(L::Script), End};
constexpr OperandSlot kActor[] = {Id(L::Actor), End};
// Shared by the five families whose one argument is a 16-bit number.
constexpr OperandSlot kU16[] = {Of(O::U16), End};
constexpr OperandSlot kTopic[] = {Id(L::Topic), End};
constexpr OperandSlot kJournal[] = {Id(L::Topic), Of(O::Value), End};
constexpr OperandSlot kItemCount[] = {Id(L::Object), Of(O::U16), End};
constexpr OperandSlot kItem[] = {Id(L::Object), End};
constexpr OperandSlot kTwoItems[] = {Id(L::Object), Id(L::Object), End};
// The position and rotation may each be a literal or a local variable, unlike the floats of
// kPosition.
constexpr OperandSlot kPlaceItem[] = {Id(L::Object), Of(O::Value), Of(O::Value), Of(O::Value), Of(O::Value), End};
// The cell is an ID operand with a lookup here, while kPositionCell carries it as text.
constexpr OperandSlot kPlaceItemCell[] = {Id(L::Object), Id(L::Cell), Of(O::Value), Of(O::Value), Of(O::Value), Of(O::Value), End};
// After the item come 2 bytes of count, 4 of distance and 2 of direction.
constexpr OperandSlot kPlaceNear[] = {Id(L::Object), Of(O::U16), Of(O::F32), Of(O::U16), End};
constexpr OperandSlot kLeveledCreature[] = {Id(L::LeveledCreature), Id(L::CreatureOrList), Of(O::F32), End};
constexpr OperandSlot kLeveledItem[] = {Id(L::LeveledItem), Id(L::ListableItem), Of(O::F32), End};
// The rest of the line is one text with a 16-bit length, so it is not held to the 255 characters
// of Text8.
constexpr OperandSlot kChoice[] = {Of(O::Text16), End};
// The faction may be left out of the statement, but the layout has no optional slots, so an ID
// operand must be in the bytes in either case. It has no lookup and stays as text.
constexpr OperandSlot kFaction[] = {Id(L::None), End};
// The amount comes before the faction, the reverse of the ID-first order of most layouts here.
constexpr OperandSlot kFactionReputation[] = {Of(O::F32), Id(L::None), End};
// Both factions are required and looked up, unlike the optional one in kFaction.
constexpr OperandSlot kFactionReaction[] = {Id(L::Faction), Id(L::Faction), Of(O::U16), End};
constexpr OperandSlot kActivate[] = {Id(L::Actor), Of(O::U8), End};
// After the target ID the operands take 2 + 3 * 4 + 1 = 15 bytes. kEscortCell puts its cell ID
// between the target and these.
constexpr OperandSlot kEscort[] = {Id(L::Actor), Of(O::U16), Of(O::F32), Of(O::F32), Of(O::F32), Of(O::U8), End};
constexpr OperandSlot kEscortCell[] = {Id(L::Actor), Id(L::Cell), Of(O::U16), Of(O::F32), Of(O::F32), Of(O::F32), Of(O::U8), End};
constexpr OperandSlot kTravel[] = {Of(O::F32), Of(O::F32), Of(O::F32), Of(O::U8), End};
// The idle list comes before the reset byte in the code, although ArgFamily notes the words in the
// other order. With three idles the operands take 12 + 2 + 6 + 1 = 21 bytes.
constexpr OperandSlot kWander[] = {Of(O::F32), Of(O::F32), Of(O::F32), Of(O::Idles), Of(O::U8), End};
constexpr OperandSlot kSay[] = {Of(O::Text8), Of(O::Text16), End};
constexpr OperandSlot kSpell[] = {Id(L::Spell), End};
constexpr OperandSlot kCast[] = {Id(L::Spell), Id(L::Object), End};
constexpr OperandSlot kWeather[] = {Id(L::Region), Of(O::U16), End};
// The chances are always ten bytes with no count in front, so the operand has a fixed size.
constexpr OperandSlot kRegionChances[] = {Id(L::Region), Of(O::Chances), End};
constexpr OperandSlot kFade[] = {Of(O::F32), End};
// The first number is a 32-bit integer, the second a float; both are four bytes wide, so mixing
// them up would misread the values without shifting what follows.
constexpr OperandSlot kFadeTo[] = {Of(O::I32), Of(O::F32), End};
constexpr OperandSlot kRace[] = {Id(L::Race), End};
constexpr OperandSlot kVideo[] = {Of(O::Text8), Of(O::U8), End};
constexpr OperandSlot kFace[] = {Of(O::F32), Of(O::F32), End};
constexpr OperandSlot kExterior[] = {Of(O::U16), Of(O::U16), End};
// clang-format on

} // namespace

ArgFamily FamilyOfFunction(std::uint32_t opcode) {
    // Without this test an opcode below the function range would wrap in the subtraction and index
    // far outside the table. None is also the answer for functions without arguments, so it does
    // not tell the two cases apart.
    if (!IsFunctionOpcode(opcode)) return ArgFamily::None;
    return Table()[opcode - FirstFunctionOpcode];
}

// The result points to a constant array that lives as long as the program, so nobody frees it, and
// it is not null for any family.
const OperandSlot* FamilyLayout(ArgFamily family) {
    switch (family) {
    case ArgFamily::None:
        return kNone;
    case ArgFamily::OneValue:
    case ArgFamily::SquareRoot:
        // Families may share a layout when their bytes are alike; they remain separate for the
        // compiler, which reads the words by family.
        return kValue;
    case ArgFamily::MessageBox:
        // This empty layout does not mean an empty statement: a walker that relied on it would
        // stop at the message text, so the message box has to be handled before the layouts are
        // used.
        return kNone;
    case ArgFamily::Music:
        return kText8;
    case ArgFamily::Position:
        return kPosition;
    case ArgFamily::PositionCell:
        return kPositionCell;
    case ArgFamily::Move:
        return kMove;
    case ArgFamily::Axis:
        return kAxis;
    case ArgFamily::AxisValue:
        return kAxisValue;
    case ArgFamily::Sound:
        return kSound;
    case ArgFamily::SoundVolume:
        return kSoundVolume;
    case ArgFamily::PlayGroup:
        return kPlayGroup;
    case ArgFamily::LoopGroup:
        return kLoopGroup;
    case ArgFamily::ScriptID:
        return kScript;
    case ArgFamily::Actor:
        return kActor;
    case ArgFamily::Integer:
    case ArgFamily::Lock:
    case ArgFamily::EffectNumber:
    case ArgFamily::DeleteFlag:
    case ArgFamily::MagicEffect:
        return kU16;
    case ArgFamily::Topic:
        return kTopic;
    case ArgFamily::Journal:
        return kJournal;
    case ArgFamily::ItemCount:
        return kItemCount;
    case ArgFamily::Item:
        return kItem;
    case ArgFamily::TwoItems:
        return kTwoItems;
    case ArgFamily::PlaceItem:
        return kPlaceItem;
    case ArgFamily::PlaceItemCell:
        return kPlaceItemCell;
    case ArgFamily::PlaceNear:
        return kPlaceNear;
    case ArgFamily::LeveledCreature:
        return kLeveledCreature;
    case ArgFamily::LeveledItem:
        return kLeveledItem;
    case ArgFamily::Choice:
        return kChoice;
    case ArgFamily::FactionOptional:
        return kFaction;
    case ArgFamily::FactionReputation:
        return kFactionReputation;
    case ArgFamily::FactionReaction:
        return kFactionReaction;
    case ArgFamily::Activate:
        return kActivate;
    case ArgFamily::Escort:
        return kEscort;
    case ArgFamily::EscortCell:
        return kEscortCell;
    case ArgFamily::Travel:
        return kTravel;
    case ArgFamily::Wander:
        return kWander;
    case ArgFamily::Say:
        return kSay;
    case ArgFamily::Spell:
        return kSpell;
    case ArgFamily::Cast:
        return kCast;
    case ArgFamily::Weather:
        return kWeather;
    case ArgFamily::RegionChances:
        return kRegionChances;
    case ArgFamily::Fade:
        return kFade;
    case ArgFamily::FadeTo:
        return kFadeTo;
    case ArgFamily::Race:
        return kRace;
    case ArgFamily::Video:
        return kVideo;
    case ArgFamily::Face:
        return kFace;
    case ArgFamily::Cell:
        // The cell name is plain text here, with no record lookup.
        return kText8;
    case ArgFamily::Exterior:
        return kExterior;
    }
    // Reached only by a value that no case names, such as a new family without a layout; it is
    // then treated as having no operands, so each new family needs its own case above.
    return kNone;
}

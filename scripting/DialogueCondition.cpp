/*
 * Turns dialogue conditions into the short texts stored in data files and back, and holds a set of
 * conditions by slot. A text starts with five fixed characters: the slot, the kind, two that
 * depend on the kind, and the comparison; for kinds other than functions a target follows. The
 * tables are indexed by the numbers that the text carries, so encoding, decoding and the display
 * names rely on one shared order. Decoding leaves the target as text for the caller to resolve,
 * while encoding takes it from the condition's name or record.
 */
#include "scripting/DialogueCondition.h"

#include "objects/VRK3Global.h"
#include "records/RecordKinds.h"
#include "records/VRK3Form.h"

#include <strings.h>

namespace {
// Indexed by kind, like the two tables after it: a kind moved in one must move in all three, and
// texts already written keep the old numbers.
const char* const kKindNames[] = {"",         "Function", "Global",   "Local",       "Journal",
                                  "Item",     "Dead",     "Not ID",   "Not Faction", "Not Class",
                                  "Not Race", "Not Cell", "Not Local"};
// The character stored for each kind; kind 10, "Not Race", is written as 'A'.
const char kKindCharacters[] = "0123456789ABC";
// A zero marks a kind without a fixed letter. Functions have none at all, and a global's comes
// from its record or the condition, as ConditionLetter works out.
const char kFixedLetters[] = {0, 0, 0, 0, 'J', 'I', 'D', 'X', 'F', 'C', 'R', 'L', 0};
// The position is the digit stored in the text: '3' stands for ">=".
const char* const kComparisons[] = {"=", "!=", ">", ">=", "<", "<="};
// The position is the number stored in the text, so "PC Level" is written as 06. A new name
// belongs at the end, since moving one changes the meaning of stored conditions.
const char* const kFunctionNames[ConditionFunctionCount] = {"Reaction Low",
                                                            "Reaction High",
                                                            "Rank Requirement",
                                                            "Reputation",
                                                            "Health Percent",
                                                            "PC Reputation",
                                                            "PC Level",
                                                            "PC Health Percent",
                                                            "PC Mana",
                                                            "PC Fatigue",
                                                            "PC Strength",
                                                            "PC Block",
                                                            "PC Armorer",
                                                            "PC Medium Armor",
                                                            "PC Heavy Armor",
                                                            "PC Blunt Weapon",
                                                            "PC Long Blade",
                                                            "PC Axe",
                                                            "PC Spear",
                                                            "PC Athletics",
                                                            "PC Enchant",
                                                            "PC Destruction",
                                                            "PC Alteration",
                                                            "PC Illusion",
                                                            "PC Conjuration",
                                                            "PC Mysticism",
                                                            "PC Restoration",
                                                            "PC Alchemy",
                                                            "PC Unarmored",
                                                            "PC Security",
                                                            "PC Sneak",
                                                            "PC Acrobatics",
                                                            "PC Light Aarmor",
                                                            "PC Short Blade",
                                                            "PC Marksman",
                                                            "PC Mercantile",
                                                            "PC Eloquence",
                                                            "PC Hand To Hand",
                                                            "PC Sex",
                                                            "PC Expelled",
                                                            "PC Common Disease",
                                                            "PC Blight Disease",
                                                            "PC Clothing Modifier",
                                                            "PC Crime Level",
                                                            "Same Sex",
                                                            "Same Race",
                                                            "Same Faction",
                                                            "Faction Rank Difference",
                                                            "Detected",
                                                            "Alarmed",
                                                            "Choice",
                                                            "PC Intelligence",
                                                            "PC Willpower",
                                                            "PC Agility",
                                                            "PC Speed",
                                                            "PC Endurance",
                                                            "PC Personality",
                                                            "PC Luck",
                                                            "PC Wither",
                                                            "Weather",
                                                            "PC Vampire",
                                                            "Level",
                                                            "Attacked",
                                                            "Talked To PC",
                                                            "PC Health",
                                                            "Creature Target",
                                                            "Friend Hit",
                                                            "Fight",
                                                            "Hello",
                                                            "Alarm",
                                                            "Flee",
                                                            "Should Attack",
                                                            "Werewolf",
                                                            "PC Werewolf Kills"};
} // namespace

const char* ConditionKindName(int kind) {
    return kind > 0 && kind < ConditionKindCount ? kKindNames[kind] : "";
}

const char* ConditionFunctionName(int index) {
    return index >= 0 && index < ConditionFunctionCount ? kFunctionNames[index] : "";
}

const char* ConditionComparisonText(int comparison) {
    return comparison >= 0 && comparison < ConditionComparisonCount ? kComparisons[comparison] : "";
}

// Copies the conditions themselves, so the two sides do not share one. Slots filled in the other
// are written over or created through Edit and the rest are cleared: with slots 0 and 2 filled
// there, only those two remain here. A source without storage drops this side's storage
// altogether.
DialogueConditionSlots& DialogueConditionSlots::operator=(const DialogueConditionSlots& other) {
    if (this == &other) return *this;
    if (!other.slots_) {
        slots_.reset();
        return *this;
    }
    for (int slot = 0; slot < ConditionSlotCount; ++slot) {
        if ((*other.slots_)[static_cast<std::size_t>(slot)])
            Edit(slot) = other[slot];
        else
            Clear(slot);
    }
    return *this;
}

// An empty slot reads as one shared default condition, so reading allocates nothing and callers
// need no null test. The slot is not checked: it must lie from 0 to ConditionSlotCount - 1, here
// and in Edit.
const DialogueCondition& DialogueConditionSlots::operator[](int slot) const {
    static const DialogueCondition none;
    if (!slots_) return none;
    const std::unique_ptr<DialogueCondition>& condition = (*slots_)[static_cast<std::size_t>(slot)];
    return condition ? *condition : none;
}

// Creates the storage and the condition on first use. A slot touched this way counts as filled
// when the set is copied, even if nothing is written to it, so plain reading belongs to the const
// operator.
DialogueCondition& DialogueConditionSlots::Edit(int slot) {
    if (!slots_) slots_ = std::make_unique<Slots>();
    std::unique_ptr<DialogueCondition>& condition = (*slots_)[static_cast<std::size_t>(slot)];
    if (!condition) condition = std::make_unique<DialogueCondition>();
    return *condition;
}

// This condition's kind picks the field to compare and the other's kind is not looked at, so the
// answer only means something for two conditions of one kind. Names match whatever their case, and
// two conditions without a record match.
bool DialogueCondition::SameTarget(const DialogueCondition& other) const {
    if (kind == ConditionFunction) return function == other.function;
    if (IsNamedVariable()) return strcasecmp(name.c_str(), other.name.c_str()) == 0;
    return record == other.record;
}

char ConditionLetter(const DialogueCondition& condition) {
    if (condition.kind == ConditionGlobal) {
        // The global's own type decides, so a retyped global writes its new type.
        if (auto* global = dynamic_cast<VRK3Global*>(condition.record)) return global->GetType();
        // Reached when the record is missing or is not a global: the letter held in the condition
        // is then all there is to go by.
        return condition.letter;
    }
    if (condition.IsNamedVariable()) return condition.letter;
    return condition.kind < ConditionKindCount ? kFixedLetters[condition.kind] : 0;
}

bool ConditionValueIsFloat(const DialogueCondition& condition) {
    // The test is for a small 'f'; the capital 'F' that "Not Faction" gets from the table does not
    // count.
    return condition.kind != ConditionFunction && ConditionLetter(condition) == 'f';
}

// Gives an empty text for a slot out of range or a kind that is no condition. Function 12 with
// comparison 3 in slot 0 becomes 01123. A global of type 'f' with the ID Gold and comparison 4 in
// slot 2 becomes 22fX4Gold.
std::string EncodeCondition(int slot, const DialogueCondition& condition) {
    if (slot < 0 || slot >= ConditionSlotCount) return {};
    if (condition.kind < ConditionFunction || condition.kind > ConditionNotLocal) return {};
    const int comparison = condition.comparison < ConditionComparisonCount ? condition.comparison : 0;
    if (condition.kind == ConditionFunction) {
        const int function =
            condition.function >= 0 && condition.function < ConditionFunctionCount ? condition.function : 0;
        // Slot, "1", the function in two digits, the comparison (every one of
        // them in range here); a save writes one for each condition.
        static_assert(ConditionSlotCount <= 10 && ConditionFunctionCount <= 100 && ConditionComparisonCount <= 10);
        const char text[5] = {static_cast<char>('0' + slot), '1', static_cast<char>('0' + function / 10),
                              static_cast<char>('0' + function % 10), static_cast<char>('0' + comparison)};
        return std::string(text, sizeof text);
    }
    std::string out;
    out += static_cast<char>('0' + slot);
    out += kKindCharacters[condition.kind];
    const char letter = ConditionLetter(condition);
    // A space stands in for a missing letter and the 'X' fills the place of a function's second
    // digit, so the comparison stays at position 4 and the target begins at 5.
    out += letter ? letter : ' ';
    out += 'X';
    out += static_cast<char>('0' + comparison);
    if (condition.IsNamedVariable())
        out += condition.name;
    else if (condition.record)
        out += RecordLookupID(condition.record);
    return out;
}

DecodedCondition DecodeCondition(const char* text, std::size_t length) {
    DecodedCondition decoded;
    if (!text || length < 5) return decoded;
    const int slot = text[0] - '0';
    if (slot < 0 || slot >= ConditionSlotCount) return decoded;
    decoded.slot = slot;
    DialogueCondition& condition = decoded.condition;
    const char kindCharacter = text[1];
    // 'A' is 65, so 'A' to 'C' give 10 to 12. A kind past the last, such as 'D', becomes
    // ConditionNone, but the slot is still reported.
    int kind = kindCharacter >= 'A' ? kindCharacter - 55 : kindCharacter - '0';
    if (kind < 0 || kind >= ConditionKindCount) kind = ConditionNone;
    condition.kind = static_cast<std::uint8_t>(kind);
    condition.letter = text[2];
    const int comparison = text[4] - '0';
    condition.comparison =
        static_cast<std::uint8_t>(comparison >= 0 && comparison < ConditionComparisonCount ? comparison : 0);
    if (kind == ConditionFunction) {
        // The characters '1' and '2' give 1 * 10 + 2 = 12. A number outside the table becomes
        // function 0.
        const int index = (text[2] - '0') * 10 + (text[3] - '0');
        condition.function = index < 0 || index >= ConditionFunctionCount ? 0 : index;
        // The letter was filled from the function's first digit above, and a function has none.
        condition.letter = 0;
    } else if (kind != ConditionNone) {
        // For 22fX4Gold, with length 9, this takes the last 4 characters. The condition's own name
        // and record are not set here.
        decoded.target.assign(text + 5, length - 5);
    }
    return decoded;
}

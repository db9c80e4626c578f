#pragma once
// One of the six conditions of a dialogue response and its file form: the
// SCVR text (slot, kind, type letter, comparison and what is tested) with the
// INTV or FLTV value that follows it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class DataHandler;
class VRK3Form;

enum DialogueConditionKind : std::uint8_t {
    ConditionNone = 0,
    ConditionFunction = 1,
    ConditionGlobal = 2,
    ConditionLocal = 3,
    ConditionJournal = 4,
    ConditionItem = 5,
    ConditionDead = 6,
    ConditionNotID = 7,
    ConditionNotFaction = 8,
    ConditionNotClass = 9,
    ConditionNotRace = 10,
    ConditionNotCell = 11,
    ConditionNotLocal = 12,
    ConditionKindCount = 13,
};

constexpr int ConditionSlotCount = 6;
constexpr int ConditionFunctionCount = 74;
constexpr int ConditionComparisonCount = 6;

struct DialogueCondition {
    std::uint8_t kind = ConditionNone;
    char letter = 0;             // 's', 'l', 'f' for globals and locals, else the kind's letter
    std::uint8_t comparison = 0; // 0 "=" .. 5 "<="
    float value = 0.0f;
    std::int32_t function = 0;  // kind 1
    VRK3Form* record = nullptr; // kinds 2, 4 to 11
    std::string name;           // kinds 3 and 12: the local variable's name

    bool IsNamedVariable() const { return kind == ConditionLocal || kind == ConditionNotLocal; }
    void Clear() { *this = DialogueCondition(); }
    // Whether the targets are the same: by identity, names without regard to case.
    bool SameTarget(const DialogueCondition& other) const;
};

// A response's condition slots. Most responses of a world use none and most
// others one or two, so each slot takes its memory only once it is written;
// until then it reads as an empty condition. A written slot's condition stays
// where it is for as long as the slots hold any.
class DialogueConditionSlots {
public:
    DialogueConditionSlots() = default;
    DialogueConditionSlots(const DialogueConditionSlots& other) { *this = other; }
    DialogueConditionSlots& operator=(const DialogueConditionSlots& other);

    const DialogueCondition& operator[](int slot) const;
    // The slot, to be written.
    DialogueCondition& Edit(int slot);
    void Clear(int slot) {
        if (slots_ && (*slots_)[static_cast<std::size_t>(slot)])
            (*slots_)[static_cast<std::size_t>(slot)]->Clear();
    }

private:
    using Slots = std::array<std::unique_ptr<DialogueCondition>, ConditionSlotCount>;
    std::unique_ptr<Slots> slots_;
};

// "Function", "Global", ... "Not Local" for kinds 1 to 12; "" otherwise.
const char* ConditionKindName(int kind);
// The function names 0 to 73; "" outside.
const char* ConditionFunctionName(int index);
// "=", "!=", ">", ">=", "<", "<="; "" outside.
const char* ConditionComparisonText(int comparison);
// The letter written for the kind (globals and locals: the variable's type).
char ConditionLetter(const DialogueCondition& condition);

// The SCVR text of a used slot; empty for an empty slot or a kind outside 1 to 12.
std::string EncodeCondition(int slot, const DialogueCondition& condition);
// Whether the value sub-record after the SCVR is FLTV (else INTV).
bool ConditionValueIsFloat(const DialogueCondition& condition);

// What an SCVR text says before its target is looked up.
struct DecodedCondition {
    int slot = -1; // -1: the text is too short or its slot digit is not 0 to 5
    DialogueCondition condition;
    std::string target; // the ID or variable name (kinds 2 to 12)
};
DecodedCondition DecodeCondition(const char* text, std::size_t length);

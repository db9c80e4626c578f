#pragma once
// The layout of the names in a compiled expression. The compiler replaces
// every name of the postfix text by an encoded operand: a kind letter and its
// data (a variable's index, a record's ID operand, a function's opcode with
// its inline argument). Linking rewrites the IDs into record handles and
// upper-cases the letters; the editor run reads the values. All three walk
// the bytes with this reader.
#include <cstddef>
#include <cstdint>

// The inline argument after a function's opcode: 0, 1 or 2 bytes.
std::size_t InlineArgumentSize(std::uint32_t opcode);
// Whether the function of the opcode takes an axis letter, a whole number or
// a magic effect as its inline argument.
bool TakesInlineAxis(std::uint32_t opcode);
bool TakesInlineNumber(std::uint32_t opcode);
bool TakesInlineEffect(std::uint32_t opcode);

// Whether the letter begins an encoded operand.
bool IsOperandLetter(std::uint8_t c);
// Variable kinds: locals s, l, f, a local of some script V, a global G (S, L,
// F once linked).
bool IsVariableKind(std::uint8_t c);

struct EncodedOperand {
    std::size_t length = 0; // bytes of the whole operand
    std::uint8_t kind = 0;  // the first letter
    // An object or script part in front of a variable ('r', 'R', 'm', 'M'),
    // or the kind's own ID (the record letters and G, S, L, F).
    std::size_t idPos = 0; // the position of the ID operand's length byte, 0 for none
    // The variable after an object or script part, or the variable itself.
    std::uint8_t variableKind = 0;
    std::size_t variablePos = 0; // position of the variable's kind byte
    std::uint32_t index = 0;     // a local's stored (1-based) index
    std::uint32_t opcode = 0;    // 'X': the function
    std::uint32_t argument = 0;  // 'X': the inline argument
};

// Reads the operand at text[pos] (a letter of IsOperandLetter). False when
// its bytes do not fit in the length given.
bool ReadEncodedOperand(const std::uint8_t* text, std::size_t length, std::size_t pos, EncodedOperand* out);

// One word of a compiled expression: an operand (perhaps negated by a minus
// in front of it, perhaps followed by bytes of no meaning up to the next
// blank) or any other word (a number, an operator, a comparison).
struct EncodedWord {
    std::size_t pos = 0; // the first byte
    std::size_t end = 0; // the byte after the word
    bool isOperand = false;
    bool negated = false;
    std::size_t operandEnd = 0; // the byte after the operand's own bytes
    EncodedOperand operand;
};

// Reads the next word at or after *pos and before end; false when none is left.
bool NextEncodedWord(const std::uint8_t* text, std::size_t end, std::size_t* pos, EncodedWord* word);

// A condition's first comparison ("==", "=", "!=", "<", "<=", ">", ">=" or
// any other run of those characters), outside the operands' own bytes.
bool FindComparison(const std::uint8_t* text, std::size_t length, std::size_t* at,
                    std::size_t* comparisonLength);

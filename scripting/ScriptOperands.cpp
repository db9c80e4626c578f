/*
 * Reads compiled expressions, where text words and binary operands are mixed, so a byte's meaning
 * depends on where it stands. NextEncodedWord splits off one word at a time, using
 * ReadEncodedOperand to measure an operand by its kind letter, and FindComparison looks for an
 * operator in what is left outside the operands. Positions count from the start of the text passed
 * in, and an operand that would run past the given length is refused.
 */
#include "scripting/ScriptOperands.h"

#include "scripting/ScriptVocabulary.h"

#include <cstring>

namespace {

constexpr std::uint16_t kAxisFunctions[] = {
    FunctionOpcode("GetPos"),   FunctionOpcode("SetPos"),         FunctionOpcode("GetAngle"),
    FunctionOpcode("SetAngle"), FunctionOpcode("GetStartingPos"), FunctionOpcode("GetStartingAngle"),
};

std::uint16_t U16At(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// An ID operand at pos: the length byte and that many bytes.
bool SkipID(const std::uint8_t* text, std::size_t length, std::size_t* pos) {
    // The length byte counts only the bytes after it: with 3 at position 4 the end is 4 + 1 + 3 =
    // 8. On failure *pos stays where it was.
    if (*pos >= length) return false;
    const std::size_t end = *pos + 1 + text[*pos];
    if (end > length) return false;
    *pos = end;
    return true;
}

bool IsRecordLetter(std::uint8_t c) {
    // strchr also matches the string's closing zero, so a zero byte has to be ruled out first.
    return c && std::strchr("cCoOtTaAdDbB", c);
}

} // namespace

bool TakesInlineAxis(std::uint32_t opcode) {
    for (std::uint16_t axis : kAxisFunctions)
        if (axis == opcode) return true;
    return false;
}

bool TakesInlineNumber(std::uint32_t opcode) {
    return opcode == FunctionOpcode("Random") || opcode == FunctionOpcode("GetArmorType");
}

bool TakesInlineEffect(std::uint32_t opcode) {
    return opcode == FunctionOpcode("GetEffect");
}

std::size_t InlineArgumentSize(std::uint32_t opcode) {
    if (TakesInlineAxis(opcode) || TakesInlineEffect(opcode)) return 1;
    if (TakesInlineNumber(opcode)) return 2;
    return 0;
}

bool IsVariableKind(std::uint8_t c) {
    return c && std::strchr("slfVGSLF", c);
}

bool IsOperandLetter(std::uint8_t c) {
    return IsVariableKind(c) || IsRecordLetter(c) || (c && std::strchr("rRmMX", c));
}

bool ReadEncodedOperand(const std::uint8_t* text, std::size_t length, std::size_t pos, EncodedOperand* out) {
    if (!text || !out || pos >= length) return false;
    EncodedOperand operand;
    operand.kind = text[pos];
    std::size_t cursor = pos + 1;
    // Expects the cursor on the variable's kind byte. G, S, L and F carry an ID operand; the other
    // kinds carry a two-byte index, low byte first, so 's' 5 0 is index 5 with a length of 3.
    const auto readVariable = [&](std::uint8_t kind) {
        operand.variableKind = kind;
        operand.variablePos = cursor;
        ++cursor;
        if (kind == 'G' || kind == 'S' || kind == 'L' || kind == 'F') {
            if (!operand.idPos) operand.idPos = cursor;
            return SkipID(text, length, &cursor);
        }
        if (cursor + 2 > length) return false;
        operand.index = U16At(text + cursor);
        cursor += 2;
        return true;
    };

    const std::uint8_t kind = operand.kind;
    if (IsVariableKind(kind)) {
        // Steps back because readVariable passes the kind byte itself.
        cursor = pos;
        if (!readVariable(kind)) return false;
    } else if (kind == 'r' || kind == 'R' || kind == 'm' || kind == 'M') {
        operand.idPos = cursor;
        if (!SkipID(text, length, &cursor)) return false;
        // A variable of the reference's or script's own locals may follow.
        if (cursor < length && (text[cursor] == 's' || text[cursor] == 'l' || text[cursor] == 'f'))
            if (!readVariable(text[cursor])) return false;
    } else if (IsRecordLetter(kind)) {
        operand.idPos = cursor;
        if (!SkipID(text, length, &cursor)) return false;
    } else if (kind == 'X') {
        if (cursor + 2 > length) return false;
        operand.opcode = U16At(text + cursor);
        cursor += 2;
        // The opcode decides the size: GetPos takes 4 bytes in all with its axis, Random 5 with
        // its number.
        const std::size_t size = InlineArgumentSize(operand.opcode);
        if (cursor + size > length) return false;
        if (size == 1) operand.argument = text[cursor];
        if (size == 2) operand.argument = U16At(text + cursor);
        cursor += size;
    } else {
        return false;
    }
    operand.length = cursor - pos;
    *out = operand;
    return true;
}

namespace {
bool IsComparisonChar(std::uint8_t c) {
    return c == '=' || c == '!' || c == '<' || c == '>';
}
// An operand at pos whose bytes make sense (a function operand names a function).
bool ReadValidOperand(const std::uint8_t* text, std::size_t end, std::size_t pos, EncodedOperand* out) {
    if (pos >= end || !IsOperandLetter(text[pos])) return false;
    if (!ReadEncodedOperand(text, end, pos, out)) return false;
    return out->kind != 'X' || IsFunctionOpcode(out->opcode);
}
} // namespace

bool NextEncodedWord(const std::uint8_t* text, std::size_t end, std::size_t* pos, EncodedWord* word) {
    std::size_t p = *pos;
    while (p < end && text[p] < 33)
        ++p;
    if (p >= end) {
        *pos = end;
        return false;
    }
    EncodedWord found;
    found.pos = p;
    // An operand is accepted only if it reads whole; otherwise, as with "-5" or a lone minus, the
    // word counts as text. The operand field may then hold leftovers, so readers must check
    // isOperand first.
    if (text[p] == '-' && ReadValidOperand(text, end, p + 1, &found.operand)) {
        found.isOperand = found.negated = true;
        found.operandEnd = p + 1 + found.operand.length;
    } else if (ReadValidOperand(text, end, p, &found.operand)) {
        found.isOperand = true;
        found.operandEnd = p + found.operand.length;
    }
    // The search for the closing blank starts after the operand's own bytes, since those may be
    // below 33: the index bytes 5 and 0 would end the word too early.
    std::size_t q = found.isOperand ? found.operandEnd : p;
    while (q < end && text[q] >= 33)
        ++q;
    found.end = q;
    *word = found;
    *pos = q;
    return true;
}

bool FindComparison(const std::uint8_t* text, std::size_t length, std::size_t* at,
                    std::size_t* comparisonLength) {
    std::size_t pos = 0;
    EncodedWord word;
    while (NextEncodedWord(text, length, &pos, &word)) {
        // An operand's bytes are skipped because they can equal an operator: index 60 is stored as
        // 60 and 0, and 60 is '<'.
        for (std::size_t i = word.isOperand ? word.operandEnd : word.pos; i < word.end; ++i) {
            if (!IsComparisonChar(text[i])) continue;
            std::size_t n = 0;
            while (i + n < length && IsComparisonChar(text[i + n]))
                ++n;
            *at = i;
            *comparisonLength = n;
            return true;
        }
    }
    return false;
}

#pragma once
// Reading compiled statements back: where each statement ends and where its
// IDs, variable references and expression lie. The link pass rewrites what
// it finds there; the editor run reads the values.
#include "scripting/ScriptFunctionFamilies.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedStatement {
    struct IDSlot {
        std::size_t pos = 0; // the ID operand's length byte
        IDLookup lookup = IDLookup::None;
    };
    std::uint32_t opcode = 0;
    std::size_t start = 0; // the opcode's first byte
    std::size_t end = 0;   // the byte after the statement
    std::int8_t skip = 0;  // the skip count of "If", "ElseIf", "Else" and "While"
    std::size_t expressionPos = 0;
    std::size_t expressionLength = 0;
    bool hasExpression = false;
    // The target of "Set" and the variables of "MessageBox", each at its
    // first byte (the object or script part, else the kind).
    std::vector<std::size_t> variables;
    std::vector<IDSlot> ids;
};

// The statement at pos. False when its bytes run past the end or make no
// statement.
bool DecodeStatementAt(const std::uint8_t* data, std::size_t size, std::size_t pos, DecodedStatement* out);

// A variable reference (varref) at pos: where its parts lie and where it ends.
struct DecodedVariable {
    std::uint8_t objectKind = 0; // 'r', 'R', 'm', 'M' or 0
    std::size_t objectID = 0;    // the part's ID operand (length byte)
    std::uint8_t kind = 0;
    std::size_t kindPos = 0;
    std::size_t globalID = 0; // kinds G, S, L, F: the ID operand
    std::uint32_t index = 0;  // other kinds: the stored (1-based) index
    std::size_t end = 0;
};
bool DecodeVariableAt(const std::uint8_t* data, std::size_t size, std::size_t pos, DecodedVariable* out);

// The text of an unlinked ID operand (up to its first zero).
std::string IDText(const std::uint8_t* data, std::size_t size, std::size_t pos);
// The handle of a linked ID operand.
std::uint32_t IDHandle(const std::uint8_t* data, std::size_t size, std::size_t pos);
// Links an ID operand in place: the handle, then filler bytes of 0x40.
void WriteIDHandle(std::uint8_t* data, std::size_t size, std::size_t pos, std::uint32_t handle);

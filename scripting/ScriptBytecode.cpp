/*
 * Finds the operands of one bytecode statement and reads or replaces the IDs in them.
 * DecodeStatementAt reads the opcode, steps over the operands that belong to it and notes where
 * IDs, variables and the expression begin, as positions in the whole data. Those positions can
 * then go to DecodeVariableAt, IDText, IDHandle or WriteIDHandle. A handle is written over the
 * ID's own bytes, so no statement changes length and positions already found stay right.
 */
#include "scripting/ScriptBytecode.h"

#include "scripting/ScriptVocabulary.h"

#include <string>

namespace {

constexpr std::uint16_t OpMessageBox = FunctionOpcode("MessageBox");

// A bounded reader over one statement's bytes.
class Reader {
public:
    // The position must not be past size: the checks subtract it from size without a sign, and a
    // larger one would wrap to a huge rest.
    Reader(const std::uint8_t* data, std::size_t size, std::size_t pos)
        : data_(data), size_(size), pos_(pos) {}
    bool Skip(std::size_t count) {
        if (count > size_ - pos_) return ok_ = false;
        pos_ += count;
        return true;
    }
    std::uint32_t U8() {
        if (!Have(1)) return 0;
        return data_[pos_++];
    }
    std::uint32_t U16() {
        if (!Have(2)) return 0;
        // The low byte comes first: 34 12 in hex reads as 0x1234.
        const std::uint32_t value = data_[pos_] | data_[pos_ + 1] << 8;
        pos_ += 2;
        return value;
    }
    // An operand with its length in front: u8 (IDs, text8) or u16 (text16).
    std::size_t Counted(bool wide) {
        // Gives the position of the length, not of the text. For an ID of three characters at
        // position 10 it returns 10 and the reader moves on to 14.
        const std::size_t at = pos_;
        Skip(wide ? U16() : U8());
        return at;
    }
    std::size_t Pos() const { return pos_; }
    void SetPos(std::size_t pos) { pos_ = pos; }
    bool Ok() const { return ok_; }

private:
    bool Have(std::size_t count) {
        // Once a read has failed, later ones give 0 and do not move, so callers can read a whole
        // operand list and check Ok() at the end.
        if (!ok_ || count > size_ - pos_) return ok_ = false;
        return true;
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_;
    bool ok_ = true;
};

bool IsGlobalKind(std::uint8_t kind) {
    return kind == 'G' || kind == 'S' || kind == 'L' || kind == 'F';
}

} // namespace

std::string IDText(const std::uint8_t* data, std::size_t size, std::size_t pos) {
    if (pos >= size) return {};
    const std::size_t length = data[pos];
    std::string text;
    // Stops at the counted length, at the end of the data or at a zero byte, whichever comes
    // first, so a cut-off ID gives a shorter text.
    for (std::size_t i = 0; i < length && pos + 1 + i < size && data[pos + 1 + i]; ++i)
        text += static_cast<char>(data[pos + 1 + i]);
    return text;
}

std::uint32_t IDHandle(const std::uint8_t* data, std::size_t size, std::size_t pos) {
    // An ID of fewer than four bytes cannot hold a handle; the result is then 0, the same as no
    // record.
    if (pos + 5 > size || data[pos] < 4) return 0;
    // The top byte is made unsigned before its shift, since 0x80 or more shifted by 24 would not
    // fit a signed int.
    return data[pos + 1] | data[pos + 2] << 8 | data[pos + 3] << 16 | std::uint32_t(data[pos + 4]) << 24;
}

void WriteIDHandle(std::uint8_t* data, std::size_t size, std::size_t pos, std::uint32_t handle) {
    // An ID with no room for four bytes, or one that runs past the data, is left as it was.
    if (pos >= size || data[pos] < 4 || pos + 1 + data[pos] > size) return;
    for (int i = 0; i < 4; ++i)
        data[pos + 1 + i] = static_cast<std::uint8_t>(handle >> (8 * i));
    // The length byte is kept and the rest of the ID filled. Handle 2 in an ID of length 6 gives
    // 06 02 00 00 00 40 40 in hex.
    for (std::size_t i = 4; i < data[pos]; ++i)
        data[pos + 1 + i] = 0x40;
}

bool DecodeVariableAt(const std::uint8_t* data, std::size_t size, std::size_t pos, DecodedVariable* out) {
    Reader reader(data, size, pos);
    DecodedVariable variable;
    std::uint32_t first = reader.U8();
    // An object in front is optional and has its own ID before the variable's kind. From position
    // 0, 'r' 2 "ab" 's' 1 0 gives objectID 1, kindPos 4, index 1 and end 7.
    if (first == 'r' || first == 'R' || first == 'm' || first == 'M') {
        variable.objectKind = static_cast<std::uint8_t>(first);
        variable.objectID = reader.Counted(false);
        first = reader.U8();
    }
    variable.kindPos = reader.Pos() - 1;
    variable.kind = static_cast<std::uint8_t>(first);
    // A global is named by an ID, a local by its two-byte index within its type. Other kinds are
    // not checked here, except that 0 is refused.
    if (IsGlobalKind(variable.kind))
        variable.globalID = reader.Counted(false);
    else
        variable.index = reader.U16();
    variable.end = reader.Pos();
    if (!reader.Ok() || !variable.kind) return false;
    *out = variable;
    return true;
}

bool DecodeStatementAt(const std::uint8_t* data, std::size_t size, std::size_t pos, DecodedStatement* out) {
    if (!data || !out || pos >= size) return false;
    DecodedStatement statement;
    statement.start = pos;
    Reader reader(data, size, pos);
    statement.opcode = reader.U16();
    // Notes where the variable starts, not its content, so a user of the statement decodes it
    // again with DecodeVariableAt. That call has a reader of its own, so this one is moved to the
    // variable's end by hand.
    const auto variable = [&]() {
        DecodedVariable decoded;
        if (!DecodeVariableAt(data, size, reader.Pos(), &decoded)) return false;
        statement.variables.push_back(reader.Pos());
        reader.SetPos(decoded.end);
        return true;
    };
    const auto expression = [&]() {
        // The length is one byte, so an expression has at most 255 bytes. expressionPos is the
        // first byte after it.
        statement.expressionLength = reader.U8();
        statement.expressionPos = reader.Pos();
        statement.hasExpression = true;
        return reader.Skip(statement.expressionLength);
    };
    const std::uint32_t opcode = statement.opcode;
    if (opcode == ScriptOp::Reference) {
        statement.ids.push_back({reader.Counted(false), IDLookup::Actor});
    } else if (opcode == ScriptOp::Set) {
        if (!variable() || !expression()) return false;
    } else if (opcode == ScriptOp::If || opcode == ScriptOp::ElseIf || opcode == ScriptOp::While) {
        // The byte is taken as signed: 0xFE gives -2.
        statement.skip = static_cast<std::int8_t>(reader.U8());
        if (!expression()) return false;
    } else if (opcode == ScriptOp::Else) {
        statement.skip = static_cast<std::int8_t>(reader.U8());
    } else if (opcode == ScriptOp::Show) {
        // The operands here have fixed widths, four bytes where a variable elsewhere has a counted
        // ID, so the variable decoder cannot read them. 'R', four bytes, 's' and two bytes make
        // eight after the opcode.
        std::uint32_t kind = reader.U8();
        if (kind == 'R' || kind == 'M') {
            reader.Skip(4);
            kind = reader.U8();
        }
        reader.Skip(IsGlobalKind(static_cast<std::uint8_t>(kind)) ? 4 : 2);
    } else if (opcode == ScriptOp::MenuTest) {
        reader.Counted(true);
    } else if (opcode == OpMessageBox) {
        reader.Counted(true);
        const std::uint32_t variables = reader.U8();
        // The test of Ok() ends the loop at the first failure, in place of up to 255 idle turns.
        for (std::uint32_t i = 0; i < variables && reader.Ok(); ++i)
            if (!variable()) return false;
        const std::uint32_t buttons = reader.U8();
        for (std::uint32_t i = 0; i < buttons && reader.Ok(); ++i)
            reader.Counted(false);
    } else if (IsFunctionOpcode(opcode)) {
        for (const OperandSlot* slot = FamilyLayout(FamilyOfFunction(opcode)); slot->operand != Operand::End;
             ++slot) {
            switch (slot->operand) {
            case Operand::End:
                break;
            case Operand::ID: {
                const std::size_t at = reader.Counted(false);
                // An ID without a lookup is stepped over but not listed, so users of the list do
                // not take it for a record's.
                if (slot->lookup != IDLookup::None) statement.ids.push_back({at, slot->lookup});
                break;
            }
            case Operand::Text8:
                reader.Counted(false);
                break;
            case Operand::Text16:
                reader.Counted(true);
                break;
            case Operand::U8:
                reader.Skip(1);
                break;
            case Operand::U16:
                reader.Skip(2);
                break;
            case Operand::F32:
            case Operand::I32:
            case Operand::Value:
                reader.Skip(4);
                break;
            case Operand::Idles:
                // A two-byte count comes first, then two bytes for each entry: a count of 3 takes
                // eight bytes in all.
                reader.Skip(2 * std::size_t(reader.U16()));
                break;
            case Operand::Chances:
                reader.Skip(10);
                break;
            }
        }
    } else if (opcode < FirstStatementOpcode || opcode >= FirstStatementOpcode + ScriptStatementCount) {
        return false;
    }
    if (!reader.Ok()) return false;
    // The position just past the statement, where the next one can be decoded. *out is written on
    // success only, so a failed call leaves the caller's value alone.
    statement.end = reader.Pos();
    *out = std::move(statement);
    return true;
}
